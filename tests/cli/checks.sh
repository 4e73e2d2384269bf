# What the end-to-end test scripts share; each sources it after reading its arguments. It makes a
# fresh working folder to run in (removed at the end), and gives the checks and their summary.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
passes=0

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
