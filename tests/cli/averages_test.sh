#!/usr/bin/env bash
# The field averaged over a run, in both tools: one sampled step gives back the snapshot that the
# field command samples from the saved state; the window, the grid and the file kinds; refusals.
# Usage: averages_test.sh PATH/TO/roomflow-cli PATH/TO/shelterflow-cli
set -u
source "$(dirname "$(realpath "$0")")/checks.sh"
room=$(given "$1")
shelter=$(given "$2")

for tool in "$room" "$shelter"; do
  name=$(basename "$tool")
  # A window of one step (the run's last, which ends at 0.055 s): the averages are that step's field, with no
  # fluctuation and no error bar (one batch).
  "$tool" run --max-time 0.05 --average-from 0.053 --average-every 1 --average-grid 5,4 \
    --average-out one.csv --out state.evt >/dev/null 2>err.txt; st=$?
  check "$name one-step average exits 0" status_is $st 0
  check "$name says how many samples" contains "$(cat err.txt)" "осреднено по 1 моментам"
  "$tool" field --in state.evt --grid 5,4 --csv snapshot.csv 2>/dev/null
  check "$name averages: a header and a row per node" status_is "$(wc -l <one.csv)" 21
  check "$name average header" status_is "$(head -1 one.csv)" \
    "x,y,mean_u,mean_v,mean_speed,rms_u,rms_v,intensity,error_u,error_v,inside"
  # x, y, u, v, speed, inside of the snapshot against x, y, mean_u, mean_v, mean_speed, inside,
  # to 15 digits (the averages are held as doubles, the shelter's velocities are extended).
  digits='NR > 1 { printf "%s,%s,%.15g,%.15g,%.15g,%s\n", $1, $2, $3, $4, $5, $NF }'
  check "$name one sample is the snapshot" diff <(awk -F, "$digits" one.csv) \
    <(awk -F, "$digits" snapshot.csv)
  check "$name one sample has no fluctuation" \
    test -z "$(awk -F, 'NR > 1 && $11 == 1 && ($6 != 0 || $7 != 0 || $9 != "")' one.csv)"

  # The default window is the run's second half; every fifth step by default.
  "$tool" run --max-time 0.1 --average-out half.vtk >/dev/null 2>err.txt; st=$?
  check "$name default window exits 0" status_is $st 0
  check "$name default window: steps 0.05 … 0.1 every fifth" contains "$(cat err.txt)" \
    "осреднено по 3 моментам, 0,050 … 0,100 с"
  check "$name .vtk gives VTK" status_is "$(head -1 half.vtk)" "# vtk DataFile Version 3.0"
  check "$name VTK has the error vectors" grep -q "^VECTORS error_velocity double" half.vtk

  # Refusals before any work.
  for args in "--average-grid 5,4" "--average-out x.csv --average-every 0" \
              "--average-out x.csv --average-from 5" "--average-out x.csv --average-grid 1,4" \
              "--average-out state.evt --out state.evt" "--in state.evt --average-out state.evt"; do
    # shellcheck disable=SC2086
    "$tool" run --max-time 0.1 $args >/dev/null 2>err.txt; st=$?
    check "$name refuses $args" status_is $st 2
    check "$name refusal of $args says why" test -s err.txt
  done
  check "$name refusals write nothing" test ! -e x.csv

  # --quiet: no progress and no notes, errors still said.
  "$tool" run --max-time 0.5 --average-out q.csv >/dev/null 2>err.txt
  check "$name shows progress and notes" test -s err.txt
  "$tool" run --max-time 0.5 --average-out q.csv -q >/dev/null 2>err.txt; st=$?
  check "$name --quiet runs" status_is $st 0
  check "$name --quiet writes nothing on standard error" test ! -s err.txt
  "$tool" run --quiet --dt abc >/dev/null 2>err.txt; st=$?
  check "$name --quiet keeps errors" status_is $st 2
  check "$name --quiet says the error" contains "$(cat err.txt)" "abc"
  rm -f one.csv snapshot.csv half.vtk state.evt
done
summary
