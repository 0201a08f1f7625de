#!/bin/bash
# A hang-up, a termination signal or a crash gives the terminal back: the
# alternate screen is left and mouse reporting is off, and the signal still
# ends the program. Ctrl+Z in a shell with job control gives the terminal
# back while stopped; fg takes it again and redraws the screen.
# Usage: terminal_restore_test.sh BUILD_DIR
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$(realpath "${1:?usage: terminal_restore_test.sh BUILD_DIR}")
demo=$(built_program "$build" tools/screendemo/screendemo screendemo/screendemo) || exit 1

for signal in TERM HUP SEGV; do
  e2e_start "" "$demo"
  wait_for "Press any key for the message box"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "no screendemo process in the pane"
  [ "$(tm display -p -t "$E2E_PANE" '#{alternate_on}#{mouse_any_flag}')" = 11 ] ||
    fail "the alternate screen or mouse reporting was not on to begin with"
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
  [ "$(tm display -p -t "$E2E_PANE" '#{mouse_standard_flag}#{mouse_any_flag}#{mouse_sgr_flag}')" = 000 ] ||
    fail "after SIG$signal mouse reporting was left on"
  e2e_cleanup
done

modes() { tm display -p -t "$E2E_PANE" '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}'; }

# Without job control (the pane's shell) a stop cannot take effect: the
# program gives the terminal back, takes it again at once and goes on.
e2e_start "" "$demo"
wait_for "Press any key for the message box"
kill -s TSTP "$(program_pid)"
send x
wait_for "This is a message box in mode 0."
[ "$(modes)" = 111 ] || fail "after a stop that could not stop, the screen modes were not taken again"
kill -s TERM "$(program_pid)"
[ "$(wait_exit)" = 143 ] || fail "the program did not end by the termination"
e2e_cleanup

e2e_start "" env PS1='shell> ' bash --norc --noprofile -i
wait_for "shell>"
send_literal "$(printf '%q' "$demo")"
send Enter
wait_for "Press any key for the message box"
send C-z
wait_for "Stopped"
[ "$(modes)" = 000 ] || fail "stopped, the terminal still had the alternate screen or mouse reporting"
send_literal "fg"
send Enter
wait_for "Press any key for the message box"
[ "$(modes)" = 111 ] || fail "after fg the alternate screen or mouse reporting was not back"
send x
wait_for "This is a message box in mode 0."
send y
wait_for "Key echo"
send C-c   # a key here, not an interrupt
wait_for "wait 3  sign 3"
send Escape
wait_gone "Key echo"
[ "$(modes)" = 000 ] || fail "after the end the alternate screen or mouse reporting was left on"
send_literal "exit"
send Enter
[ "$(wait_exit)" = 0 ] || fail "the shell did not end normally"
e2e_cleanup

echo "ok: terminal restored after SIGTERM, SIGHUP and SIGSEGV, and around Ctrl+Z and fg, in $(e2e_elapsed) s"
