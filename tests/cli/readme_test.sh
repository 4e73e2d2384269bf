#!/usr/bin/env bash
# The README's examples, as printed. Its user sections (up to "## Development", without the
# set-up sections that install packages) are read in order: every ```sh block runs as a script
# and must exit 0; every transcript block (``` whose lines start with "$ ") runs each "$ "
# command and must print what follows it ("…" on a line of its own stands for any lines). All
# run in one folder, so that files one example makes serve the next, with the build's tools on
# the PATH under their installed names and the repository's scripts/ beside them.
# Usage: readme_test.sh README BUILD_DIR
source "$(dirname "$(realpath "$0")")/checks.sh"
readme=$(given "$1")
build=$(given "$2")
repo=$(dirname "$readme")
ln -s "$repo/scripts" scripts
ln -s "$build" build
export PATH="$build/roomflow/cli:$build/shelterflow/cli:$PATH"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}  # the pictures draw without a display
mkdir .blocks

# Cut the user sections into numbered blocks: .blocks/N.sh or .blocks/N.transcript, and
# .blocks/N.where with the README line and heading.
awk -v dir=.blocks '
  /^## Development/ { exit }
  /^##+ / && !inside { heading = $0; skip = (heading ~ /^## (Quick start|Requirements|Install|Uninstall)/) }
  /^```/ {
    if (!inside) {
      inside = 1; kind = substr($0, 4); start = NR; n++; body = ""
    } else {
      inside = 0
      if (!skip && (kind == "sh" || (kind == "" && body ~ /^\$ /))) {
        file = dir "/" sprintf("%03d", n) (kind == "sh" ? ".sh" : ".transcript")
        printf "%s", body > file; close(file)
        print "README line " start " (" heading ")" > (dir "/" sprintf("%03d", n) ".where")
        close(dir "/" sprintf("%03d", n) ".where")
      }
    }
    next
  }
  inside { body = body $0 "\n" }
' "$readme"

# matches EXPECTED ACTUAL: the actual lines are the expected ones, "…" standing for any lines.
matches() {
  awk '
    # m(i, j): whether the expected lines from i match the actual lines from j.
    function m(i, j,   t) {
      if (i > w) return j > g
      if (want[i] == "…") {
        for (t = j; t <= g + 1; t++) if (m(i + 1, t)) return 1
        return 0
      }
      return j <= g && got[j] == want[i] && m(i + 1, j + 1)
    }
    FNR == NR { want[++w] = $0; next }
    { got[++g] = $0 }
    END { exit !m(1, 1) }' "$1" "$2"
}

blocks=0
for block in .blocks/*.sh .blocks/*.transcript; do
  [[ -e $block ]] || continue
  blocks=$((blocks + 1))
done
check "the README has example blocks" test "$blocks" -gt 10

for block in $(ls .blocks/*.sh .blocks/*.transcript | sort); do
  where=$(cat "${block%.*}.where")
  started=$SECONDS
  if [[ $block == *.sh ]]; then
    bash -e -o pipefail "$block" >"$block.out" 2>"$block.err"; st=$?
    check "$where: exits 0" status_is $st 0
    [[ $st -eq 0 ]] || { echo "--- $where:"; cat "$block"; tail -5 "$block.err"; } >&2
  else
    # Each "$ " command with the lines after it.
    awk -v base="$block" '
      /^\$ / { n++; print substr($0, 3) > (base "." n ".cmd"); close(base "." n ".cmd")
               printf "" > (base "." n ".want"); next }
      { print >> (base "." n ".want") }' "$block"
    for cmd in "$block".*.cmd; do
      bash -o pipefail -c "$(cat "$cmd")" >"${cmd%.cmd}.got" 2>"${cmd%.cmd}.err"; st=$?
      check "$where: '$(cat "$cmd")' exits 0" status_is $st 0
      check "$where: '$(cat "$cmd")' prints what the README shows" \
        matches "${cmd%.cmd}.want" "${cmd%.cmd}.got"
      if ! matches "${cmd%.cmd}.want" "${cmd%.cmd}.got"; then
        diff "${cmd%.cmd}.want" "${cmd%.cmd}.got" | head -20 >&2
      fi
    done
  fi
  echo "$where: $((SECONDS - started)) s"
done

summary
