#!/usr/bin/env bash
# Times what CI does on a small machine: a fresh clone of the committed tree, then the README's test
# command on two cores, and prints the minutes. Usage: tools/ci_time.sh [CORES]   (default "0,1")
set -euo pipefail
unset KORVA_BUILD_DIR
cores="${1:-0,1}"
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/ci_time.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/src"
cd "$work/src"
echo "commit $(git rev-parse --short HEAD), cores $cores" >&2
start=$(date +%s)
status=0
# No compiler cache: CI starts from nothing.
CCACHE_DISABLE=1 taskset -c "$cores" ./dev test > "$work/log" 2>&1 || status=$?
end=$(date +%s)
tail -n 5 "$work/log" >&2
cp "$work/log" "${TMPDIR:-/tmp}/ci_time_last.log"
# Where the time went, step by step: ninja's own logs of both builds.
cp build/.ninja_log "${TMPDIR:-/tmp}/ci_time_ninja.log" 2>/dev/null || true
cp build-sanitize/.ninja_log "${TMPDIR:-/tmp}/ci_time_ninja_sanitize.log" 2>/dev/null || true
[ $status -eq 0 ] || { echo "the test command failed (exit $status); the whole log is in ${TMPDIR:-/tmp}/ci_time_last.log" >&2; }
awk -v s=$((end - start)) 'BEGIN { printf "%.1f minutes\n", s / 60 }'
exit $status
