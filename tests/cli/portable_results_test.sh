#!/usr/bin/env bash
# The sound model computes the same bits on every x86-64 machine: a run of the turning cylinder
# (element kernels, the cylinder's geometry and turn) and a dust run on its flow (particles drawn
# off through the cylinder's opening, impacts turned into the walls' frames, the diameters'
# random streams) give the files committed in tests/data/portable byte for byte, whichever
# machine made them (an AMD EPYC did).
# A change of what the sound model computes remakes them on purpose: the same script with --remake
# writes the files and their checksums into tests/data/portable.
# Usage: portable_results_test.sh SHELTERFLOW_CLI [--remake]
source "$(dirname "$(realpath "$0")")/checks.sh"
tool=$(given "$1")
data=$root/tests/data/portable
"$tool" run --cylinder --set FGSpeed=-0.25 --max-time 0.1 --out cylinder-0.1s.evt -q >/dev/null 2>&1
"$tool" conc --in cylinder-0.1s.evt --particles 5 --moments 5 --drain-limit 3000 \
  --records dust-records.csv -q >dust-result.txt 2>&1
files=(cylinder-0.1s.evt dust-records.csv dust-result.txt)
if [[ ${2:-} == --remake ]]; then
  cp "${files[@]}" "$data/" && sha256sum "${files[@]}" >"$data/SHA256SUMS"
  echo "remade ${files[*]} and SHA256SUMS in tests/data/portable"
  exit 0
fi
for f in "${files[@]}"; do
  check "$f differs from tests/data/portable/$f (first difference: $(cmp "$data/$f" "$f" 2>&1 | head -1))" \
    cmp -s "$data/$f" "$f"
done
check "the committed checksums" sha256sum --quiet -c "$data/SHA256SUMS"
[[ $failures -eq 0 ]] || echo "this machine: $(grep -m1 'model name' /proc/cpuinfo)" >&2
summary
