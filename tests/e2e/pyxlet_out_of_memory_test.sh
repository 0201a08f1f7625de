#!/usr/bin/env bash
# Memory that runs out for real: with the address space held to 60 000 KiB,
# re-wrapping a reply of 27 MB cannot get its memory. The error trap says
# "Out of Memory" with the trace, the editor is still offered, and the
# cancel puts the export back, writes PYXLET.CAN and runs the program after;
# exit code 1 and no work file left. $1 = build folder.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib.sh"

pyxlet_dirs "$build"
printf '#!/bin/sh\necho STAND-IN EDITOR; read answer\n' > "$prog/edit.sh"
chmod +x "$prog/edit.sh"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\nRunAfterPyxlet=touch %s\r\n[NET]\r\nAskBefore=NO\r\nReformat=YES\r\n[END]\r\n' \
  "$prog/edit.sh" "$work/after.ran" > "$prog/PYXLET.INI"
awk 'BEGIN {
  printf "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SBig\r\n"
  for (i = 0; size < 27000000; i++) {
    line = sprintf("JB> quoted line %d of a long reply that goes on and on and on\r\n", i)
    printf "%s", line
    size += length(line)
  }
}' > "$work/export"
cp "$work/export" "$mail/QV.MSG"

e2e_start "$mail" bash -c 'ulimit -v 60000 && exec "$0" QV.MSG' "$prog/pyxlet"
trap 'e2e_cleanup; rm -rf "$work"' EXIT
wait_for "Out of Memory" 30
wait_for "Reform1"
send Enter
wait_for "STAND-IN EDITOR"
send Enter
[ "$(wait_exit 30)" = 1 ] || fail "the run out of memory did not end with 1"
cmp -s "$mail/QV.MSG" "$work/export" || fail "the reply is not the export after running out of memory"
grep -q "IF EXIST PYXLET.CAN GOTO END" "$mail/PYXLET.CAN" || fail "no semaphore after running out of memory"
[ -e "$work/after.ran" ] || fail "the program after did not run"
[[ $(ls -A "$mail" | tr '\n' ' ') == "PYXLET.CAN QV.MSG " ]] || fail "left in the mail directory: $(ls -A "$mail")"
echo "ok: out of memory went through the error trap to the cancel, in $(e2e_elapsed) s"
