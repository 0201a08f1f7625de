#!/usr/bin/env bash
# A child that leaves the terminal's colours set and its text on the screen
# (an editor killed mid-screen, say): after pyxlet's normal end the shell
# goes on in the terminal's own colours on a cleared screen, not in the
# child's red on blue beside its text. $1 = build folder.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

pyxlet_dirs "$build"
printf '#!/bin/sh\nprintf '"'"'\\033[31;44mCHILD TEXT LEFT ON SCREEN\\n'"'"'\n' > "$prog/edit.sh"
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\n[NET]\r\nAskBefore=NO\r\n[END]\r\n' "$prog/edit.sh" \
  > "$prog/PYXLET.INI"
printf '~TAGnet ~TOJoe Bloggs~FJoe\r\nJB> The tosser ate my mail.\r\n' > "$mail/QV.MSG"

e2e_start "$mail" "$prog/pyxlet" QV.MSG
trap 'e2e_cleanup; rm -rf "$work"' EXIT
[ "$(wait_exit)" = 0 ] || fail "the reply did not end normally"
wait_for "EXITED 0"
pane_lacks "CHILD TEXT LEFT ON SCREEN" || fail "the child's text was left on the screen"
# The pane's own line after the end, with its attributes: none of the child's.
line=$(tm capture-pane -p -e -t "$E2E_PANE" | grep "EXITED 0")
[[ $line != *$'\e['* ]] || fail "the shell goes on in the child's attributes: $(printf '%q' "$line")"
echo "ok: the terminal's own colours and a cleared screen after a child that left red on blue, in $(e2e_elapsed) s"
