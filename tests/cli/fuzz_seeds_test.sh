#!/usr/bin/env bash
# The committed fuzz seeds are what fuzz/make_seeds.sh makes with this build's tools, byte for
# byte: a change of what the programs write shows here, and the seeds are made anew with the
# script.
# Usage: fuzz_seeds_test.sh BUILD_DIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/fuzz/make_seeds.sh" "$1" "$work" || { echo "0 passed, 1 failed"; exit 1; }
failures=0
passes=0
for committed in "$root"/tests/data/fuzz/seeds/*/*; do
  made=$work/${committed#"$root"/tests/data/fuzz/seeds/}
  if cmp -s "$committed" "$made"; then
    passes=$((passes + 1))
  else
    echo "FAILED: ${committed#"$root"/} differs from what fuzz/make_seeds.sh makes" >&2
    failures=$((failures + 1))
  fi
done
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
