#!/usr/bin/env bash
# The committed fuzz seeds are what fuzz/make_seeds.sh makes with this build's tools, byte for
# byte: a change of what the programs write shows here, and the seeds are made anew with the
# script.
# Usage: fuzz_seeds_test.sh BUILD_DIR
source "$(dirname "$(realpath "$0")")/checks.sh"
"$root/fuzz/make_seeds.sh" "$(given "$1")" "$work" || { echo "0 passed, 1 failed"; exit 1; }
for committed in "$root"/tests/data/fuzz/seeds/*/*; do
  made=$work/${committed#"$root"/tests/data/fuzz/seeds/}
  check "${committed#"$root"/} differs from what fuzz/make_seeds.sh makes" cmp -s "$committed" "$made"
done
summary
