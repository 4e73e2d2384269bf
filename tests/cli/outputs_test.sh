#!/usr/bin/env bash
# Every file either tool writes, against every kind of target a user can hand it by mistake or on
# purpose: the input itself (by name, through a symbolic link, through a hard link), a folder, a
# missing folder, a pipe, standard output, a file behind a link whose permissions must stay; and
# every text output the same byte for byte in the users' Russian locale as in the C locale; and
# "-" for standard output and standard input, the same bytes as through a file.
# Usage: outputs_test.sh PATH/TO/roomflow-cli PATH/TO/shelterflow-cli
set -u
room=$(realpath "$1")
shelter=$(realpath "$2")
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
source "$(dirname "$(realpath "$0")")/checks.sh"

"$room" run --max-time 0.02 --out room.evt >/dev/null 2>&1
"$shelter" run --max-time 0.02 --out shelter.evt >/dev/null 2>&1
check "the room input exists" test -s room.evt
check "the shelter input exists" test -s shelter.evt

# One row per written file: a name, then the command with @IN@ for its input and @OUT@ for the
# target. Every command is short (a few steps at the most).
writers=(
  "room run --out|$room run --in @IN@ --max-time 0.03 --out @OUT@"
  "room run --pulse-file|$room run --in @IN@ --max-time 0.03 --pulse-points 1,1 --pulse-file @OUT@"
  "room run --average-out|$room run --in @IN@ --max-time 0.03 --average-out @OUT@"
  "room render --png|$room render --in @IN@ --size 60x40 --png @OUT@"
  "room field --csv|$room field --in @IN@ --grid 3,3 --csv @OUT@"
  "room field --vtk|$room field --in @IN@ --grid 3,3 --vtk @OUT@"
  "room flowline --csv|$room flowline --in @IN@ --csv @OUT@ 1 1 0.01 0.05"
  "shelter run --out|$shelter run --in @IN@ --max-time 0.03 --out @OUT@"
  "shelter run --average-out|$shelter run --in @IN@ --max-time 0.03 --average-out @OUT@"
  "shelter render --png|$shelter render --in @IN@ --width 60 --height 40 --png @OUT@"
  "shelter field --csv|$shelter field --in @IN@ --grid 3,3 --csv @OUT@"
  "shelter field --vtk|$shelter field --in @IN@ --grid 3,3 --vtk @OUT@"
  "shelter flowline --csv|$shelter flowline --in @IN@ --csv @OUT@ 0.3 0.3 0.01 0.05"
  "shelter conc --records|$shelter conc --in @IN@ --particles 2 --moments 2 --records @OUT@"
)

# run_writer ROW INPUT TARGET: runs the row's command; its exit status.
run_writer() {
  local command=${1#*|}
  command=${command//@IN@/$2}
  command=${command//@OUT@/$3}
  # The rows hold no quoted words: splitting on blanks gives the arguments.
  # shellcheck disable=SC2086
  $command 2>err.txt
}
locale_exists() { locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; }

for row in "${writers[@]}"; do
  name=${row%%|*}
  input=room.evt
  [[ $name == shelter* ]] && input=shelter.evt
  cp "$input" original.evt
  rm -rf case && mkdir case

  # The input, by its name, through a symbolic link and through a hard link: refused before any
  # work (exit 2), the input untouched.
  ln -s "../$input" case/soft
  ln "$input" case/hard
  for target in "$input" case/soft case/hard; do
    run_writer "$row" "$input" "$target" >out.txt; st=$?
    check "$name over the input ($target) is refused" status_is $st 2
    check "$name over the input ($target) leaves it" cmp -s "$input" original.evt
  done
  rm case/hard

  # A folder, and a place in a folder that does not exist: refused before any work, and nothing
  # is made.
  mkdir case/folder
  run_writer "$row" "$input" case/folder >out.txt; st=$?
  check "$name into a folder is refused" status_is $st 2
  check "$name into a folder writes nothing in it" test -z "$(ls -A case/folder)"
  run_writer "$row" "$input" case/missing/file >out.txt; st=$?
  check "$name into a missing folder is refused" status_is $st 2
  check "$name into a missing folder makes none" test ! -e case/missing
  check "$name refusals say why" test -s err.txt

  # A regular file: the reference output.
  run_writer "$row" "$input" case/regular >out.txt; st=$?
  check "$name to a file exits 0" status_is $st 0
  check "$name to a file writes it" test -s case/regular

  # A file behind a symbolic link, readable by its group only: written through the link, which
  # stays a link; the file keeps its permissions.
  echo old >case/kept
  chmod 640 case/kept
  ln -s kept case/link
  run_writer "$row" "$input" case/link >out.txt; st=$?
  check "$name through a link exits 0" status_is $st 0
  check "$name through a link keeps the link" test -L case/link
  check "$name through a link writes the file" cmp -s case/kept case/regular
  check "$name through a link keeps the permissions" status_is "$(stat -c %a case/kept)" 640

  # A pipe: written in place (never replaced by a regular file), its reader gets the output.
  mkfifo case/pipe
  # Bounded: a writer that never opens the pipe would leave its reader waiting.
  timeout 20 cat case/pipe >case/piped &
  reader=$!
  run_writer "$row" "$input" case/pipe >out.txt; st=$?
  wait $reader
  check "$name into a pipe exits 0" status_is $st 0
  check "$name into a pipe leaves the pipe" test -p case/pipe
  check "$name into a pipe hands over the output" cmp -s case/piped case/regular

  # Standard output on a pipe, named as a device.
  run_writer "$row" "$input" /dev/stdout | cat >out.txt; st=${PIPESTATUS[0]}
  check "$name to /dev/stdout exits 0" status_is $st 0
  check "$name to /dev/stdout writes there" test "$(stat -c %s out.txt)" -ge "$(stat -c %s case/regular)"

  # Standard output as "-", redirected to a file and on a pipe: the file's bytes and nothing
  # else (the command's own results go to standard error then).
  run_writer "$row" "$input" - >case/dashed; st=$?
  check "$name to - exits 0" status_is $st 0
  check "$name to - writes the file's bytes alone" cmp -s case/dashed case/regular
  run_writer "$row" "$input" - | cat >case/dash-piped; st=${PIPESTATUS[0]}
  check "$name to - on a pipe exits 0" status_is $st 0
  check "$name to - on a pipe writes the file's bytes alone" cmp -s case/dash-piped case/regular

  # The input from standard input: read whole, the same output as from the file.
  run_writer "$row" - case/from-stdin <"$input" >out.txt; st=$?
  check "$name --in - exits 0" status_is $st 0
  check "$name --in - writes what the file gives" cmp -s case/from-stdin case/regular
done

# The readers that write no file: their output from standard input is that from the file.
"$room" run --max-time 0.03 --pulse-points "1,1;2,0.5" --pulse-file room.pls >/dev/null 2>&1
readers=(
  "$room info --in @IN@|room.evt"
  "$room info --json --in @IN@|room.evt"
  "$room pulsation @IN@ --point 2|room.pls"
  "$room pulsation --json @IN@|room.pls"
  "$room field --grid 3,3 --in @IN@|room.evt"
  "$room flowline --in @IN@ 1 1 0.01 0.05|room.evt"
  "$shelter info --in @IN@|shelter.evt"
  "$shelter conc --particles 2 --moments 2 --in @IN@|shelter.evt"
)
for row in "${readers[@]}"; do
  command=${row%|*} file=${row#*|}
  # shellcheck disable=SC2086
  ${command//@IN@/$file} >from-file.txt 2>/dev/null
  # shellcheck disable=SC2086
  ${command//@IN@/-} <"$file" >from-stdin.txt 2>err.txt; st=$?
  check "${command#* } from - exits 0" status_is $st 0
  check "${command#* } from - prints what the file gives" cmp -s from-stdin.txt from-file.txt
  check "${command#* } prints something" test -s from-file.txt
done
# What standard input holds is checked as a file is: a cut file is refused, nothing printed.
head -c 300 room.evt | "$room" info --in - >out.txt 2>err.txt; st=$?
check "a cut file on standard input exits 1" status_is $st 1
check "a cut file on standard input prints nothing" test ! -s out.txt
check "a cut file on standard input is refused as one" test -s err.txt
check "the refusal names standard input, not its device file" \
  status_is "$(cut -d: -f2 err.txt)" " стандартный ввод"

# One standard output for two files, or for a file and the JSON, is refused before any work.
for args in "run --max-time 0.01 --out - --pulse-points 1,1 --pulse-file -" \
            "run --max-time 0.01 --out - --average-out -" \
            "run --max-time 0.01 --out - --json" \
            "field --grid 3,3 --csv - --vtk -"; do
  # shellcheck disable=SC2086
  "$room" $args >out.txt 2>err.txt; st=$?
  check "room $args is refused" status_is $st 2
  check "room $args writes nothing" test ! -s out.txt
done
"$shelter" conc --particles 2 --moments 2 --records - --json >out.txt 2>err.txt; st=$?
check "conc --records - --json is refused" status_is $st 2
check "conc --records - --json names --json" contains "$(cat err.txt)" "shelterflow-cli: --json:"

# Two files of one command naming one file in two ways.
for pair in "$room field --in room.evt --grid 3,3 --csv t.csv --vtk ./t.csv" \
            "$shelter field --in shelter.evt --grid 3,3 --csv t.csv --vtk ../$(basename "$PWD")/t.csv" \
            "$room run --in room.evt --max-time 0.03 --out t.evt --pulse-points 1,1 --pulse-file ./t.evt"; do
  rm -f t.csv t.evt
  # shellcheck disable=SC2086
  $pair >/dev/null 2>err.txt; st=$?
  check "two outputs in one file refused: ${pair#* }" status_is $st 2
  check "two outputs in one file write nothing: ${pair#* }" test ! -e t.csv -a ! -e t.evt
done

# Every text and picture output the same in the Russian locale as in the C locale (numbers with a
# decimal point whatever the locale; the windows' toolkit, which render starts, must not change
# that either).
outputs=(
  "$room run --in room.evt --max-time 0.03 --json --out @D@/r.evt"
  "$room info --in room.evt --json"
  "$room info --in room.evt"
  "$room field --in room.evt --grid 4,3 --csv @D@/f.csv --vtk @D@/f.vtk"
  "$room flowline --in room.evt --csv @D@/l.csv 1 1 0.01 0.05"
  "$room flowline --in room.evt 1 1 0.01 0.05"
  "$room pulsation room.pls --point 2"
  "$room pulsation room.pls --csv"
  "$room render --in room.evt --size 120x80 --speed-map --flowline 1,1,0.01,0.5 --png @D@/p.png"
  "$shelter run --in shelter.evt --max-time 0.03 --json --out @D@/s.evt"
  "$shelter info --in shelter.evt --json"
  "$shelter info --in shelter.evt"
  "$shelter field --in shelter.evt --grid 4,3 --csv @D@/f.csv --vtk @D@/f.vtk"
  "$shelter flowline --in shelter.evt --csv @D@/l.csv 0.3 0.3 0.01 0.05"
  "$shelter conc --in shelter.evt --particles 2 --moments 2 --json --records @D@/c.csv"
  "$shelter conc --in shelter.evt --particles 2 --moments 2"
  "$shelter render --in shelter.evt --width 120 --height 80 --speed-map --png @D@/p.png"
)
k=0
for command in "${outputs[@]}"; do
  k=$((k + 1))
  for locale in C ru_RU.UTF-8; do
    mkdir -p "$locale.$k"
    # shellcheck disable=SC2086
    LC_ALL=$locale LANG=$locale ${command//@D@/$locale.$k} >"$locale.$k/stdout" 2>/dev/null
    echo $? >"$locale.$k/status"
  done
  check "locale $k exits 0: ${command#* }" status_is "$(cat "C.$k/status")" 0
  check "locale $k same in Russian: ${command#* }" diff -r "C.$k" "ru_RU.UTF-8.$k"
done
check "the Russian locale exists" locale_exists
summary
