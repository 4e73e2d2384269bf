#!/usr/bin/env bash
# End-to-end checks of roomflow-cli: outputs, files and exit statuses.
# Usage: roomflow_cli_test.sh PATH/TO/roomflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
cli=$(given "$1")

out=$("$cli" run --max-time 0.02 --out short.evt --pulse-points "1,1;2.5,2" --pulse-file p.pls --report 2>err.txt); st=$?
check "run exits 0" status_is $st 0
check "run prints the time label" contains "$out" "Прошло времени: 0,025 сек."
check "run prints the vortex count" contains "$out" "Свободных вихрей: 35"
check "run prints the report" contains "$out" "Сумма циркуляций всех вихрей = "
check "vortex file size" status_is "$(stat -c %s short.evt)" $((206 + 88 * 350 + 32 * 35))
check "pulsation file size" status_is "$(stat -c %s p.pls)" $((24 + 48 + 20 * 5 * 2))

cp short.evt kept.evt
"$cli" run --in short.evt --max-time 0.04 --max-free 10 --out kept.evt >/dev/null 2>err.txt; st=$?
check "continue that would drop vortices exits 2" status_is $st 2
check "continue that would drop vortices says so" contains "$(cat err.txt)" "25 самых новых вихрей будут удалены"
check "refused continue writes nothing" cmp -s short.evt kept.evt
out=$("$cli" run --in short.evt --max-time 0.04 --max-free 10 --force 2>/dev/null); st=$?
check "continue exits 0" status_is $st 0
check "continue keeps the oldest ten" contains "$out" "Свободных вихрей: 10"

# Without options a continuation takes what the window proposes after a load: the file's step,
# its whole seconds plus one, and room for its free vortices.
"$cli" run --max-time 1 --dt 0.0123 --breaks 0000001 --out odd.evt >/dev/null 2>&1
out=$("$cli" run --in odd.evt --out next.evt 2>/dev/null); st=$?
check "continue with proposals exits 0" status_is $st 0
read -r t0 dt0 <<<"$(od -An -tf8 -j147 -N16 odd.evt)"
read -r t1 dt1 <<<"$(od -An -tf8 -j147 -N16 next.evt)"
check "continue with proposals keeps the file's step" status_is "$dt1" "$dt0"
check "the file's step is 0.0123" status_is "$(printf '%.4f' "$dt1")" 0.0123
check "continue with proposals starts after 1 s" awk -v t="$t0" 'BEGIN { exit !(t > 1 && t < 1.0123) }'
check "continue with proposals runs to 2 s" awk -v t="$t1" 'BEGIN { exit !(t > 2 && t < 2.0123) }'

# The maximum of free vortices is bounded before anything is allocated.
for absurd in 1000001 100000000 2147483647; do
  "$cli" run --max-time 0 --max-free $absurd >/dev/null 2>err.txt; st=$?
  check "maximum $absurd exits 2" status_is $st 2
  check "maximum $absurd is named" contains "$(cat err.txt)" "Максимальное количество свободных вихрей $absurd слишком велико"
done
cp short.evt big.evt
printf '\x80\x96\x98\x00' | dd of=big.evt bs=1 seek=163 conv=notrunc status=none  # 10^7
"$cli" info --in big.evt >/dev/null 2>err.txt; st=$?
check "file with an absurd maximum exits 1" status_is $st 1
check "file with an absurd maximum is named" contains "$(cat err.txt)" "слишком велико"

# Pulsation points are read as Extended values, as the window's grid stores them.
"$cli" run --max-time 0 --pulse-points "0.1,0.1" --pulse-file tenth.pls >/dev/null 2>&1
check "pulsation point 0.1 as an Extended" status_is "$(od -An -tx1 -j20 -N10 tenth.pls | tr -d ' ')" cdccccccccccccccfb3f

out=$("$cli" info 2>/dev/null)
check "info lists ten profiles" status_is "$(grep -c 'Средняя скорость по профилю' <<<"$out")" 10
check "info starts at x=0,250" contains "$out" "x=0,250 : 0,000000 м/с"

out=$("$cli" flowline 0.1 0.005 0.005 0.05 --in short.evt 2>/dev/null); st=$?
check "flowline exits 0" status_is $st 0
check "flowline starts at its start" status_is "$(head -1 <<<"$out")" "0.1,0.005"
check "flowline has 12 points" status_is "$(wc -l <<<"$out")" 12
"$cli" flowline 0.1 0.005 0.005 0.05 --in short.evt --csv line.csv 2>/dev/null; st=$?
check "flowline --csv exits 0" status_is $st 0
check "flowline table header" status_is "$(head -1 line.csv)" "line,point,x,y"
check "flowline table has every point" status_is "$(wc -l <line.csv)" 13
# The start is the double nearest 0.1 and 0.005, written out in full.
check "flowline table starts at the start" status_is \
  "$(awk -F, 'NR == 2 { print $1, $2, ($3 - 0.1)^2 < 1e-30, ($4 - 0.005)^2 < 1e-30 }' line.csv)" "1 0 1 1"
"$cli" flowline 0.1 0.005 0.005 0.05 --in short.evt --csv short.evt >/dev/null 2>&1; st=$?
check "flowline --csv over its input exits 2" status_is $st 2

out=$("$cli" pulsation p.pls --point 2 2>/dev/null); st=$?
check "pulsation exits 0" status_is $st 0
check "pulsation lists points" contains "$out" "2: (2,5; 2)"
check "pulsation mean label" contains "$out" "<Vx> = "
out=$("$cli" pulsation p.pls --csv 2>/dev/null)
check "pulsation csv rows" status_is "$(wc -l <<<"$out")" 6
# The statistics as JSON: every point, the rms as the fluctuation rows give it.
json=$("$cli" pulsation p.pls --json 2>/dev/null); st=$?
check "pulsation --json exits 0" status_is $st 0
check "pulsation --json: the samples" status_is "$(jq .Samples <<<"$json")" 5
check "pulsation --json: every point" status_is "$(jq '.Points | length' <<<"$json")" 2
rms=$("$cli" pulsation p.pls --point 2 --csv 2>/dev/null | awk -F, 'NR > 1 { s += $2 * $2; n++ } END { printf "%.12g", sqrt(s / n) }')
check "pulsation --json: the rms of the rows" status_is "$(jq -r '.Points[1].RmsU | . * 1e12 | round / 1e12' <<<"$json")" \
  "$(awk -v r="$rms" 'BEGIN { printf "%.12g", int(r * 1e12 + 0.5) / 1e12 }')"
"$cli" pulsation p.pls --json --csv >/dev/null 2>&1; st=$?
check "pulsation --json with --csv refused" status_is $st 2

"$cli" run --set InflowWidth=2.5 >/dev/null 2>err.txt; st=$?
check "invalid room exits 2" status_is $st 2
check "invalid room message" contains "$(cat err.txt)" "Параметры заданы некорректно"
"$cli" run --set H=abc >/dev/null 2>err.txt; st=$?
check "unreadable value exits 2" status_is $st 2
check "unreadable value message" contains "$(cat err.txt)" "Ошибка при вводе параметров"
"$cli" run --dt x1 >/dev/null 2>err.txt; st=$?
check "bad number exits 2" status_is $st 2
check "bad number message" contains "$(cat err.txt)" "roomflow-cli: --dt: 'x1' — не число"
"$cli" run --breaks 10 >/dev/null 2>&1; st=$?
check "bad mask exits 2" status_is $st 2
"$cli" flowline 1 1 0 1 >/dev/null 2>&1; st=$?
check "zero flow line step exits 2" status_is $st 2

# Absurd requests and outputs that would destroy an input are refused before any work, each
# with a reason a user can act on.
refused() {  # refused NAME EXPECTED-TEXT ARGS...
  local name=$1 text=$2; shift 2
  "$cli" "$@" >/dev/null 2>err.txt; local st=$?
  check "$name exits 2" status_is $st 2
  check "$name says why" contains "$(cat err.txt)" "$text"
}
refused "endless flow line" "Линия тока слишком длинная" flowline 0.5 0.5 1e-300 1 --in short.evt
"$cli" >/dev/null 2>err.txt; st=$?
check "no command exits 2" status_is $st 2
check "no command names the commands" contains "$(cat err.txt)" "roomflow-cli: нужна команда; команды: run, info"
refused "huge system" "Слишком много неизвестных в системе уравнений: 87501" run --set H=0.0002
refused "the least spacing is in range" "Слишком много неизвестных" run --set H=0.0001
refused "empty output name" "--out: нужно значение" run --out ""
refused "empty point list" "--pulse-points: нужно значение" run --pulse-points ""
refused "three numbers for a point" "--pulse-points: нужно" run --pulse-points "1,1,1"
refused "pulsation file over the output" "один и тот же файл" run --out same.evt --pulse-points "1,1" --pulse-file same.evt
cp short.evt guarded.evt
refused "pulsation file over the input" "--pulse-file: файл затер бы входной файл" run --in guarded.evt --pulse-points "1,1" --pulse-file guarded.evt
check "the input stays as it was" cmp -s short.evt guarded.evt
refused "output in a missing folder" "--out: в папке missing нельзя создать файл" run --max-time 100 --out missing/x.evt
"$cli" run --set LedgeWidth=0.0001 --max-time 0.01 >/dev/null 2>&1; st=$?
check "the least ledge width runs" status_is $st 0

# Pulsation files only as a run writes them: a fault is an error, never NaN in the output.
cp p.pls nan.pls
printf '\x00\x00\x00\x00\x00\x00\xf8\x7f' | dd of=nan.pls bs=1 seek=0 conv=notrunc status=none
out=$("$cli" pulsation nan.pls 2>err.txt); st=$?
check "pulsation file with a NaN start exits 1" status_is $st 1
check "pulsation file with a NaN start names the field" contains "$(cat err.txt)" "поля t0"
check "pulsation file with a NaN start prints nothing" status_is "$out" ""
"$cli" info --in /dev/zero >/dev/null 2>err.txt; st=$?
check "endless input exits 1" status_is $st 1
check "endless input is too large" contains "$(cat err.txt)" "/dev/zero слишком велик"

head -c 300 short.evt > cut.evt
"$cli" info --in cut.evt >/dev/null 2>err.txt; st=$?
check "damaged file exits 1" status_is $st 1
"$cli" pulsation cut.evt >/dev/null 2>&1; st=$?
check "damaged pulsation file exits 1" status_is $st 1

# render exists only in builds with the Qt drawing surface.
if "$cli" --help 2>/dev/null | grep -q "^  render "; then
  png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
  env -u XDG_RUNTIME_DIR "$cli" render --png room.png 2>err.txt; st=$?
  check "render exits 0" status_is $st 0
  check "render prints no toolkit warning" test ! -s err.txt
  check "render writes a PNG" status_is "$(head -c 8 room.png | od -An -c | tr -d ' ')" '211PNG\r\n032\n'
  check "render default size" status_is "$(png_size room.png)" 690x409
  "$cli" render --in short.evt --png speed.png --speed-map 2>/dev/null; st=$?
  check "render --speed-map exits 0" status_is $st 0
  "$cli" render --in short.evt --png nospeed.png 2>/dev/null
  check "render --speed-map colours the picture" test "$(png_size speed.png)" = 690x409 -a \
    "$(cmp -s speed.png nospeed.png; echo $?)" = 1
  "$cli" render --in short.evt --png run.png --size 300x200 --scale 62,5 --origin 20,180 \
    --fixed --vortex-size 2 --flowline "0.1,0.005,0.005,0.2" --flowline "2;1,5;0,01;0,5" 2>/dev/null; st=$?
  check "render of a loaded state exits 0" status_is $st 0
  check "render size option" status_is "$(png_size run.png)" 300x200
  for bad in "--size 690" "--size 0x409" "--size 690x40a" "--scale 0" "--scale abc" \
             "--origin 40" "--vortex-size 4" "--flowline 1,1,0.01" "--flowline 1,1,0,1"; do
    # shellcheck disable=SC2086
    "$cli" render --png bad.png $bad >/dev/null 2>&1; st=$?
    check "render $bad exits 2" status_is $st 2
  done
  check "bad usage writes no picture" test ! -e bad.png
  "$cli" render --in cut.evt --png cut.png >/dev/null 2>&1; st=$?
  check "render of a damaged file exits 1" status_is $st 1
  "$cli" render --png missing-dir/x.png >/dev/null 2>&1; st=$?
  check "render to an unwritable place is refused before drawing" status_is $st 2
  cp short.evt pictured.evt
  refused "render over its input" "--out: файл затер бы входной файл" render --in pictured.evt --png pictured.evt
  check "render leaves its input as it was" cmp -s short.evt pictured.evt
fi

# Results for other programs: the state as JSON, the velocity on a grid.
"$cli" run --max-time 0.1 --out tenth.evt >/dev/null 2>&1
json=$("$cli" info --in tenth.evt --json 2>/dev/null); st=$?
report=$("$cli" info --in tenth.evt 2>/dev/null)
check "info --json exits 0" status_is $st 0
check "info --json is one line" status_is "$(wc -l <<<"$json")" 1
check "info --json has ten profiles" status_is "$(grep -o '"MeanU":' <<<"$json" | wc -l)" 10
mean=$(grep -o '"MeanU":[^}]*' <<<"$json" | sed -n 4p | cut -d: -f2)
shown=$(LC_ALL=C printf '%.6f' "$mean" | tr . ,)
check "the JSON's profile mean is the report's" contains "$report" "x=1,750 : $shown м/с"
free=$(grep -o '"FreeCirculation":[^,]*' <<<"$json" | cut -d: -f2)
check "the JSON's circulation sum is the report's" contains "$report" \
  "Сумма циркуляций свободных вихрей = $(LC_ALL=C printf '%.6f' "$free" | tr . ,)"
"$cli" field --in tenth.evt --grid 51,31 --csv f.csv --vtk f.vtk 2>/dev/null; st=$?
check "field exits 0" status_is $st 0
check "field CSV: header and a row per node" status_is "$(wc -l <f.csv)" $((51 * 31 + 1))
check "field CSV: the ledge is solid" status_is "$(grep -c ',,,0$' f.csv)" 56
check "field VTK dimensions" contains "$(cat f.vtk)" "DIMENSIONS 51 31 1"
"$cli" field --in tenth.evt --grid 1,1 >/dev/null 2>err.txt; st=$?
check "field refuses a grid of one node" status_is $st 2
refused "field's two outputs as one file" "--csv и --vtk: один и тот же файл" field --in tenth.evt --csv a.csv --vtk ./a.csv
ln -sf a.csv linked.csv
refused "field's outputs through a link" "--csv и --vtk: один и тот же файл" field --in tenth.evt --csv a.csv --vtk linked.csv

summary
