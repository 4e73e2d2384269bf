#!/usr/bin/env bash
# The room and the shelter's sound model call none of the C library's Extended elementary
# functions (whose arctangent and logarithm are the processor's fpatan and fyl2x, rounded
# differently by each maker): scripts/libm-census counts their calls. The classic model's
# cylinder run calls them, which shows that the census sees them on this machine.
# Usage: libm_census_test.sh ROOMFLOW_CLI SHELTERFLOW_CLI
source "$(dirname "$(realpath "$0")")/checks.sh"
room=$(given "$1")
shelter=$(given "$2")
census() { "$root/scripts/libm-census" "$@" 2>&1 >/dev/null | grep '^libm-census' || true; }

classic=$(census "$shelter" run --classic --cylinder --set FGSpeed=-0.25 --max-time 0.02 -q)
check "the census counts the classic cylinder run's arctangents" contains "$classic" "atanl"
check "and its logarithms" contains "$classic" "logl"

"$shelter" run --cylinder --set FGSpeed=-0.25 --max-time 0.05 --out cylinder.evt -q >/dev/null 2>&1
for command in "$shelter run --cylinder --set FGSpeed=-0.25 --max-time 0.05" \
  "$shelter conc --in cylinder.evt --particles 3 --moments 3 --drain-limit 500" \
  "$shelter conc --in cylinder.evt --particles 3 --moments 3 --move --drain-limit 20" \
  "$shelter flowline 0.5 0.3 0.01 0.2 --in cylinder.evt" \
  "$room run --max-time 0.05"; do
  # shellcheck disable=SC2086
  calls=$(census $command -q)
  check "${command#"$(dirname "$shelter")/"}: no call of the C library's Extended functions" \
    test -z "$calls"
  [[ -z $calls ]] || echo "$calls" >&2
done
summary
