#!/usr/bin/env bash
# The convergence script: one case at dt and dt/2 (and H/2 for the shelter) side by side, and the
# table of their differences. Short runs on a coarse grid: the table's shape, not its numbers.
# Usage: convergence_test.sh PATH/TO/scripts/convergence PATH/TO/roomflow-cli PATH/TO/shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
convergence=$(given "$1")
room=$(given "$2")
shelter=$(given "$3")

for row in "room|$room|dt -> dt/2" "shelter|$shelter|dt -> dt/2;H -> H/2"; do
  IFS='|' read -r program tool refinements <<<"$row"
  "$convergence" "$program" --tool "$tool" --max-time 0.06 --average-from 0.02 --grid 6,5 \
    --keep "$program" >table.txt 2>err.txt; st=$?
  check "$program: exits 0" status_is $st 0
  check "$program: says nothing on standard error" test ! -s err.txt
  rows=$(grep -E '^(dt|H) ->' table.txt | cut -c1-12 | sed 's/ *$//' | paste -sd';')
  check "$program: a row per refinement" status_is "$rows" "$refinements"
  # Every row: the nodes in the air (of the 30) and five numbers (differences, error, ratio,
  # mean speed).
  check "$program: rows of numbers" status_is \
    "$(grep -E '^(dt|H) ->' table.txt | awk '{ ok = NF == 9 && $4 > 20 && $4 <= 30
        for (k = 5; k <= 9; ++k) ok = ok && $k ~ /^[0-9.e+-]+$/; print ok }' | sort -u)" 1
  check "$program: the runs' averages kept" test -s "$program/dt2.avg.csv"
done
summary
