#!/usr/bin/env bash
# How scripts/sweep shares the machine: the README's study of the output concentration over four
# shedding distances, timed as four runs one after another on one thread each and as one sweep.
# The sweep should end within 1.5 times the sequential time divided by the cores (the time of a
# perfect share).
#
# Usage: bench/sweep_share.sh [PATH/TO/shelterflow-cli] [SWEEP OPTIONS...]
#   (default: build/shelterflow/cli/shelterflow-cli; e.g. --threads-per-job 2 for jobs on two
#   threads each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/shelterflow/cli/shelterflow-cli}")
shift || true
values=(0.001 0.002 0.003 0.004)
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

calc() { awk "BEGIN { print $1 }"; }
start=$EPOCHREALTIME
for v in "${values[@]}"; do
  OMP_NUM_THREADS=1 "$cli" conc --h-previous "$v" --json >/dev/null 2>&1
done
sequential=$(calc "$EPOCHREALTIME - $start")
start=$EPOCHREALTIME
"$root/scripts/sweep" "$@" --out "$work/study.csv" --values "${values[*]}" -- \
  "$cli" conc --h-previous {1} --json 2>/dev/null
swept=$(calc "$EPOCHREALTIME - $start")

share=$(calc "$sequential / $cores")
ratio=$(calc "$swept / $share")
verdict=$(calc "$ratio <= 1.5")
printf 'four runs one after another, one thread each  %7.2f s\n' "$sequential"
printf 'the same divided by the %d cores              %7.2f s\n' "$cores" "$share"
printf 'scripts/sweep %-31s %7.2f s\n' "${*:-(one thread per job)}" "$swept"
printf 'sweep / perfect share                        %7.2f   (target at most 1.5) %s\n' "$ratio" \
  "$([[ $verdict == 1 ]] && echo met || echo MISSED)"
