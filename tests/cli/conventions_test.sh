#!/usr/bin/env bash
# The command-line conventions both tools share: a refused command line names the option in
# Russian after the program's name and exits 2; the help gives every option a type and every
# --set every parameter of the engine's table with its unit; the progress says how far a run has
# come; both render commands take the same options and write SVG that parses.
# Usage: conventions_test.sh PATH/TO/roomflow-cli PATH/TO/shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
room=$(given "$1")
shelter=$(given "$2")
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$room" run --max-time 0.02 --out room.evt >/dev/null 2>&1
"$shelter" run --max-time 0.02 --out shelter.evt >/dev/null 2>&1

# --- Bad command lines: one row each, "tool|option named|arguments". The option parser's own
# refusals (a missing value, an unknown option, a value too many) and the commands' checks alike.
bad=(
  "room|--dt|run --dt abc"
  "room|--dt|run --dt"
  "room|--max-time|run --max-time 1,2,3"
  "room|--max-free|run --max-free 1.5"
  "room|--threads|run --threads many"
  "room|--foo|run --foo"
  "room|--set|run --set Foo=1"
  "room|--set|run --set H=abc"
  "room|--breaks|run --breaks 01"
  "room|--pulse-points|run --pulse-points 1,1,1"
  "room|--pulse-file|run --pulse-file p.pls"
  "room|--point|pulsation --point x p.pls"
  "room|FILE|pulsation"
  "room|STEP|flowline 1 1"
  "room|MAXLEN|flowline 1 1 0.01 ten"
  "room|--grid|field --grid 3"
  "room|--step|field --step -1"
  "room|--average-every|run --average-out a.csv --average-every 0"
  "room|--out|render"
  "room|--size|render --out x.png --size 10"
  "room|--scale|render --out x.png --scale -3"
  "room|--origin|render --out x.png --origin 1"
  "room|--scale|render --out x.png --fit --scale 3"
  "room|--format|render --out x.png --format gif"
  "room|--vortex-size|render --out x.png --vortex-size 9"
  "shelter|--dt|run --dt 0,5x"
  "shelter|--max-free|run --max-free -1"
  "shelter|--h-previous|run --h-previous 0"
  "shelter|--breaks|run --breaks 1"
  "shelter|--set|run --set RoomWidth=wide"
  "shelter|--particles|conc --particles 1"
  "shelter|--moments|conc --moments abc"
  "shelter|--drain-limit|conc --drain-limit 0"
  "shelter|--fractions|conc --fractions 1,2"
  "shelter|--fractions|conc --fractions 30,50,0.5;50,70,0.6"
  "shelter|--set Mu|conc --set Mu=-1"
  "shelter|--set|conc --set Mu=abc"
  "shelter|--until-ci|conc --until-ci zero"
  "shelter|--width|render --out x.png --width 0"
  "shelter|--height|render --out x.png --height 9000"
  "shelter|--flowline|render --out x.png --flowline 1,2,3"
  "shelter|--out|run --out missing-dir/x.evt"
  "shelter|--records|conc --in shelter.evt --records shelter.evt"
  "shelter|--set RoomWidth=1.2|run --set RoomWidth=1.2"
  "shelter|--cylinder|run --cylinder"
  "shelter|--cylinder --set CylinderR=0.9|run --cylinder --set CylinderR=0.9"
)
for row in "${bad[@]}"; do
  IFS='|' read -r tool option args <<<"$row"
  cli=$room program=roomflow-cli
  [[ $tool == shelter ]] && cli=$shelter program=shelterflow-cli
  # shellcheck disable=SC2086
  "$cli" $args >out.txt 2>err.txt; st=$?
  message=$(cat err.txt)
  check "$tool $args exits 2" status_is $st 2
  check "$tool $args: one line" status_is "$(wc -l <err.txt)" 1
  check "$tool $args: the program and the option first" contains "$message" "$program: $option"
  # Cyrillic letters start with the byte D0 or D1 in UTF-8.
  check "$tool $args: in Russian" env LC_ALL=C grep -q $'[\xd0\xd1]' err.txt
  check "$tool $args: no English sentence of the parser" \
    test -z "$(grep -E 'required|expected|not a valid|Run with|excludes|must|takes' err.txt)"
  check "$tool $args: nothing on standard output" test ! -s out.txt
done
check "no picture of a refused render" test ! -e x.png

# --- Help: every option has a type or is a flag (nothing is left as TEXT); --set lists every
# parameter of the engine's table with its unit, the table read from the engine's own source.
for cli in "$room" "$shelter"; do
  check "$(basename "$cli") --help-all types every option" \
    test -z "$("$cli" --help-all | grep -E '(^| )TEXT( |$)')"
done
# table_names FILE: the names of a parameter table's rows ({"Name", ...}).
table_names() { sed -n 's/^ *{"\([A-Za-z]*\)", .*/\1/p' "$root/$1"; }
# set_help CLI COMMAND: the lines of --set's help, from its lead to the next option.
set_help() { "$1" "$2" --help | sed -n '/^  --set /,/^  --[a-z]/p' | sed '$d'; }
room_set=$(set_help "$room" run)
for name in $(table_names roomflow/engine/RoomParameters.cpp); do
  check "room run --set lists $name with a unit and a range" \
    grep -qE "(^| )$name \((m|m/s), [-0-9.e]+ … [0-9.e]+\)" <<<"$room_set"
done
# The shelter's table ends with five values that are derived or set otherwise.
mapfile -t shelter_names < <(table_names shelterflow/engine/ShelterParameters.cpp)
check "the shelter's table has its 26 fields" status_is "${#shelter_names[@]}" 26
for command in run render conc; do
  help=$(set_help "$shelter" $command)
  for name in "${shelter_names[@]:0:21}"; do
    check "shelter $command --set lists $name" \
      grep -qE "(^| )$name \((m|m/s), [-0-9.e]+ … [0-9.e]+\)" <<<"$help"
  done
  for name in "${shelter_names[@]:21}"; do
    check "shelter $command --set leaves out $name" test -z "$(grep -E "(^| )$name \(" <<<"$help")"
  done
done
conc_set=$(set_help "$shelter" conc)
mapfile -t dust_names < <(table_names shelterflow/engine/DustProperties.cpp)
check "the dust table has its six parameters" status_is "${#dust_names[@]}" 6
for name in "${dust_names[@]}"; do
  check "shelter conc --set lists $name" grep -qE "(^| )$name \(([^ ]+, )?>=? 0\)" <<<"$conc_set"
done
flowline_help=$("$room" flowline --help)
for positional in X Y STEP MAXLEN; do
  check "flowline names $positional with its unit" grep -qE "^  $positional FLOAT .*, m" <<<"$flowline_help"
done

# --- Progress: on standard error, against the end time; the drain phase of conc against its
# bound; -q silences both. Without a terminal every 50th line is written.
"$room" run --max-time 0.25 >/dev/null 2>err.txt
check "run progress says the end time and the share" grep -qE "Прошло времени: 0,250 сек\. из 0,250 сек\. \(100 %\)" err.txt
"$room" run --max-time 0.25 -q >/dev/null 2>err.txt
check "run -q says nothing" test ! -s err.txt
"$shelter" conc --in shelter.evt --particles 2 --moments 2 --drain-limit 120 >/dev/null 2>err.txt
check "conc progress counts the drain steps against the bound" grep -qE "после выпуска: шаг [0-9]+ из 120" err.txt
"$shelter" conc --in shelter.evt --particles 2 --moments 2 --drain-limit 120 -q >/dev/null 2>err.txt
check "conc -q shows no progress" test -z "$(grep 'после выпуска' err.txt)"

# --- render: the same options in both tools (the shelter adds what configures a fresh shelter),
# the same sizes from them, and SVG that parses.
if contains "$("$room" --help)" "render" && contains "$("$shelter" --help)" "render"; then
  options() { "$1" render --help | grep -oE '^  --[a-z-]+(,--[a-z-]+)?' | sort; }
  check "both renders take the same options" \
    diff <(options "$room") <(options "$shelter" | grep -vE -- '--(cylinder|set)$')
  for tool in room shelter; do
    cli=$room input=room.evt
    [[ $tool == shelter ]] && cli=$shelter input=shelter.evt
    "$cli" render --in $input --size 300x200 --fit --flowline 0.5,0.3,0.01,0.2 --out pic.svg 2>err.txt; st=$?
    check "$tool render to .svg exits 0" status_is $st 0
    check "$tool render to .svg parses, its size as asked" status_is \
      "$(python3 -c 'import sys, xml.dom.minidom as m; e = m.parse(sys.argv[1]).documentElement; print(e.tagName, e.getAttribute("width"), e.getAttribute("height"))' pic.svg 2>&1)" \
      "svg 300 200"
    "$cli" render --in $input --size 300x200 --fit --flowline 0.5,0.3,0.01,0.2 --out PIC.SVG 2>/dev/null
    check "$tool render takes .SVG in capitals as SVG" cmp -s PIC.SVG pic.svg
    "$cli" render --in - --out - --format svg --size 300x200 --fit --flowline 0.5,0.3,0.01,0.2 <$input >dash.svg 2>/dev/null
    check "$tool render to - with --format svg is the file's SVG" cmp -s dash.svg pic.svg
    "$cli" render --in $input --out - --width 120 --height 90 >dash.png 2>/dev/null
    check "$tool render to - is PNG of the asked size" status_is \
      "$(od -An -tu1 -j16 -N8 dash.png | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')" 120x90
    "$cli" render --in $input --png old.png --size 120x90 2>/dev/null
    check "$tool render keeps --png" cmp -s old.png dash.png
    "$cli" render --in $input --out fit.png --size 400x400 --fit 2>/dev/null
    "$cli" render --in $input --out plain.png --size 400x400 2>/dev/null
    check "$tool render --fit changes the view" test -n "$(cmp fit.png plain.png)"
  done
fi

summary
