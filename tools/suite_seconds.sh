#!/usr/bin/env bash
# Writes tests/suite_seconds.txt from the times CTest kept in a build's last runs, so that a fresh
# clone's test run starts the slow suites first. Usage: tools/suite_seconds.sh [BUILD]  (default build)
set -euo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
data="${1:-$top/build}/Testing/Temporary/CTestCostData.txt"
[ -f "$data" ] || { echo "no CTest times in $data: run ./dev test first" >&2; exit 1; }
out="$top/tests/suite_seconds.txt"
{
  echo "# Seconds each slow test suite took in a run of the whole suite (suites of 2 s or more). CTest"
  echo "# starts them first, so the longest exchanges with the simulator do not end the run alone."
  echo "# Refresh after a run with tools/suite_seconds.sh."
  # Lines "name runs seconds" up to the list of failed tests after "---".
  awk '$0 == "---" { exit } $3 + 0 >= 2 { printf "%s %.0f\n", $1, $3 }' "$data" | sort -k2,2rn -k1,1
} > "$out"
echo "wrote $out"
