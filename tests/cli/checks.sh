# The prelude of the end-to-end test scripts: each sources it first and takes its arguments through
# `given`. It makes a fresh working folder to run in (removed at the end), and gives the checks and
# their summary.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)  # the repository
origin=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
passes=0

# given PATH: a path the script was given, made absolute (the checks run in the working folder).
given() { (cd "$origin" && realpath -- "$1"); }

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name" >&2; failures=$((failures + 1)); fi
}
status_is() { [[ $1 == "$2" ]]; }
contains() { grep -qF -- "$2" <<<"$1"; }

# The counts of the checks; the script's exit status.
summary() {
  echo "$passes passed, $failures failed"
  [[ $failures -eq 0 ]]
}
