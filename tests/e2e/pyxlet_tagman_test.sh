#!/usr/bin/env bash
# pyxlet's tag line manager in a real terminal: after the stand-in editor
# the manager opens on a random page of a tag file of 25 lines; T, Home,
# Right and Left page through it, Down and Enter choose a line of the Top 10,
# which ends the reply. Then "/STEAL"
# with CURRENT.MSG: the box on *.TAG picks the tag file, the manager starts
# on the steal dialog with the quoted tag line, y adds it to the file.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

pyxlet_dirs "$build"
cleanup() { e2e_cleanup; rm -rf "$work"; }
trap cleanup EXIT

printf '#!/bin/sh\nexit 0\n' > "$prog/edit.sh"
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\nStuffKeyboard=NO\r\n[NET]\r\nAskBefore=NO\r\nAddTagLine=YES\r\nAutoTag=NO\r\nTagFile=SAYINGS.TAG\r\n[END]\r\n' \
  "$prog/edit.sh" > "$prog/PYXLET.INI"
for i in $(seq 1 25); do printf 'Saying number %02d\r\n' "$i"; done > "$prog/SAYINGS.TAG"
cp "$prog/SAYINGS.TAG" "$work/tags-before"
printf 'Hello Joe!\r\n\r\nJB> The tosser ate my mail.\r\nJB> .!. Stolen wisdom here\r\n\r\n~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SMail\r\n\r\nBye\r\n' \
  > "$work/export"

# (a) Paging with keys and a choice with Enter.
cp "$work/export" "$mail/QV.MSG"
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT  # e2e_start sets its own
# The manager opens on a random page. T shows the Top 10 (the file's first
# ten lines), Home the first page after them, Right the next, Left goes back.
wait_for "Random"
wait_for "Stolen wisdom here"  # the quoted tag line of the reply
page_is() {  # page_is FIRST LAST: the lines FIRST..LAST shown, their neighbours not
  local i
  for i in $(seq "$1" "$2"); do wait_for "$(printf 'Saying number %02d' "$i")"; done
  for i in $(($1 - 1)) $(($2 + 1)); do
    pane_shows "$(printf 'Saying number %02d' "$i")" && fail "line $i shown on the page of $1..$2"
  done
  return 0
}
send T
wait_for "Top 10"
page_is 1 10
send Home
wait_gone "Saying number 01"
page_is 11 20
send Right
wait_gone "Saying number 11"
page_is 21 25
send Left
wait_gone "Saying number 21"
page_is 11 20
send T
wait_for "Top 10"
page_is 1 10
send Down Down
send Enter
[ "$(wait_exit)" = 0 ] || fail "the reply with a tag line did not end with 0"
printf 'Hello Joe!\r\n\r\nJB> The tosser ate my mail.\r\nJB> .!. Stolen wisdom here\r\n\r\n\r\nBye\r\n.!. Saying number 03\r\n' \
  > "$work/expected"
cmp -s "$mail/QV.MSG" "$work/expected" || fail "the reply is not the one with the chosen line: $(od -c "$mail/QV.MSG" | tail -6)"
cmp -s "$prog/SAYINGS.TAG" "$work/tags-before" || fail "choosing a line changed the tag file"
e2e_cleanup

# (b) /STEAL: the quoted tag line of CURRENT.MSG goes into the chosen tag file.
printf 'Old saying\r\n' > "$prog/STOLEN.TAG"
printf 'old QV.MSG\r\n' > "$mail/QV.MSG"
cp "$work/export" "$mail/CURRENT.MSG"
e2e_start "$mail" "$prog/pyxlet" /STEAL
trap cleanup EXIT
wait_for "SAYINGS.TAG"
wait_for "STOLEN.TAG"
send Down  # from SAYINGS.TAG, the first, to STOLEN.TAG
send Enter
# The manager starts on the steal dialog with the quoted tag line; Enter takes it.
wait_for "Edit Tag Line"
wait_for "Stolen wisdom here"
wait_for "Old saying"
send Enter
wait_for "Add this tag line"
send_literal y
send_literal x  # ends the notice
wait_gone "Add this tag line"
send Escape
[ "$(wait_exit)" = 1 ] || fail "steal mode did not end through the cancel path"
printf 'Old saying\r\nStolen wisdom here\r\n' > "$work/expected-stolen"
cmp -s "$prog/STOLEN.TAG" "$work/expected-stolen" || fail "the tag file after the steal: $(od -c "$prog/STOLEN.TAG")"
cmp -s "$mail/QV.MSG" "$work/export" || fail "steal mode did not leave CURRENT.MSG as the reply"
[ -e "$mail/PYXLET.CAN" ] || fail "steal mode wrote no PYXLET.CAN"
[ ! -e "$mail/CURRENT.MSG" ] || fail "CURRENT.MSG left behind"
echo "pass ($(e2e_elapsed) s)"
