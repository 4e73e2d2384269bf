#!/usr/bin/env bash
# The parameter-study script: jobs spread by GNU parallel, their JSON gathered into one table.
# Usage: sweep_test.sh PATH/TO/scripts/sweep PATH/TO/shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
sweep=$(given "$1")
cli=$(given "$2")

"$sweep" --out table.csv --values "0.01 0.02 0.03 0.04" -- "$cli" run --max-time {1} --json \
  2>err.txt; st=$?
check "sweep over four values exits 0" status_is $st 0
check "a header and four rows" status_is "$(wc -l <table.csv)" 5
check "the header starts with the parameter" status_is "$(head -1 table.csv | cut -d, -f1-3)" \
  '"p1","CurTime","Dt"'
check "rows in the order of the values" status_is "$(tail -n +2 table.csv | cut -d, -f1 | paste -sd' ')" \
  '"0.01" "0.02" "0.03" "0.04"'
check "every row as wide as the header" status_is "$(awk -F, '{print NF}' table.csv | sort -u | wc -l)" 1
col=$(head -1 table.csv | tr ',' '\n' | grep -n '"FreeVortexCount"' | cut -d: -f1)
check "the free vortices of 0.01 s" status_is "$(sed -n 2p table.csv | cut -d, -f"$col")" 8

"$sweep" --out two.csv --values "0.01 0.02" --values "0.005 0.0025" -- \
  "$cli" run --max-time {1} --dt {2} --json 2>/dev/null; st=$?
check "two parameters: exit 0" status_is $st 0
check "two parameters: four rows" status_is "$(($(wc -l <two.csv) - 1))" 4
check "two parameters: both columns" status_is "$(sed -n 3p two.csv | cut -d, -f1-2)" '"0.01","0.0025"'

"$sweep" --out bad.csv --values "0.01 -1" -- "$cli" run --max-time 0.01 --dt {1} --json \
  2>err.txt; st=$?
check "a failed job fails the sweep" status_is $st 1
check "the failed job's message is shown with its value" grep -qF -- $'-1\tshelterflow-cli: ' err.txt
check "the missing result is counted" grep -qF -- "1 of 2 jobs gave no result" err.txt
check "the good job's row is kept" status_is "$(($(wc -l <bad.csv) - 1))" 1

# Every job computes on one thread unless --threads-per-job says otherwise, whatever the caller's
# OMP_NUM_THREADS: the jobs' count is the parallelism.
cat >threads.sh <<'JOB'
#!/usr/bin/env bash
printf '{"Value": %s, "Threads": "%s"}\n' "$1" "${OMP_NUM_THREADS-unset}"
JOB
chmod +x threads.sh
threads_column() { cut -d, -f3 "$1" | tail -n +2 | sort -u | paste -sd' '; }
OMP_NUM_THREADS=4 "$sweep" --out one.csv --values "1 2 3" -- "$work/threads.sh" {1} 2>/dev/null; st=$?
check "the jobs' threads: exit 0" status_is $st 0
check "every job is given one thread" status_is "$(threads_column one.csv)" '"1"'
"$sweep" --out three.csv --threads-per-job 3 --values "1 2" -- "$work/threads.sh" {1} 2>/dev/null
check "--threads-per-job 3 gives every job three" status_is "$(threads_column three.csv)" '"3"'
for bad in 0 1025 two; do
  "$sweep" --out bad.csv --threads-per-job $bad --values "1" -- "$work/threads.sh" {1} 2>err.txt; st=$?
  check "--threads-per-job $bad is refused" status_is $st 2
  check "--threads-per-job $bad: the message says what it takes" grep -qF "takes 1 … 1024" err.txt
done

# Arguments reach every job as they were given: a path with a space, a value with ';' and a
# space; cells with commas are quoted; the header is every job's keys together.
mkdir -p "with space"
cat >"with space/job.sh" <<'JOB'
#!/usr/bin/env bash
if [[ $1 == 1 ]]; then
  printf '{"Arg": "%s", "A": 1}\n' "$2"
else
  printf '{"Arg": "%s", "A": 2, "B": [3, 4]}\n' "$2"
fi
JOB
chmod +x "with space/job.sh"
"$sweep" --out union.csv --values "1 2,5" -- "$work/with space/job.sh" {1} "a b;c, d" 2>err.txt; st=$?
check "quoted arguments: exit 0" status_is $st 0
check "the header is the union of the jobs' keys" status_is "$(head -1 union.csv)" '"p1","Arg","A","B.0","B.1"'
check "an argument with a space and ';' reaches the job whole" \
  status_is "$(sed -n 2p union.csv)" '"1","a b;c, d",1,,'
check "a value with a comma is one cell" status_is "$(sed -n 3p union.csv)" '"2,5","a b;c, d",2,3,4'

# The table is written only with a result, as a whole, keeping its permissions and its link.
echo '"p1","old"' >kept.csv
chmod 640 kept.csv
"$sweep" --out kept.csv --values "0.01 -1" -- "$cli" run --max-time 0.01 --dt -{1} --json 2>/dev/null; st=$?
check "all jobs failed: exit 1" status_is $st 1
check "all jobs failed: the old table stays" status_is "$(cat kept.csv)" '"p1","old"'
ln -s kept.csv link.csv
"$sweep" --out link.csv --values "1" -- "$work/threads.sh" {1} 2>/dev/null; st=$?
check "through a link: exit 0" status_is $st 0
check "through a link: the link stays a link" test -L link.csv
check "through a link: the file it points to is replaced" status_is "$(head -1 kept.csv)" '"p1","Value","Threads"'
check "the replaced table keeps its permissions" status_is "$(stat -c %a kept.csv)" 640
check "no temporary is left" status_is "$(find . -name '.*.csv.*' | wc -l)" 0

# Replicas of the concentration run in blocks (as on several machines), gathered again: the same
# replicas, the same spread as one run of them all.
"$cli" run --max-time 0.3 --out flow.evt -q >/dev/null
conc=("$cli" conc --in flow.evt --particles 5 --moments 4 -q)
"${conc[@]}" --replicas 4 >direct.txt
"$sweep" --out blocks.csv --values "0 2" -- "${conc[@]}" --replicas 2 --first-replica {1} --json \
  2>/dev/null; st=$?
check "replica blocks: the sweep exits 0" status_is $st 0
"$cli" replicas blocks.csv >gathered.txt; st=$?
check "replicas gathered from one table: exit 0" status_is $st 0
check "two blocks of two are the four replicas of one run" cmp -s direct.txt gathered.txt
"$sweep" --out first.csv --values "0" -- "${conc[@]}" --replicas 2 --first-replica {1} --json \
  2>/dev/null
"$sweep" --out second.csv --values "2" -- "${conc[@]}" --replicas 2 --first-replica {1} --json \
  2>/dev/null
"$cli" replicas second.csv first.csv >two.txt
check "the blocks in two tables, in any order: the same" cmp -s direct.txt two.txt
"$cli" replicas blocks.csv --json >gathered.json
check "gathered as JSON: four replicas" status_is "$(jq .Replicas gathered.json)" 4
check "gathered as JSON: the composition's bounds kept" \
  status_is "$(jq '.OutComposition | map(.Lower * 1e6 | round) | join(",")' gathered.json)" '"30,50"'
for refused in "blocks.csv first.csv|встречается" "table.csv|нет повторов" "union.csv|нет повторов"; do
  files=${refused%|*}
  # shellcheck disable=SC2086
  "$cli" replicas $files >/dev/null 2>err.txt; st=$?
  check "replicas of $files: refused with 2" status_is $st 2
  check "replicas of $files: says why" grep -qF "${refused#*|}" err.txt
done
"${conc[@]}" --first-replica 3 >/dev/null 2>err.txt; st=$?
check "--first-replica without --replicas is refused" status_is $st 2
check "--first-replica without --replicas: the message names it" grep -qF -- "--first-replica" err.txt

summary
