#!/usr/bin/env bash
# Runs the tests of `./dev test` under load, harsher than CI on purpose: builds both builds once
# (the sanitizer build and the normal one), then runs both CTest passes RUNS times on two cores
# with `ctest -j 8` while a load of its own keeps both cores busy, and prints each run's failures.
# Usage: tools/stress_tests.sh [RUNS] [CORES]   (default 5 and "0,1"); logs in $TMPDIR/stress_tests
set -euo pipefail
unset KORVA_BUILD_DIR
runs="${1:-5}"
cores="${2:-0,1}"
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
root=$(pwd)
logs="${TMPDIR:-/tmp}/stress_tests"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen

# The builds ./dev test makes: the sanitizer build holds only the mutation passes.
./dev build
if [ ! -f "$root/build-sanitize/build.ninja" ]; then
  cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DKORVA_SANITIZE=ON
fi
cmake --build "$root/build-sanitize" --target test_programs

# One busy loop per core, started here and ended here by their process ids.
load=()
stop_load() {
  for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
  load=()
}
trap stop_load EXIT
ncores=$(taskset -c "$cores" nproc)
for _ in $(seq "$ncores"); do
  taskset -c "$cores" bash -c 'while :; do :; done' &
  load+=($!)
done

failed_runs=0
for run in $(seq "$runs"); do
  failures=""
  for pass in build-sanitize build; do
    log="$logs/run${run}_${pass}.log"
    if taskset -c "$cores" ctest --test-dir "$root/$pass" -j 8 --output-on-failure --timeout 600 > "$log" 2>&1; then
      :
    else
      # CTest's own list of what failed, or the whole tail when it ended some other way.
      list=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed '1d' | grep -v '^Errors while running CTest' || true)
      [ -n "$list" ] || list=$(tail -n 5 "$log")
      failures+="  $pass:"$'\n'"$list"$'\n'
    fi
  done
  if [ -z "$failures" ]; then
    echo "run $run: all passed"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run: failures (logs in $logs)"
    printf '%s' "$failures"
  fi
done
echo "$((runs - failed_runs)) of $runs runs passed"
[ "$failed_runs" -eq 0 ]
