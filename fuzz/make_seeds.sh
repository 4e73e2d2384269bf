#!/usr/bin/env bash
# Remakes the seed corpus of valid files with the command-line tools of a normal build:
#   fuzz/make_seeds.sh [BUILD_DIR [SEEDS_DIR]]   (default ./build, tests/data/fuzz/seeds)
# The suite makes them into a scratch folder and checks them against the committed ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
room=$build/roomflow/cli/roomflow-cli
shelter=$build/shelterflow/cli/shelterflow-cli
seeds=${2:-$root/tests/data/fuzz/seeds}
mkdir -p "$seeds"/{room,pulsation,shelter}
quiet() { "$@" >/dev/null 2>&1; }

quiet "$room" run --max-time 0.05 --out "$seeds/room/default-0.05s.evt"
quiet "$room" run --set H=0.2 --breaks 1010101 --max-time 0.3 --out "$seeds/room/coarse-0.3s.evt"
quiet "$room" run --set H=0.25 --set RoomWidth=3 --max-time 0.1 --max-free 10 \
  --out "$seeds/room/narrow-10-free.evt"
quiet "$room" run --max-time 0.05 --pulse-points "1,1;2.5,2" --pulse-file "$seeds/pulsation/two-points.pls"
quiet "$room" run --max-time 0.2 --pulse-points "0.5,0.5" --pulse-file "$seeds/pulsation/one-point.pls"
quiet "$room" run --max-time 0.02 --pulse-points "0.5,0.5;1,1;1.5,1.5;2,2;4,0.1" \
  --pulse-file "$seeds/pulsation/five-points.pls"
quiet "$shelter" run --max-time 0.05 --out "$seeds/shelter/default-0.05s.evt"
quiet "$shelter" run --max-time 0.2 --breaks 0011110000100000 --out "$seeds/shelter/breaks-0.2s.evt"
quiet "$shelter" run --cylinder --set FGSpeed=-0.25 --max-time 0.05 --out "$seeds/shelter/cylinder-0.05s.evt"
