#!/usr/bin/env bash
# End-to-end checks of shelterflow-cli render: the picture's pixels where the starting view puts
# the shelter, the cylinder and the axes, flow lines of a loaded state, and the refusals.
# Usage: shelterflow_render_test.sh PATH/TO/shelterflow-cli PATH/TO/png_pixels
source "$(dirname "$(realpath "$0")")/checks.sh"
cli=$(given "$1")
pixels=$(given "$2")
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

black='#000000' white='#ffffff' teal='#008080' blue='#0000ff'
# expect_pixels PNG NAME "X,Y COLOUR" ...: each pixel has its colour.
expect_pixels() {
  local png=$1 name=$2; shift 2
  local points=() colours=() item
  for item in "$@"; do points+=("${item% *}"); colours+=("${item#* }"); done
  local got
  mapfile -t got < <("$pixels" "$png" "${points[@]}" 2>/dev/null | tail -n +2)
  local k
  for k in "${!points[@]}"; do
    check "$name: ${points[k]} is ${colours[k]}" status_is "${got[k]:-none}" "${colours[k]}"
  done
}

# The starting view: 400 px/m, the origin H at (30, 450) in the 640 x 480 picture. A (30, 170),
# B (90, 170), C (370, 170), D (430, 170), E (430, 450), F (310, 450), G (150, 450).
env -u XDG_RUNTIME_DIR "$cli" render --png plain.png --no-axes 2>err.txt; st=$?
check "render exits 0" status_is $st 0
check "render prints no toolkit warning" test ! -s err.txt
check "render's default size" status_is "$("$pixels" plain.png 2>/dev/null | head -1)" 640x480
# Openings dotted from their first end (AB, CD left to right on the top; EF, GH right to left
# on the bottom), walls solid.
expect_pixels plain.png "walls and openings" \
  "30,170 $black" "31,170 $white" "88,170 $black" "89,170 $white" \
  "90,170 $black" "91,170 $black" "200,170 $black" "369,170 $black" \
  "370,170 $black" "371,170 $white" "428,170 $black" "429,170 $white" \
  "430,171 $black" "430,300 $black" "430,449 $black" \
  "430,450 $black" "429,450 $white" "312,450 $black" "311,450 $white" \
  "310,450 $black" "200,450 $black" "151,450 $black" \
  "150,450 $black" "149,450 $white" "32,450 $black" "31,450 $white" \
  "30,449 $black" "30,300 $black" "30,171 $black" \
  "200,300 $white" "431,300 $white" "29,300 $white"

# The speed map: the air coloured (no longer white), the walls still black over it.
"$cli" run --max-time 0.1 --out moving.evt >/dev/null 2>&1
"$cli" render --in moving.evt --png speed.png --no-axes --speed-map 2>/dev/null; st=$?
check "render --speed-map exits 0" status_is $st 0
mapfile -t got < <("$pixels" speed.png 200,300 30,300 200,170 2>/dev/null | tail -n +2)
check "speed map colours the air" test "${got[0]:-none}" != "$white" -a "${got[0]:-none}" != none
check "speed map keeps the left wall" status_is "${got[1]:-none}" "$black"
check "speed map keeps the top wall" status_is "${got[2]:-none}" "$black"

# Axes through the origin, ticks every 0.1 m (40 px) below the x axis and left of the y axis.
"$cli" render --png axes.png 2>/dev/null; st=$?
check "render with axes exits 0" status_is $st 0
expect_pixels axes.png "ticks" \
  "70,451 $teal" "110,451 $teal" "630,451 $teal" "50,451 $white" "90,451 $white" \
  "29,410 $teal" "29,170 $teal" "29,10 $teal" "29,390 $white" "30,170 $black"

# The cylinder (centre (310, 250), radius 40 px) at the angle 0: its opening spans 0° .. 60°,
# the dotted chord from (350, 250) to (330, 215), the solid arc round the rest.
"$cli" render --png cylinder.png --no-axes --cylinder --set FGSpeed=-0.25 2>/dev/null; st=$?
check "render of the cylinder exits 0" status_is $st 0
expect_pixels cylinder.png "cylinder" \
  "270,250 $black" "310,290 $black" "310,210 $black" "281,222 $black" "339,278 $black" \
  "350,250 $black" "349,249 $white" "349,248 $black" "345,230 $white" "310,250 $white"
expect_pixels plain.png "no cylinder without --cylinder" "270,250 $white" "310,210 $white"

# A loaded state with a flow line from (0.92, 0.6), pixel (398, 210), up to the top wall.
"$cli" run --max-time 0.02 --out short.evt >/dev/null 2>&1
"$cli" render --in short.evt --png loaded.png --flowline 0.92,0.6,0.01,5 --vortex-size 1 \
  --width 500 --height 300 2>/dev/null; st=$?
check "render of a loaded state exits 0" status_is $st 0
check "size options" status_is "$("$pixels" loaded.png 2>/dev/null | head -1)" 500x300
# At 300 px high the origin is (30, 270): the start pixel is (398, 30), the top wall row -10.
expect_pixels loaded.png "flow line" "398,30 $blue"
"$cli" render --in short.evt --png loaded2.png --flowline "0,92;0,6;0,01;5" 2>/dev/null
expect_pixels loaded2.png "flow line with decimal commas" "398,210 $blue"

# The picture replaces an existing file as a whole and leaves no temporary file behind.
printf 'old' > over.png
"$cli" render --png over.png 2>/dev/null; st=$?
check "render over a file exits 0" status_is $st 0
check "the old file is replaced" status_is "$("$pixels" over.png 2>/dev/null | head -1)" 640x480
check "no temporary file is left" status_is "$(ls -A | grep -c '\.tmp')" 0

# Refusals before any work: exit 2 with a message a user can act on.
# The render command's own refusals take one line; the option parser's and the shelter
# configuration's messages are those of the other commands.
refused() {  # refused NAME EXPECTED-TEXT ARGS...
  local name=$1 text=$2; shift 2
  "$cli" "$@" >/dev/null 2>err.txt; local st=$?
  check "$name exits 2" status_is $st 2
  check "$name says why" contains "$(cat err.txt)" "$text"
  [[ $name == *"(shared)" ]] || check "$name says it on one line" status_is "$(wc -l <err.txt)" 1
}
refused "no picture file" "shelterflow-cli: --out: обязательный параметр не задан" render
refused "zero width" "--width: сторона рисунка от 1 до 8192 пикселей" render --png x.png --width 0
refused "huge height" "--height: сторона рисунка от 1 до 8192 пикселей" render --png x.png --height 8193
refused "unreadable width" "--width: 'abc' — не целое число" render --png x.png --width abc
refused "vortex size" "--vortex-size: 1, 2 или 3" render --png x.png --vortex-size 4
refused "short flow line" "--flowline: нужно X,Y,STEP,MAXLEN" render --png x.png --flowline 1,2,3
refused "flow line step" "Шаг построения линии тока" render --png x.png --flowline 0.5,0.3,0,1
refused "endless flow line" "Линия тока слишком длинная" render --png x.png --flowline 0.5,0.3,1e-9,1
refused "cylinder unbalanced (shared)" "Суммарный расход воздуха" render --png x.png --cylinder
refused "unknown parameter" "--set: неизвестный параметр" render --png x.png --set Foo=1
refused "settings with a file" "с --in их нельзя" render --png x.png --in short.evt --cylinder
refused "picture over the input" "--out: файл затер бы входной файл" render --png short.evt --in short.evt
refused "picture into a folder" "--out: это папка, а не файл" render --png .
refused "picture nowhere" "нельзя создать файл" render --png missing-dir/x.png
check "a refused picture is not written" test ! -e x.png
loads() { "$cli" info --in "$1" >/dev/null 2>&1; }
check "the input is untouched" loads short.evt

head -c 300 short.evt > cut.evt
"$cli" render --in cut.evt --png cut.png >/dev/null 2>err.txt; st=$?
check "damaged file exits 1" status_is $st 1
check "damaged file message" contains "$(cat err.txt)" "Файл вихревой структуры поврежден"
check "no picture of a damaged file" test ! -e cut.png

summary
