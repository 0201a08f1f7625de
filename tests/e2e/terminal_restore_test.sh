#!/bin/bash
# A hang-up, a termination signal or a crash gives the terminal back: the
# alternate screen is left and mouse reporting is off, and the signal still
# ends the program. Usage: terminal_restore_test.sh BUILD_DIR
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$(realpath "${1:?usage: terminal_restore_test.sh BUILD_DIR}")
demo=$(built_program "$build" tools/screendemo/screendemo screendemo/screendemo) || exit 1

for signal in TERM HUP SEGV; do
  e2e_start "" "$demo"
  wait_for "Press any key for the message box"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "no screendemo process in the pane"
  kill -s "$signal" "$pid"
  status=$(wait_exit)
  expected=$((128 + $(kill -l "$signal")))
  if [ "$signal" = SEGV ]; then
    # A sanitizer build reports the fault and exits on its own terms.
    [ "$status" != 0 ] || fail "after SIGSEGV the status was 0"
  else
    [ "$status" = "$expected" ] || fail "after SIG$signal the status was $status, expected $expected"
  fi
  wait_for "EXITED $status"
  [ "$(tm display -p -t "$E2E_PANE" '#{alternate_on}')" = 0 ] ||
    fail "after SIG$signal the terminal was left on the alternate screen"
  [ "$(tm display -p -t "$E2E_PANE" '#{mouse_standard_flag}#{mouse_sgr_flag}')" = 00 ] ||
    fail "after SIG$signal mouse reporting was left on"
  e2e_cleanup
done

echo "ok: terminal restored after SIGTERM, SIGHUP and SIGSEGV in $(e2e_elapsed) s"
