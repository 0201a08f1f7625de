#!/usr/bin/env bash
# pyx-conf in a real terminal: (a) a whole configuration typed key by key as
# a person would, each key sent once the screen has shown the effect of the
# one before; (b) a hang-up while a question waits puts QV.CFG and
# PYXLET.INI back and leaves no backup; (c) runs killed with SIGKILL after a
# random number of keys: QV.CFG and PYXLET.INI are each either as before the
# run or as a complete run leaves them, never anything between.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

[ -x "$build/pyxconf/pyx-conf" ] || fail "no pyx-conf in $build"
work=$(mktemp -d); [ -n "${KEEP:-}" ] && echo "work: $work"
cleanup() { e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$work"; }
trap cleanup EXIT

# The fixture: pyxlet and its files in prog/ (the start directory), QV.CFG in
# quorvel/ beside it (found as the default QUORVEL/QV.CFG), an editor in bin/.
fixture() {
  rm -rf "$work/inst"
  mkdir -p "$work/inst/prog" "$work/inst/quorvel" "$work/inst/bin"
  cp "$build/pyxconf/pyx-conf" "$work/inst/prog/"
  printf '#!/bin/sh\n' > "$work/inst/prog/pyxlet"
  chmod +x "$work/inst/prog/pyxlet"
  printf 'a tag\r\n' > "$work/inst/prog/PYXLET.TAG"
  : > "$work/inst/prog/PYXLET.DAT"
  : > "$work/inst/prog/PYXLET.SIG"
  printf '#!/bin/sh\n' > "$work/inst/bin/ed"
  chmod +x "$work/inst/bin/ed"
  printf 'Name Joe Bloggs\r\nAddress 2:280/1\r\nEditor vi\r\nMsgStart Have a nice day\r\nNoSound\r\n' \
    > "$work/inst/quorvel/QV.CFG"
  printf 'ShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\nShiftF12 pyxlet /LOG\r\n' \
    >> "$work/inst/quorvel/QV.CFG"
  printf '[MAIN]\r\nYourTown=Utrecht\r\nMsgEditor=%s\r\nRightMargin=70\r\nColor=NO\r\n[ENGLISH]\r\nSignature=NO\r\n[END]\r\n' \
    "$work/inst/bin/ed" > "$work/inst/prog/PYXLET.INI"
  cp "$work/inst/quorvel/QV.CFG" "$work/before.cfg"
  cp "$work/inst/prog/PYXLET.INI" "$work/before.ini"
}

screen_differs() { [ "$(capture)" != "$1" ]; }

# One key (a tmux key name, or "=TEXT" typed literally), then the wait until
# the screen shows its effect; "?TEXT" waits until the screen shows TEXT.
press() {
  local before
  case $1 in
    \?*) wait_for "${1#\?}"; return ;;
  esac
  before=$(capture)
  case $1 in
    =*) send_literal "${1#=}" ;;
    *) send "$1" ;;
  esac
  poll_until "$E2E_TIMEOUT" screen_differs "$before" || fail "no change on the screen after '$1'"
}

# The whole configuration: the welcome pages, both defaults, the end of the
# QV.CFG reading, the questions (a new town typed over the old one, the
# rest as preset, the re-wrap style last), the section editor saved with
# F10, the cancel script's box, the closing page, and Esc in the view of
# the new PYXLET.INI.
keys=(x x Enter Enter "?All data in your QV.CFG have been read." x
      Enter =Amersfoort Enter Enter Enter Enter
      Enter Enter Enter Enter Enter Enter Escape Enter
      Enter Enter Enter x Enter Enter Enter Enter Enter
      Enter Enter x Enter Enter Enter Enter Enter F10 x x)

start_conf() {
  e2e_start "$work/inst/prog" "$work/inst/prog/pyx-conf"
  trap cleanup EXIT
  wait_for "Welcome to the Pyxlet Configuration Program"
}

# (a) A whole configuration.
fixture
start_conf
for k in "${keys[@]}"; do press "$k"; done
wait_for "[MAIN]"
send Escape
[ "$(wait_exit)" = 0 ] || fail "a complete configuration did not end with 0"
inst=$work/inst
grep -q "^Editor $inst/prog/pyxlet @File" "$inst/quorvel/QV.CFG" || fail "QV.CFG has no Editor line for pyxlet: $(cat "$inst/quorvel/QV.CFG")"
grep -q "^MsgStart ~TAG.* @CRHave a nice day"$'\r'"$" "$inst/quorvel/QV.CFG" || fail "the template was not patched"
grep -qa "^YourTown=Amersfoort *"$'\r'"$" "$inst/prog/PYXLET.INI" || fail "the typed town is not in PYXLET.INI"
grep -qa "^YourName=Joe Bloggs" "$inst/prog/PYXLET.INI" || fail "the name from QV.CFG is not in PYXLET.INI"
grep -qa "^MsgEditor=$inst/bin/ed" "$inst/prog/PYXLET.INI" || fail "the old editor is not kept"
[ "$(grep -ac '^\[END\]'$'\r''$' "$inst/prog/PYXLET.INI")" = 1 ] || fail "PYXLET.INI has no [END] block"
[ "$(tail -c 2 "$inst/prog/PYXLET.INI" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "PYXLET.INI does not end in CR LF"
cmp -s "$inst/quorvel/CFG-BAK.000" "$work/before.cfg" || fail "CFG-BAK.000 is not the old QV.CFG"
cmp -s "$inst/prog/INI-BAK.000" "$work/before.ini" || fail "INI-BAK.000 is not the old PYXLET.INI"
[ -x "$inst/quorvel/c" ] || fail "no cancel script"
cp "$inst/quorvel/QV.CFG" "$work/after.cfg"
cp "$inst/prog/PYXLET.INI" "$work/after.ini"
e2e_cleanup

# (b) A hang-up while the first question waits.
fixture
start_conf
for k in "${keys[@]:0:6}"; do press "$k"; done
wait_for "Enter your FIDO name, please"
kill -HUP "$(program_pid)"
[ "$(wait_exit)" = 1 ] || fail "a hang-up did not end with 1"
cmp -s "$inst/quorvel/QV.CFG" "$work/before.cfg" || fail "after a hang-up QV.CFG is not as before"
cmp -s "$inst/prog/PYXLET.INI" "$work/before.ini" || fail "after a hang-up PYXLET.INI is not as before"
[ "$(ls "$inst/quorvel")" = "QV.CFG" ] || fail "after a hang-up left in quorvel/: $(ls "$inst/quorvel")"
[ "$(ls "$inst/prog" | tr '\n' ' ')" = "PYXLET.DAT PYXLET.INI PYXLET.SIG PYXLET.TAG pyx-conf pyxlet " ] ||
  fail "after a hang-up left in prog/: $(ls "$inst/prog")"
e2e_cleanup

# (c) Killed after a random number of keys, at a random moment of the last one.
either() { cmp -s "$1" "$2" || cmp -s "$1" "$3"; }
for round in 1 2 3 4 5 6 7 8; do
  fixture
  start_conf
  stop=$((RANDOM % (${#keys[@]} + 1)))
  for ((i = 0; i < stop; i++)); do press "${keys[$i]}"; done
  if [ "$stop" -lt "${#keys[@]}" ]; then
    case ${keys[$stop]} in
      \?*) ;;
      =*) send_literal "${keys[$stop]#=}" ;;
      *) send "${keys[$stop]}" ;;
    esac
  fi
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$(program_pid)"
  wait_exit >/dev/null
  either "$inst/quorvel/QV.CFG" "$work/before.cfg" "$work/after.cfg" ||
    fail "round $round (killed after $stop keys): QV.CFG is neither as before nor complete"
  either "$inst/prog/PYXLET.INI" "$work/before.ini" "$work/after.ini" ||
    fail "round $round (killed after $stop keys): PYXLET.INI is neither as before nor complete"
  e2e_cleanup
done
E2E_SOCKET=  # the server is gone; the cleanup has nothing to stop
echo "pyx-conf configure: ok ($(e2e_elapsed) s)"
