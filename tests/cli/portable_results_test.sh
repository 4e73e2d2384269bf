#!/usr/bin/env bash
# The sound model computes the same bits on every x86-64 machine: a run of the turning cylinder
# (element kernels, the cylinder's geometry and turn) and a dust run on its flow (particles drawn
# off through the cylinder's opening, impacts turned into the walls' frames, the diameters'
# random streams) give the files committed in tests/data/portable byte for byte, whichever
# machine made them (an AMD EPYC did).
# Usage: portable_results_test.sh SHELTERFLOW_CLI
source "$(dirname "$(realpath "$0")")/checks.sh"
tool=$(given "$1")
data=$root/tests/data/portable
"$tool" run --cylinder --set FGSpeed=-0.25 --max-time 0.1 --out cylinder-0.1s.evt -q 2>/dev/null
"$tool" conc --in cylinder-0.1s.evt --particles 5 --moments 5 --drain-limit 3000 \
  --records dust-records.csv -q >dust-result.txt 2>&1
for f in cylinder-0.1s.evt dust-records.csv dust-result.txt; do
  check "$f differs from tests/data/portable/$f (first difference: $(cmp "$data/$f" "$f" 2>&1 | head -1))" \
    cmp -s "$data/$f" "$f"
done
check "the committed checksums" sha256sum --quiet -c "$data/SHA256SUMS"
[[ $failures -eq 0 ]] || echo "this machine: $(grep -m1 'model name' /proc/cpuinfo)" >&2
summary
