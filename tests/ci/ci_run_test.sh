#!/usr/bin/env bash
# .ci/run on a stand-in checkout whose test command does one thing: it fails and names the files
# when the tests leave changed or new ones, and passes the test command's own failure on.
# Usage: ci_run_test.sh SOURCE_DIR (the checkout that holds .ci/run)
set -euo pipefail
src="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/ci_run_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# case NAME ACTION EXPECTED_EXIT EXPECTED_TEXT: ACTION is what the stand-in `./dev test` does.
case_() {
  local name=$1 action=$2 want=$3 text=$4 repo="$work/$1" out rc
  mkdir -p "$repo/.ci" "$repo/demo"
  cp "$src/.ci/run" "$repo/.ci/run"
  printf '#!/usr/bin/env bash\n%s\n' "$action" > "$repo/dev"
  chmod +x "$repo/dev" "$repo/.ci/run"
  echo kept > "$repo/demo/kept.txt"
  printf '/build*/\n' > "$repo/.gitignore"
  git -C "$repo" init -q
  git -C "$repo" add -A
  git -C "$repo" -c user.name=ci -c user.email=ci@localhost commit -qm start
  rc=0
  out=$(cd "$repo" && .ci/run 2>&1) || rc=$?
  if [ "$rc" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<< "$out"; }; then
    echo "FAILED $name: exit $rc (expected $want), output:"
    echo "$out"
    failed=1
  else
    echo "ok $name"
  fi
}

case_ clean 'exit 0' 0 ''
case_ build_folder_only 'mkdir -p build && touch build/x' 0 ''
case_ new_file 'echo x > demo/Sample_Info.txt' 1 'demo/Sample_Info.txt'
case_ changed_file 'echo more >> demo/kept.txt' 1 'demo/kept.txt'
case_ removed_file 'rm demo/kept.txt' 1 'demo/kept.txt'
case_ failing_tests_keep_their_exit 'exit 3' 3 ''
case_ failing_tests_that_leave_a_file 'touch left.txt; exit 3' 3 'left.txt'
exit $failed
