#!/usr/bin/env bash
# pyxlet re-wraps a FidoNet reply in a real terminal (ASKBEFORE=NO,
# REFORMAT=YES): the stand-in editor shows a joined line of the reply it was
# handed, and after the run the reply's bytes equal the expected file
# (the same fixture as the pipeline test: kludges, SEEN-BY/PATH, a table
# between markers, a quoted PGP-signed block, a double-line box, shark teeth
# from two quoters, a tag line, one line that PYXLET.REM removes).
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

data=$(cd "$(dirname "$0")/../../pyxlet/tests/data" && pwd)
pyxlet_dirs "$build"
cleanup() { e2e_cleanup; rm -rf "$work"; }
trap cleanup EXIT
cp "$data/PYXLET.REM" "$prog/"

cat > "$prog/edit.sh" <<'SH'
#!/bin/sh
grep -a 'firmware van vorige' "$1"
printf 'STAND-IN EDITOR on %s, press Enter\n' "$1"
read answer
exit 0
SH
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Piet Klaassen\r\nEditor=%s\r\nStuffKeyboard=NO\r\n[FIDO]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n[END]\r\n' \
  "$prog/edit.sh" > "$prog/PYXLET.INI"
cp "$data/fidonet_reply.msg" "$mail/QV.MSG"

e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT  # e2e_start sets its own
wait_for "STAND-IN EDITOR on QV.MSG"
pane_shows "JV> firmware van vorige week maakt de verbinding soms traag als er veel" ||
  fail "the editor was not handed the re-wrapped reply"
send Enter
[ "$(wait_exit)" = 0 ] || fail "the reformatted reply did not end with 0"
cmp -s "$mail/QV.MSG" "$data/fidonet_reply.expected" ||
  fail "the reply is not the expected one: $(diff <(od -c "$mail/QV.MSG") <(od -c "$data/fidonet_reply.expected") | head -20)"
for f in PYXLET.ORG QUORV.BAK PYXLET.CAN; do [ ! -e "$mail/$f" ] || fail "$f left behind"; done
[ -z "$(ls -A "$mail" | grep -v '^QV.MSG$')" ] || fail "files left behind: $(ls -A "$mail")"
echo "pass $(e2e_elapsed)s"
