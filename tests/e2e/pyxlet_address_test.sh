#!/usr/bin/env bash
# pyxlet in a real terminal with a reply to an Internet address that the
# mail reader's address book knows only as "UUCP": the names are asked in
# the dialog and kept in PYXLET.INT; the next start with QV.MSG writes them
# into QV.ADR, removes the finished PYXLET.INT and keeps the book sorted.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

pyxlet_dirs "$build"
cleanup() { e2e_cleanup; rm -rf "$work"; }
# Ends one pane's server; the exit trap then has nothing left to stop.
end_pane() { e2e_cleanup; E2E_SOCKET=; E2E_TMP=; }
trap cleanup EXIT
printf '#!/bin/sh\nexit 0\n' > "$prog/edit.sh"
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\nStuffKeyboard=NO\r\nSortAddressBook=YES\r\n[NET]\r\nAskBefore=NO\r\n[END]\r\n' \
  "$prog/edit.sh" > "$prog/PYXLET.INI"

# A QV.ADR record: count byte, name NUL padded to 50, 21 bytes, address NUL
# padded to 60, the rest of the 768 bytes.
record() {
  printf "\\$(printf '%03o' "${#1}")"
  printf '%s' "$1"; head -c $((50 - ${#1})) /dev/zero
  printf 'QUORVEL-OWNED-BYTES!!'
  printf '%s' "$2"; head -c $((60 - ${#2})) /dev/zero
  head -c $((768 - 132)) /dev/zero | tr '\0' 'q'
}
{ record "Zed Zulu" "zed@x.org"; record "UUCP" "nora@x.org"; } > "$mail/QV.ADR"
{ record "UUCP" "nora@x.org"; record "Zed Zulu" "zed@x.org"; } > "$work/sorted"
{ record "Nora Body" "nora@x.org"; record "Zed Zulu" "zed@x.org"; } > "$work/named"
reply() {
  printf 'Hello!\r\n\r\nNB> A question.\r\n\r\n~TAGnet ~TOnora@x.org~SMail\r\n\r\nBye\r\n' > "$mail/QV.MSG"
}

# The first reply: the book is sorted at the start, the names are asked.
reply
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT  # e2e_start sets its own
wait_for "First Name"
wait_for "nora@x.org"
wait_for "[F3]-View Message"
send_literal 'Nora'; send Enter
send_literal 'Body'; send Enter
wait_for "O.K.?"
send Enter
[ "$(wait_exit)" = 0 ] || fail "the first reply did not end with 0"
end_pane
cmp -s "$mail/QV.ADR" "$work/sorted" || fail "QV.ADR is not the sorted book"
[ -e "$mail/QV-ADR.BAK" ] || fail "no QV-ADR.BAK after the sort"
[ "$(wc -c < "$prog/PYXLET.INT")" = 465 ] || fail "PYXLET.INT is not the header and one entry"
tail -c 155 "$prog/PYXLET.INT" | grep -q '^nora@x.org  *|Nora  *|Body  *|' || fail "the entry is not in PYXLET.INT"

# The next start with QV.MSG: the names go into QV.ADR, PYXLET.INT goes,
# and no question is asked (the scan finds the names in QV.ADR).
reply
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT
[ "$(wait_exit)" = 0 ] || fail "the second reply did not end with 0"
end_pane
cmp -s "$mail/QV.ADR" "$work/named" || fail "QV.ADR does not hold the names: $(od -c "$mail/QV.ADR" | head -3)"
[ ! -e "$prog/PYXLET.INT" ] || fail "the finished PYXLET.INT was not removed"
echo "pass"
