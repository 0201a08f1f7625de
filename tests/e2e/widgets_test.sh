#!/bin/bash
# The line editor and the text browser in a real terminal, through the widget
# demo: the first-key rule, overwrite mode, the column display with "N/L",
# the ending key, a paste kept whole; then paging, End, Home, sideways
# scrolling and tabs in a file of CR LF lines larger than the read window.
# Usage: widgets_test.sh BUILD_DIR
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build=$(realpath "${1:?usage: widgets_test.sh BUILD_DIR}")
demo=$build/tools/widgetdemo/widgetdemo
[ -x "$demo" ] || fail "widgetdemo is not built under $build"

# --- line editor -----------------------------------------------------------
# Each key waits for its effect before the next one goes, to check every step.
e2e_start "" "$demo" line Hello
wait_for "Text: Hello"
wait_for "[4]"
send End;            wait_for "[9]"
send_literal "/";    wait_for "[10]"
send_literal "N";    wait_for "[N/L]"
send_literal "x";    wait_for "Text: Hello/Nx"
wait_for "[5]"
send Home;           wait_for "[4]"
# Ins (overwrite from here on) changes only the cursor shape; the Right
# typed right after it shows that both were taken.
send IC
send Right;          wait_for "[5]"
send Left;           wait_for "[4]"
send_literal "J";    wait_for "Text: Jello/Nx"
send Enter
wait_for "text [Jello/Nx]"
wait_for "key <Enter> (13)"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo line exited with $status"

# Typing first replaces the text; Esc brings back what came in.
e2e_cleanup
e2e_start "" "$demo" line Hello
wait_for "Text: Hello"
send_literal "Z";    wait_for "Text: Z"; wait_gone "Hello"
send Escape
wait_for "text [Hello]"
wait_for "key <Esc> (27)"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo line (Esc) exited with $status"

# A paste arrives as fast as the terminal delivers it: all of it is kept.
e2e_cleanup
e2e_start "" "$demo" line Hello
wait_for "Text: Hello"
send_literal "A pasted tag line: every character of it arrives."
send Enter
wait_for "text [A pasted tag line: every character of it arrives.]"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo line (paste) exited with $status"

# --- text browser ----------------------------------------------------------
e2e_cleanup
work=$(mktemp -d)
for i in $(seq 1 3000); do
  printf 'Line %05d of the browse test, long enough to fill the window faster\r\n' "$i"
done > "$work/BIG.TXT"
printf 'abc\tdef\r\n' >> "$work/BIG.TXT"
[ "$(stat -c %s "$work/BIG.TXT")" -gt 100000 ] || fail "the test file is too small"

e2e_start "$work" "$demo" browse BIG.TXT
trap 'e2e_cleanup; rm -rf "$work"' EXIT
wait_for " BIG.TXT"
wait_for "Line 00024"
pane_lacks "Line 00025" || fail "more than 24 text rows under the title"
send PageDown;  wait_for "Line 00048"; wait_gone "Line 00024"
send Down;      wait_for "Line 00049"; wait_gone "Line 00025 "
send End;       wait_for "abc     def"   # a tab after three characters: column 9
wait_for "Line 03000"
pane_lacks "Line 02977" || fail "End did not show the last page"
send Up;        wait_for "Line 02977"
send Home;      wait_for "Line 00001"
send Right Right Right Right Right
wait_for "00001 of the browse test"
pane_lacks "Line 00001" || fail "Right did not scroll sideways"
send Home;      wait_for "Line 00001 of"
send Escape
wait_for "browse ended"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo browse exited with $status"

# A file that cannot be opened: a notice, no crash.
e2e_cleanup
e2e_start "$work" "$demo" browse MISSING.TXT
trap 'e2e_cleanup; rm -rf "$work"' EXIT
wait_for "The file cannot be opened:"
send_literal "q"
wait_for "browse ended with error 53"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo browse of a missing file exited with $status"

# --- directory box ---------------------------------------------------------
# A file name in UTF-8 shows as its glyphs in the box and in the chosen path.
e2e_cleanup
names=$(mktemp -d)
: > "$names/$(printf 'caf\xc3\xa9.txt')"
e2e_start "" "$demo" dir "*.TXT" "$names"
trap 'e2e_cleanup; rm -rf "$work" "$names"' EXIT
wait_for "Quick search"
wait_for "café.txt"
send Enter
wait_for "chosen [$names/café.txt]"
send_literal "q"
status=$(wait_exit)
[ "$status" = 0 ] || fail "widgetdemo dir exited with $status"

echo "ok: widgets end-to-end in $(e2e_elapsed) s"
