#!/usr/bin/env bash
# pyxlet as the mail reader starts it, in a real terminal: a reply goes
# through a stand-in editor that talks to the user on the terminal, and a
# second reply is cancelled by creating PYXLET.CAN from inside the editor;
# ed, driven by typed keys, edits a reply in code page 437 and one handed
# over in UTF-8 (EDITORCHARSET=UTF-8).
# The reply's bytes are checked after each; without a terminal pyxlet
# refuses before it touches any file.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"
e2e_require ed

pyxlet_dirs "$build"
cleanup() { e2e_cleanup; rm -rf "$work"; }
trap cleanup EXIT

cat > "$prog/edit.sh" <<'SH'
#!/bin/sh
printf 'STAND-IN EDITOR on %s, press Enter\n' "$1"
read answer
printf 'My answer.\r\n' >> "$1"
[ -f CANCEL.ME ] && : > PYXLET.CAN
exit 0
SH
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\nStuffKeyboard=NO\r\n[NET]\r\nAskBefore=NO\r\n[END]\r\n' \
  "$prog/edit.sh" > "$prog/PYXLET.INI"
printf 'Hello Joe!\r\n\r\nJB> The tosser ate my mail.\r\n\r\n~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SMail\r\n\r\nBye\r\n' \
  > "$work/export"
expected=$work/expected
printf 'Hello Joe!\r\n\r\nJB> The tosser ate my mail.\r\n\r\n\r\nBye\r\nMy answer.\r\n' > "$expected"

# No terminal: refused, and nothing in the mail directory changes.
cp "$work/export" "$mail/QV.MSG"
set +e
(cd "$mail" && "$prog/pyxlet" QV.MSG </dev/null >/dev/null 2>"$work/err")
code=$?
set -e
[ "$code" = 1 ] || fail "without a terminal the exit code was $code"
grep -q "terminal" "$work/err" || fail "no word about the terminal on stderr"
[ "$(ls "$mail")" = "QV.MSG" ] || fail "files appeared without a terminal: $(ls "$mail")"

# (a) A normal reply.
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT  # e2e_start sets its own
wait_for "STAND-IN EDITOR on QV.MSG"
send Enter
[ "$(wait_exit)" = 0 ] || fail "a normal reply did not end with 0"
cmp -s "$mail/QV.MSG" "$expected" || fail "the reply is not the processed and edited one: $(od -c "$mail/QV.MSG" | head)"
for f in PYXLET.ORG QUORV.BAK PYXLET.CAN; do [ ! -e "$mail/$f" ] || fail "$f left behind"; done
e2e_cleanup

# (c) Cancelled from inside the editor.
cp "$work/export" "$mail/QV.MSG"
: > "$mail/CANCEL.ME"
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT  # e2e_start sets its own
wait_for "STAND-IN EDITOR on QV.MSG"
send Enter
[ "$(wait_exit)" = 1 ] || fail "a cancelled reply did not end with 1"
cmp -s "$mail/QV.MSG" "$work/export" || fail "the cancelled reply is not the export"
grep -q "IF EXIST PYXLET.CAN GOTO END" "$mail/PYXLET.CAN" || fail "PYXLET.CAN is not the semaphore text"
for f in PYXLET.ORG QUORV.BAK; do [ ! -e "$mail/$f" ] || fail "$f left behind"; done
rm -f "$mail/PYXLET.CAN" "$mail/CANCEL.ME"
e2e_cleanup

# (b) A real editor driven by keys as a person types them; the settings name
# it in capitals, as the configurator writes paths, and it is found on disk.
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=/USR/BIN/ED\r\n[NET]\r\nAskBefore=NO\r\n[END]\r\n' > "$prog/PYXLET.INI"
cp "$work/export" "$mail/QV.MSG"
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT
wait_for "$(wc -c < "$expected" | awk '{print $1 - 12}')"  # ed reports the bytes it read
send_literal 'a'; send Enter
send_literal 'Typed in ed.'; send Enter
send_literal '.'; send Enter
send_literal 'w'; send Enter
send_literal 'q'; send Enter
[ "$(wait_exit)" = 0 ] || fail "the reply with ed did not end with 0"
{ head -c -12 "$expected"; printf 'Typed in ed.\n'; } > "$work/expected-ed"
cmp -s "$mail/QV.MSG" "$work/expected-ed" || fail "the reply edited in ed is not as typed: $(od -c "$mail/QV.MSG" | tail -5)"
e2e_cleanup

# (d) EDITORCHARSET=UTF-8: ed shows the code page 437 letters and boxes as
# UTF-8, what is typed in UTF-8 comes back in code page 437, and the kludge
# line keeps its byte 1.
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=/usr/bin/ed\r\nEditorCharset=UTF-8\r\n[NET]\r\nAskBefore=NO\r\nHighAscii=YES\r\n[END]\r\n' \
  > "$prog/PYXLET.INI"
printf '\001MSGID: 2:250/7 1\r\nCaf\202 \260\r\n~TAGnet ~TOJoe\r\n' > "$mail/QV.MSG"
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT
wait_for "30"  # ed reports the bytes it read: 19 + 11 of "Café ░" in UTF-8
send_literal '2p'; send Enter
wait_for "Café ░"
send_literal 'a'; send Enter
send_literal 'Grüße ▒'; send Enter
send_literal '.'; send Enter
send_literal 'w'; send Enter
wait_for "42"  # written: 30 + "Grüße ▒" and its line end, 12 bytes in UTF-8
send_literal 'q'; send Enter
[ "$(wait_exit)" = 0 ] || fail "the UTF-8 reply with ed did not end with 0"
printf '\001MSGID: 2:250/7 1\r\nCaf\202 \260\r\nGr\201\341e \261\n' > "$work/expected-utf8"
cmp -s "$mail/QV.MSG" "$work/expected-utf8" || fail "the UTF-8 round trip gave: $(od -c "$mail/QV.MSG")"
e2e_cleanup

# A hang-up while a message box waits: the run is cancelled, the export restored.
printf '~TAGnet ~TOJoe~SRe: a>b\r\nJB> quoted\r\n' > "$work/export2"
cp "$work/export2" "$mail/QV.MSG"
e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap cleanup EXIT
wait_for "There is a '>' character in the Subject"
[ -e "$mail/PYXLET.ORG" ] || fail "no safety copy while the box waits"
tm kill-server
E2E_SOCKET=  # the server is gone; the cleanup has nothing to stop
semaphore_written() { [ -e "$mail/PYXLET.CAN" ] && [ ! -e "$mail/PYXLET.ORG" ]; }
poll_until 10 semaphore_written || fail "the hang-up did not cancel the reply"
cmp -s "$mail/QV.MSG" "$work/export2" || fail "after the hang-up the reply is not the export"
echo "pass"
