# Checks shared by the tests of the command-line programs. Sourced, not run; set `program` (the
# program under test) and `work` (a scratch folder) first, and end with `report_checks`.
failures=0
checks=0

check() {  # check DESCRIPTION COMMAND...
  local description=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    echo "FAILED: $description"
    failures=$((failures + 1))
  fi
}

# expect STATUS STDERR-PATTERN ARGUMENTS...: runs the program, compares exit status and standard
# error; standard output is left in $work/out
expect() {
  local status=$1 pattern=$2
  shift 2
  "$program" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "exit status $got, wanted $status: $(basename "$program") $*"
    cat "$work/err"
    return 1
  fi
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; then
    echo "standard error lacks '$pattern': $(basename "$program") $*"
    cat "$work/err"
    return 1
  fi
}

report_checks() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
