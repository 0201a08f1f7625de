#!/bin/bash
# The screen demo in a real terminal: box glyphs and the background at their
# cells, a bright background reaching the terminal, keys and a click decoded
# to both codings, the sound toggle, and a clean exit.
# Usage: screendemo_test.sh BUILD_DIR
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$(realpath "${1:?usage: screendemo_test.sh BUILD_DIR}")
demo=$(built_program "$build" tools/screendemo/screendemo screendemo/screendemo) || exit 1

# Without a terminal it says so and fails, leaving nothing behind.
errors=$(mktemp)
"$demo" </dev/null >/dev/null 2>"$errors"
status=$?
message=$(cat "$errors")
rm -f "$errors"
[ "$status" = 1 ] || fail "without a terminal screendemo exited with $status"
[ "$message" = "screendemo: standard input and output must be a terminal" ] ||
  fail "without a terminal screendemo said '$message'"

e2e_start "" "$demo"

# First screen: background, box styles, frame.
wait_for "Press any key for the message box"
expect_cell 2 1 "┼"
expect_cell 7 40 "┼"
expect_cell 3 25 "╔"   # box style 2: double lines
expect_cell 3 29 "═"
expect_cell 3 33 "╗"
expect_cell 4 25 "║"
expect_cell 6 25 "╚"
expect_cell 6 33 "╝"
expect_cell 3 14 "┌"   # style 1: single lines
expect_cell 15 5 "╔"   # the frame
esc=$'\e'
capture -e | grep -qE "${esc}\[(10[0-7]|48;5;(8|9|1[0-5]))m" ||
  fail "no bright background colour reached the terminal"

[ "$(tm display -p -t "$E2E_PANE" '#{mouse_any_flag}#{mouse_sgr_flag}')" = 11 ] ||
  fail "mouse reporting (any motion, SGR format) was not switched on"

send x
wait_for "This is a message box in mode 0."
wait_for "Press any key..."
send y
wait_for "Key echo"

expect_echo() { wait_for "$1"; }
send F1;   expect_echo "wait 15104  sign -59  F1"
send BTab; expect_echo "wait 3840  sign -15  S-Tab"
send Home; expect_echo "wait 18176  sign -71  Home"
send End;  expect_echo "wait 20224  sign -79  End"
send C-Left; expect_echo "wait 29440  sign -115  C-Left"
send_literal 'é'; expect_echo "wait 130  sign 130  é"
send_literal $'\e\e[A'; expect_echo "wait 38912  sign -152  A-Up"   # rxvt's Alt+Up
send_literal $'\e[25~'; expect_echo "wait 21504  sign -84  S-F1"   # the linux console's F13
# A terminal's colour report is swallowed whole, not typed as Alt+] and text.
send_literal $'\e]11;rgb:0000/0000/0000\a'; send z; expect_echo "wait 122  sign 122  z"
pane_lacks "wait 6912" || fail "a colour report reached the program as Alt+]"
pane_lacks "sign 98  b" || fail "a colour report reached the program as typed text"
send_literal $'\e[<0;10;5M\e[<0;10;5m'
expect_echo "wait 257  sign 0  click, buttons 1, row 5, col 10"

# A terminal smaller than 80x25 is drawn clipped, and keys still arrive.
tm resize-window -t e2e -x 60 -y 20
send F2; expect_echo "wait 15360  sign -60  F2"
tm resize-window -t e2e -x 80 -y 25
send F10; expect_echo "wait 17408  sign -68  F10"
wait_for "Esc ends"

# Alt+1 is handled inside the key wait: a notice, never an echo line.
send M-1
wait_for "Sound is now OFF"
send a   # ends the notice early
wait_gone "Sound is now OFF"
send M-1
wait_for "Sound is now ON"
send a
wait_gone "Sound is now ON"
pane_lacks "wait 30720" || fail "Alt+1 reached the program as a key"
pane_lacks "sign 97" || fail "the key that closed the notice was echoed"

send_esc "EXITED"
status=$(wait_exit)
[ "$status" = 0 ] || fail "screendemo exited with status $status"
wait_for "EXITED 0"
[ "$(tm display -p -t "$E2E_PANE" '#{alternate_on}')" = 0 ] || fail "the terminal was left on the alternate screen"
pane_lacks "Key echo" || fail "the demo's screen is still showing after the end"
[ "$(tm display -p -t "$E2E_PANE" '#{mouse_standard_flag}#{mouse_any_flag}#{mouse_sgr_flag}')" = 000 ] ||
  fail "mouse reporting was left on"

echo "ok: screendemo end-to-end in $(e2e_elapsed) s"
