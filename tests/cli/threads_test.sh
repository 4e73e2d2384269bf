#!/usr/bin/env bash
# The threads of a command-line tool: the same files on any number of threads, the count the
# user sets checked, and idle threads that sleep instead of spinning.
# Usage: threads_test.sh PATH/TO/roomflow-cli|shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
cli=$(given "$1")
same_file() { cmp -s "$1" "$2"; }

# Runs long enough for the free vortices to be summed pairwise in tiles shared by the threads.
for t in 1 2 3; do
  "$cli" run --max-time 0.25 --threads $t --out run$t.evt --json >run$t.json 2>/dev/null; st=$?
  check "run on $t threads exits 0" status_is $st 0
done
check "2 threads write the vortex file of 1" same_file run1.evt run2.evt
check "3 threads write the vortex file of 1" same_file run1.evt run3.evt
check "3 threads print the JSON of 1" same_file run1.json run3.json
OMP_NUM_THREADS=3 "$cli" run --max-time 0.25 --out env3.evt >/dev/null 2>&1
check "OMP_NUM_THREADS=3 writes the vortex file of 1 thread" same_file run1.evt env3.evt

for t in 1 3; do
  "$cli" field --in run1.evt --grid 41,23 --threads $t --csv field$t.csv 2>/dev/null
done
check "the field on 3 threads is the field on 1" same_file field1.csv field3.csv

if contains "$("$cli" --help 2>&1)" "conc"; then
  for t in 1 2 3; do
    "$cli" conc --in run1.evt --particles 4 --moments 5 --drain-limit 400 --threads $t \
      --records conc$t.csv --json >conc$t.json 2>/dev/null; st=$?
    check "conc on $t threads exits 0" status_is $st 0
  done
  check "the particles on 2 threads are those on 1" same_file conc1.csv conc2.csv
  check "the particles on 3 threads are those on 1" same_file conc1.csv conc3.csv
  check "the dust results on 3 threads are those on 1" same_file conc1.json conc3.json
fi

for bad in 0 -1 1025 two 1,5; do
  "$cli" run --max-time 0.01 --threads "$bad" >/dev/null 2>err.txt; st=$?
  check "--threads $bad is refused with status 2" status_is $st 2
  check "--threads $bad: the message says what it takes" grep -qF -- "--threads: от 1 до 1024" err.txt
done
"$cli" run --literal --threads 2 --max-time 0.01 >/dev/null 2>&1; st=$?
check "--threads with --literal (one thread) is refused" status_is $st 2
check "run --help names --threads" contains "$("$cli" run --help 2>&1)" "--threads"
check "field --help names --threads" contains "$("$cli" field --help 2>&1)" "--threads"

# The runtime shows its settings as it starts; the tool restarts itself once with a passive wait
# policy, so the last settings shown are those the computations use.
last_setting() { grep -o "$1 = '[^']*'" | tail -1; }
shown=$(env -u OMP_WAIT_POLICY -u GOMP_SPINCOUNT OMP_DISPLAY_ENV=verbose "$cli" info 2>&1 >/dev/null)
check "idle threads sleep at once" status_is "$(last_setting GOMP_SPINCOUNT <<<"$shown")" \
  "GOMP_SPINCOUNT = '0'"
shown=$(OMP_WAIT_POLICY=active OMP_DISPLAY_ENV=verbose "$cli" info 2>&1 >/dev/null)
check "the wait policy the user chose is kept" \
  status_is "$(last_setting OMP_WAIT_POLICY <<<"$shown")" "OMP_WAIT_POLICY = 'ACTIVE'"
out=$("$cli" run --max-time 0.02 2>/dev/null); st=$?
check "after the restart the command runs as asked" status_is "$st:$(tail -1 <<<"$out" | cut -d: -f1)" \
  "0:Свободных вихрей"

summary
