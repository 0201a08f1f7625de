#!/usr/bin/env bash
# A real full disk under a reply: the mail reader's directory is a tiny tmpfs
# of a private mount namespace with room for the reply and its safety copy
# but not for the rewritten reply. The rewrite fails, the "Disk full" box
# says so with the trace, the editor is still offered, and the cancel leaves
# the reply byte for byte as exported, PYXLET.CAN written, exit code 1 and no
# temporary file. $1 = build folder.
set -euo pipefail

inner_work=
if [[ ${1:-} == --inside ]]; then inner_work=$2; shift 2; fi
build=${1:?build folder}

inside() {
  local work=$1 page pages
  source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
  page=$(getconf PAGESIZE)
  local prog=$work/prog mail=$work/mail
  mkdir -p "$prog" "$mail"
  cp "$build/pyxlet/pyxlet" "$build/pyxlet/PYXLET.HLP" "$prog/"
  printf '#!/bin/sh\necho STAND-IN EDITOR; read answer\n' > "$prog/edit.sh"
  chmod +x "$prog/edit.sh"
  printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\n[NET]\r\nAskBefore=NO\r\n[END]\r\n' "$prog/edit.sh" \
    > "$prog/PYXLET.INI"
  # Ten pages of quoted text and the template line.
  {
    for i in $(seq 1 $((10 * page / 64))); do printf 'JB> quoted line %045d\r\n' "$i"; done
    printf '~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SFull\r\n'
  } > "$work/export"
  pages=$((($(wc -c < "$work/export") + page - 1) / page))
  # Room for the reply and PYXLET.ORG and a little more, not for a third copy.
  mount -t tmpfs -o size=$(((2 * pages + 2) * page)) tmpfs "$mail"
  cp "$work/export" "$mail/QV.MSG"

  e2e_start "$mail" "$prog/pyxlet" QV.MSG
  wait_for "Disk full"
  wait_for "CopyMessage"
  send Enter
  wait_for "STAND-IN EDITOR"
  send Enter
  [ "$(wait_exit)" = 1 ] || fail "a reply on a full disk did not end with 1"
  cmp -s "$mail/QV.MSG" "$work/export" || fail "the reply is not the export after the full disk"
  grep -q "IF EXIST PYXLET.CAN GOTO END" "$mail/PYXLET.CAN" || fail "no semaphore after the full disk"
  [[ $(ls -A "$mail" | tr '\n' ' ') == "PYXLET.CAN QV.MSG " ]] || fail "left in the full directory: $(ls -A "$mail")"
  echo "full disk: reply restored, semaphore written, nothing left behind"
}

if [[ -n $inner_work ]]; then
  inside "$inner_work"
  exit 0
fi

[[ -x $build/pyxlet/pyxlet ]] || { echo "FAIL: no pyxlet in $build" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/require.sh"
e2e_require tmux
e2e_mount_namespace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${namespace[@]}" bash "$0" --inside "$work" "$build"
echo "pyxlet disk-full test passed"
