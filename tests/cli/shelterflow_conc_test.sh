#!/usr/bin/env bash
# End-to-end checks of shelterflow-cli conc: results, JSON, records, the drain bound, refusals.
# Usage: shelterflow_conc_test.sh PATH/TO/shelterflow-cli
source "$(dirname "$(realpath "$0")")/checks.sh"
cli=$(given "$1")
json_number() { grep -o "\"$2\":[^,}]*" <<<"$1" | cut -d: -f2; }

"$cli" run --max-time 0.3 --out field.evt >/dev/null 2>&1

out=$("$cli" conc --in field.evt --particles 5 --moments 4 --records rec.csv 2>err.txt); st=$?
check "conc exits 0" status_is $st 0
check "conc shows the time step first" status_is "$(head -1 <<<"$out")" "Шаг по времени: 0,0003268 c"
check "conc shows the input concentration" contains "$out" "Полученная входная концентрация: "
check "conc shows the output concentration" contains "$out" "Выходная концентрация: "
check "conc shows both fractions" status_is "$(grep -c $'^[12]\t' <<<"$out")" 2
check "records: one row per particle" status_is "$(($(wc -l <rec.csv) - 1))" 20
check "records header" status_is "$(head -1 rec.csv)" "moment,diameter_um,end_time_s,fate,where,x,y"

json=$("$cli" conc --in field.evt --particles 5 --moments 4 --json --records rec2.csv 2>/dev/null); st=$?
check "conc --json exits 0" status_is $st 0
check "conc --json is one object" status_is "$(wc -l <<<"$json")" 1
for key in OutConcentration InConcentration ParticleDt OutMass OutCounts OutComposition \
           InjectedMass ParticleSteps ParticlesInFlight Stopped DrainLimitReached; do
  check "conc --json has $key" contains "$json" "\"$key\":"
done
counts=$(grep -o '"OutCounts":\[[^]]*\]' <<<"$json" | grep -o '[0-9]\+' | awk '{s += $1} END {print s}')
drawn=$(grep -c ',drawn_off,' rec2.csv)
check "records drawn off equal the counts" status_is "$drawn" "$counts"
check "same run, same records" cmp -s rec.csv rec2.csv

json=$("$cli" conc --in field.evt --particles 5 --moments 4 --drain-limit 3 --json 2>err.txt); st=$?
check "drain bound: exit 0" status_is $st 0
check "drain bound reported" contains "$json" '"DrainLimitReached":true'
left=$(json_number "$json" ParticlesInFlight)
check "drain bound leaves particles in flight" test "$left" -gt 0
check "drain bound tells the particles left" contains "$(cat err.txt)" "Частиц в полете: $left"

"$cli" conc --in field.evt --set ABSpeed=0 >/dev/null 2>err.txt; st=$?
check "a shelter parameter with --in is refused" status_is $st 2
"$cli" conc --in field.evt --set ParticleDensity=0 >/dev/null 2>err.txt; st=$?
check "a density of 0 is refused" status_is $st 2
check "its message" contains "$(cat err.txt)" "Плотность пылевых частиц должна быть положительным числом"
"$cli" conc --in field.evt --fractions "30,50,0.5;50,70,0.6" >/dev/null 2>err.txt; st=$?
check "shares not adding up to 1 are refused" status_is $st 2
check "its message" contains "$(cat err.txt)" "Сумма долей фракций должна равняться 1"
"$cli" conc --in field.evt --fractions "30,50,0.5;55,70,0.5" >/dev/null 2>err.txt; st=$?
check "a gap between fractions is refused" status_is $st 2
"$cli" conc --in field.evt --particles 1 >/dev/null 2>err.txt; st=$?
check "one particle a moment is refused" status_is $st 2
"$cli" conc --in field.evt --records field.evt >/dev/null 2>err.txt; st=$?
check "records over the input are refused" status_is $st 2
"$cli" conc --set CDSpeed=0 --set ABSpeed=0 --max-time 0.01 >/dev/null 2>err.txt; st=$?
check "no inflow through CD is refused" status_is $st 1
check "its message" contains "$(cat err.txt)" "когда на отрезке CD происходит приток воздуха"

# The velocity on a grid and the state as JSON.
"$cli" field --in field.evt --grid 11,8 --csv f.csv --vtk f.vtk 2>/dev/null; st=$?
check "field exits 0" status_is $st 0
check "field CSV header" status_is "$(head -1 f.csv)" "x,y,u,v,speed,inside"
check "field CSV has a row per node" status_is "$(($(wc -l <f.csv) - 1))" 88
check "field VTK dimensions" contains "$(cat f.vtk)" "DIMENSIONS 11 8 1"
"$cli" field --in field.evt --grid 5,5 --step 0.1 >/dev/null 2>err.txt; st=$?
check "field refuses --grid with --step" status_is $st 2
"$cli" field --in field.evt --csv field.evt >/dev/null 2>err.txt; st=$?
check "field refuses to write over its input" status_is $st 2
json=$("$cli" info --in field.evt --json 2>/dev/null)
check "info --json: one object" status_is "$(wc -l <<<"$json")" 1
check "info --json: the time" contains "$json" '"CurTime":0.304999999999999999'
check "info --json: the circulations" contains "$json" '"FreeCirculation":'

check "info --json: the boundary residual" contains "$json" '"BoundaryResidual":'
check "info --json: the sound model" contains "$json" '"Model":"sound"'

# The turning cylinder: its boundary condition kept in the sound model, lost in the classic one.
residual_of() { json_number "$1" BoundaryResidual; }
sound=$("$cli" run --cylinder --set FGSpeed=-0.25 --max-time 0.1 --json 2>/dev/null)
classic=$("$cli" run --classic --cylinder --set FGSpeed=-0.25 --max-time 0.1 --json 2>/dev/null)
check "sound cylinder run keeps the boundary condition" \
  awk -v r="$(residual_of "$sound")" 'BEGIN { exit !(r < 1e-9) }'
check "classic cylinder run loses it" \
  awk -v r="$(residual_of "$classic")" 'BEGIN { exit !(r > 0.01) }'
check "classic run says so" contains "$classic" '"Model":"classic"'
for command in "info" "field --grid 3,3" "flowline 0.5 0.3 0.01 0.05"; do
  # shellcheck disable=SC2086
  "$cli" $command --in field.evt --classic >/dev/null 2>err.txt; st=$?
  check "$command takes --classic" status_is $st 0
done

# Dust over an inflow opening in the floor falls out of the shelter and is gone, not counted.
json=$("$cli" conc --cylinder --set FGSpeed=-0.25 --max-time 0.3 --classic --records fall.csv \
  --json 2>/dev/null); st=$?
check "cylinder dust run exits 0" status_is $st 0
escaped=$(json_number "$json" EscapedCount)
check "some dust falls out" test "$escaped" -gt 0
check "records: a row per fallen particle, with its opening" \
  status_is "$(grep -c ',fell_out,[A-H][A-H],' fall.csv)" "$escaped"
check "most fall through the inflow FG" test "$(grep -c ',fell_out,FG,' fall.csv)" -gt $((escaped / 2))
counts=$(grep -o '"OutCounts":\[[^]]*\]' <<<"$json" | grep -o '[0-9]\+' | awk '{s += $1} END {print s}')
check "fallen particles are not counted as drawn off" status_is "$(grep -c ',drawn_off,' fall.csv)" \
  "$counts"
check "the run ends before its drain bound" contains "$json" '"DrainLimitReached":false'

# Replicas on the frozen flow: replica 0 is the single run, the set is the same on one thread as on
# two, the text gives the interval, and what replicas cannot do is refused.
"$cli" conc --in field.evt --particles 4 --moments 3 --json >single.json 2>/dev/null
"$cli" conc --in field.evt --particles 4 --moments 3 --replicas 3 --json --threads 1 \
  >one.json 2>/dev/null; st=$?
check "replicas exit 0" status_is $st 0
"$cli" conc --in field.evt --particles 4 --moments 3 --replicas 3 --json --threads 2 \
  >two.json 2>/dev/null
check "replicas alike on one and two threads" cmp -s one.json two.json
check "three replicas" status_is "$(jq .Replicas one.json)" 3
single=$(grep -o '"OutConcentration":[^,]*' single.json)
check "replica 0 is the single run" contains "$(jq -c '.Runs[0]' one.json | sed 's/"Replica":0,//')" \
  "$(jq -c '{OutConcentration}' single.json | tr -d '{}')"
check "replica 0's text is the single run's" contains "$(cat one.json)" "$single"
check "the interval is the mean's" test "$(jq '.OutConcentration.HalfWidth95 > 0' one.json)" = true
check "replicas differ" test "$(jq '[.Runs[].InConcentration] | unique | length' one.json)" -eq 3
out=$("$cli" conc --in field.evt --particles 4 --moments 3 --replicas 3 2>/dev/null)
check "text gives the interval" contains "$out" "кг/м3 (95 %, 3 повтора)"
"$cli" conc --in field.evt --particles 4 --moments 3 --until-ci 1000 --json >ci.json 2>/dev/null
check "--until-ci stops as soon as the interval is narrow enough" status_is "$(jq .Replicas ci.json)" 10
"$cli" conc --in field.evt --particles 4 --moments 3 --until-ci 0.001 --max-replicas 12 --json \
  >ci.json 2>err.txt
check "--until-ci bounded by --max-replicas" status_is "$(jq .Replicas ci.json)" 12
check "--until-ci says the target was missed" contains "$(cat err.txt)" "больше заданного"
for args in "--replicas 3 --move" "--replicas 3 --records r.csv" "--until-ci 0" "--replicas -1" \
            "--until-ci 5 --max-replicas 1"; do
  # shellcheck disable=SC2086
  "$cli" conc --in field.evt $args >/dev/null 2>err.txt; st=$?
  check "refused: $args" status_is $st 2
  check "refusal says why: $args" test -s err.txt
done

summary
