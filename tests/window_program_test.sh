#!/usr/bin/env bash
# The window program's command line as a shell sees it, with no display to
# open a window on: each case is the exit status, standard error as a whole,
# and the environment and arguments.
# Usage: window_program_test.sh PROGRAM
set -uo pipefail
program=$1
failed=0
try_help="Try 'tallyvane --help' for more information."
no_display="tallyvane: no display to open the window on; for a count in a shell use tallyvane-count"

# check STATUS STDERR [NAME=VALUE ...] [ARGUMENT ...]
check() {
  local status=$1 expected=$2
  shift 2
  local errors got
  errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TALLYVANE_TEST=1 "$@" 2>&1 >/dev/null)
  got=$?
  if [[ $got != "$status" || $errors != "$expected" ]]; then
    printf 'FAIL: %s\n  status %s, expected %s\n  stderr: %s\n  expected: %s\n' "$*" "$got" "$status" "$errors" \
      "$expected" >&2
    failed=1
  fi
}

check 1 "$no_display" "$program" book.txt
check 1 "$no_display" "$program"
check 1 "$no_display" QT_QPA_PLATFORM=xcb "$program" book.txt
check 1 "$no_display" QT_QPA_PLATFORM='wayland;xcb' "$program"
check 1 "$no_display" "$program" -platform xcb book.txt
check 1 "$no_display" DISPLAY= "$program" book.txt
# A lone "-" and whatever follows "--" are files.
check 1 "$no_display" "$program" -
check 1 "$no_display" "$program" -- --bogus
check 1 "tallyvane: the window counts one text: only 'a.txt' is counted, not the files after it
$no_display" "$program" a.txt b.txt
check 2 "tallyvane: unrecognized option '--bogus'
$try_help" "$program" --bogus
check 2 "tallyvane: unrecognized option '--bogus'
$try_help" "$program" book.txt --bogus --help
check 2 "tallyvane: unrecognized option '-bogus'
$try_help" "$program" -bogus
check 2 "tallyvane: invalid option -- 'x'
$try_help" "$program" -x
check 2 "tallyvane: option '-platform' requires an argument
$try_help" "$program" -platform
check 0 "" "$program" --help --bogus
check 0 "" "$program" -V
exit $failed
