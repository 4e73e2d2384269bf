#!/usr/bin/env bash
# End-to-end checks of shelterflow-cli: outputs, files, refusals and exit statuses.
# Usage: shelterflow_cli_test.sh PATH/TO/shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
cli=$(given "$1")

out=$("$cli" run --max-time 0.02 --out short.evt 2>err.txt); st=$?
check "run exits 0" status_is $st 0
check "run's last two lines are the labels" status_is "$out" "$(printf 'Прошло времени: 0,020 сек.\nСвободных вихрей: 16')"
check "vortex file size" status_is "$(stat -c %s short.evt)" $((728 + 40 * (170 + 16)))

out=$("$cli" run --in short.evt --max-time 0.04 --max-free 10 2>/dev/null); st=$?
check "continue exits 0" status_is $st 0
check "continue keeps at most the maximum" contains "$out" "Свободных вихрей: 10"

# The maximum of free vortices: the default leaves the default run alone; one that withholds
# births says how many, on standard error (not with -q) and in the JSON.
"$cli" run --max-time 0.05 >/dev/null 2>err.txt
check "the default maximum withholds nothing" test -z "$(grep 'максимум' err.txt)"
"$cli" run --max-time 0.05 --max-free 10 >/dev/null 2>err.txt
check "a small maximum says what it withheld" \
  contains "$(cat err.txt)" "Достигнут максимум свободных вихрей (10): не родилось вихрей: "
json=$("$cli" run --max-time 0.05 --max-free 10 --json -q 2>err.txt)
check "-q keeps the note off standard error" test ! -s err.txt
check "the JSON counts the withheld births" \
  awk -v n="$(grep -o '"BlockedBirths":[0-9]*' <<<"$json" | cut -d: -f2)" 'BEGIN { exit !(n > 0) }'
check "the JSON gives the maximum" contains "$json" '"MaxFreeVortex":10,'

out=$("$cli" run --cylinder --set FGSpeed=-0,25 --breaks 0000000000100000 --max-time 0.01 --out cyl.evt 2>/dev/null); st=$?
check "cylinder run exits 0" status_is $st 0
out=$("$cli" info --in cyl.evt 2>/dev/null); st=$?
check "info exits 0" status_is $st 0
check "info counts the cylinder's elements" contains "$out" "Элементов цилиндра: 31"
check "info counts the unknowns" contains "$out" "Неизвестных: 202"
check "info lists sixteen choices" status_is "$(grep -c 'Отрыв с ' <<<"$out")" 16
check "info shows the chosen moving point" contains "$out" "10  Отрыв с отрезка CD  используется"
check "info shows the angle" contains "$out" "Угол поворота цилиндра: 0,010000 рад"

out=$("$cli" flowline 0.92 0.6 0.01 5 --in short.evt 2>/dev/null); st=$?
check "flowline exits 0" status_is $st 0
check "flowline starts at its start" status_is "$(head -1 <<<"$out")" "0.92,0.6"
check "flowline ends on the top wall" status_is "$(tail -1 <<<"$out" | cut -d, -f2)" "0.7"
"$cli" flowline 0.92 0.6 0.01 5 --in short.evt --csv line.csv 2>/dev/null; st=$?
check "flowline --csv exits 0" status_is $st 0
check "flowline table header" status_is "$(head -1 line.csv)" "line,point,x,y"
check "flowline table holds the printed points" status_is "$(($(wc -l <line.csv) - 1))" "$(wc -l <<<"$out")"
# (the table writes every digit of the end point, which lies on the wall to within rounding)
check "flowline table ends on the top wall" status_is \
  "$(tail -1 line.csv | cut -d, -f4 | awk '{ print ($1 - 0.7 < 1e-15 && 0.7 - $1 < 1e-15) }')" 1

# Refusals before any work: exit 2 with a message a user can act on.
refused() {  # refused NAME EXPECTED-TEXT ARGS...
  local name=$1 text=$2; shift 2
  "$cli" "$@" >/dev/null 2>err.txt; local st=$?
  check "$name exits 2" status_is $st 2
  check "$name says why" contains "$(cat err.txt)" "$text"
}
refused "unreadable value" "Ошибка при вводе параметров" run --set H=abc
refused "unbalanced flow" "cуммарный расход воздуха равен 0,150" run --set ABSpeed=2
refused "cylinder unbalanced" "Суммарный расход воздуха" run --cylinder
refused "cylinder outside" "Цилиндр должен быть внутри укрытия" run --cylinder --set FGSpeed=-0.25 --set CylinderX=0.1
refused "opening wider than the cylinder" "не больше диаметра" run --cylinder --set FGSpeed=-0.25 --set CylExhaustWidth=0.3
refused "top widths that do not fit" "Сумма длин отрезков AB, BC, CD" run --set BCWidth=0.9
refused "spacing below its field" "H должен лежать в пределах" run --set H=0.00001
refused "spacing at its bound needs too many unknowns" "неизвестных" run --set H=0.0001
refused "unknown parameter" "--set: неизвестный параметр Foo=1" run --set Foo=1
refused "bad mask" "--breaks: нужно шестнадцать знаков" run --breaks 0011
refused "huge maximum" "--max-free: от 0 до" run --max-free 2147483647
refused "zero step" "Шаг по времени" run --dt 0
refused "endless flow line" "Линия тока слишком длинная" flowline 1 1 1e-300 1
refused "empty output name" "--out: нужно значение, а не пустой текст" run --out ""
refused "output over the input" "--out: файл затер бы входной файл" run --in short.evt --out short.evt
refused "output nowhere" "нельзя создать файл" run --max-time 0.01 --out missing-dir/x.evt
refused "unknown command" "shelterflow-cli: неизвестная команда 'foo'" foo
check "the input is untouched" status_is "$(stat -c %s short.evt)" $((728 + 40 * (170 + 16)))
check "a refused output is not written" test ! -e missing-dir

head -c 300 short.evt > cut.evt
"$cli" info --in cut.evt >/dev/null 2>err.txt; st=$?
check "damaged file exits 1" status_is $st 1
check "damaged file message" contains "$(cat err.txt)" "Файл вихревой структуры поврежден"
"$cli" info --in /dev/zero >/dev/null 2>err.txt; st=$?
check "endless input exits 1" status_is $st 1
"$cli" info --in . >/dev/null 2>err.txt; st=$?
check "a directory exits 1" status_is $st 1
check "a directory is named as such" contains "$(cat err.txt)" "это папка, а не файл"

# Ctrl-C: the run stops after its step, saves what was asked and says it was interrupted.
# The signal goes once the run has shown progress, so that a slow start on a busy machine cannot
# take it before the tool listens for it.
"$cli" run --max-time 1000 --out int.evt >out.txt 2>err.txt &
pid=$!
for _ in $(seq 600); do grep -q "Прошло времени" err.txt 2>/dev/null && break; sleep 0.1; done
kill -INT $pid; wait $pid; st=$?
check "interrupted run exits 130" status_is $st 130
check "interrupted run says so" contains "$(cat err.txt)" "shelterflow-cli: прервано"
check "interrupted run still prints its labels" contains "$(cat out.txt)" "Свободных вихрей: "
check "interrupted run saved its file" test -s int.evt
out=$("$cli" info --in int.evt 2>/dev/null); st=$?
check "the interrupted run's file loads" status_is $st 0

summary
