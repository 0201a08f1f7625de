#!/usr/bin/env bash
# A real full disk under a reply: the mail reader's directory is a tiny tmpfs
# of a private mount namespace with room for the reply and its safety copy
# but not for the rewritten reply. The rewrite fails, the "Disk full" box
# says so with the trace, the editor is still offered, and the cancel leaves
# the reply byte for byte as exported, PYXLET.CAN written, exit code 1 and no
# temporary file. A second disk has room for the rewritten reply but not for
# its UTF-8 form (EDITORCHARSET=UTF-8): the trap says so, its editor offer
# cannot convert either, says why and hands the reply over as it stands,
# and the run still ends in the restored export. $1 = build folder.
set -euo pipefail

inner_work=
if [[ ${1:-} == --inside ]]; then inner_work=$2; shift 2; fi
build=${1:?build folder}

inside() {
  local work=$1 page
  source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
  page=$(getconf PAGESIZE)
  local prog=$work/prog mail=$work/mail
  mkdir -p "$prog" "$mail"
  cp "$build/pyxlet/pyxlet" "$build/pyxlet/PYXLET.HLP" "$prog/"
  printf '#!/bin/sh\necho STAND-IN EDITOR; read answer\n' > "$prog/edit.sh"
  chmod +x "$prog/edit.sh"

  # settings LINES: PYXLET.INI with the stand-in editor, the extra [MAIN]
  # lines and a section [NET] that asks nothing.
  settings() {
    printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=%s\r\n%b[NET]\r\nAskBefore=NO\r\nHighAscii=YES\r\n[END]\r\n' \
      "$prog/edit.sh" "$1" > "$prog/PYXLET.INI"
  }
  # export LINE COPIES: ten pages of the quoted LINE and the template line
  # as the export; the mail directory a tmpfs with room for COPIES of it and
  # a little more, the export in it as QV.MSG; then pyxlet starts on it.
  export_on_small_disk() {
    local i pages
    {
      for i in $(seq 1 $((10 * page / 64))); do printf '%s\r\n' "$1"; done
      printf '~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SFull\r\n'
    } > "$work/export"
    pages=$((($(wc -c < "$work/export") + page - 1) / page))
    mount -t tmpfs -o size=$((($2 * pages + $2) * page)) tmpfs "$mail"
    cp "$work/export" "$mail/QV.MSG"
    e2e_start "$mail" "$prog/pyxlet" QV.MSG
  }
  # restored WHAT: exit code 1, the export back, the semaphore, nothing else.
  restored() {
    [ "$(wait_exit)" = 1 ] || fail "$1: the run did not end with 1"
    cmp -s "$mail/QV.MSG" "$work/export" || fail "$1: the reply is not the export"
    grep -q "IF EXIST PYXLET.CAN GOTO END" "$mail/PYXLET.CAN" || fail "$1: no semaphore"
    [[ $(ls -A "$mail" | tr '\n' ' ') == "PYXLET.CAN QV.MSG " ]] || fail "$1: left in the directory: $(ls -A "$mail")"
    e2e_cleanup
    E2E_SOCKET='' E2E_TMP=''  # done: the cleanup at the exit has nothing left to do
    umount -l "$mail"  # the pane may not have let go of it yet
  }

  # Room for the reply and PYXLET.ORG and a little more, not for a third copy.
  settings ""
  export_on_small_disk "JB> quoted line $(printf '%045d' 0)" 2
  wait_for "Disk full"
  wait_for "CopyMessage"
  send Enter
  wait_for "STAND-IN EDITOR"
  send Enter
  restored "full disk"
  echo "full disk: reply restored, semaphore written, nothing left behind"

  # Room for the rewritten reply too, not for its UTF-8 form: the lines are
  # of shade characters, three bytes each in UTF-8.
  settings "EditorCharset=UTF-8\r\n"
  export_on_small_disk "JB> $(printf '\260%.0s' $(seq 1 56))" 3
  wait_for "Disk full"
  wait_for "Shell2Editor"
  send Enter
  wait_for "QV.MSG could not be put into UTF-8 for the editor:"
  wait_for "The editor gets it as it is, in code page 437."
  send Enter
  wait_for "STAND-IN EDITOR"
  send Enter
  wait_for "Your edited reply could not be kept:"
  send Enter
  restored "full disk in UTF-8"
  echo "full disk in UTF-8: the editor got the reply as it was, reply restored, nothing left behind"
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
