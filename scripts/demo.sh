#!/usr/bin/env bash
# The README demo.
#
#   bash scripts/demo.sh            # PYXLET on a reply, in your editor
#   bash scripts/demo.sh harvelt    # HARVELT on a generated mail host
#
# pyxlet: builds it, writes a mail reader's directory into demo-out/pyxlet/
# (an exported reply QV.MSG with kludges, quotes, a template line, tear and
# origin lines; PYXLET.INI with a section, a tag file and a signature beside
# the program), runs pyxlet on the reply with $VISUAL, $EDITOR, nano or vi,
# and shows what changed. Without a terminal (CI, a pipe) a stand-in editor
# adds a line instead, and pyxlet runs on a pseudo-terminal of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# A CP437 file with CR LF line ends as UTF-8 text, kludge bytes shown as "^A".
show437() { iconv -f CP437 -t UTF-8 "$1" | tr -d '\r' | sed 's/\x01/^A/g'; }

harvelt_demo() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target harvelt harvelt-demo

  local out=demo-out/harvelt
  rm -rf "$out"
  build/tools/harvelt-demo/harvelt-demo demo "$out"
  # HARVELT.CFG and EXCLUDE.TXT are looked up beside the program itself.
  cp build/harvelt/harvelt "$out/prog/"

  echo
  local status=0
  "$out/prog/harvelt" "$out/host" "$out/NEWTAGS.TAG" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "demo: harvelt ended with exit status $status" >&2
    exit "$status"
  fi
  echo
  echo "== $out/NEWTAGS.TAG =="
  show437 "$out/NEWTAGS.TAG"
  echo
  echo "Skipped on purpose: the NETMAIL area (NOSCAN in QV.BBS), FOR_SALE (NOSCAN in"
  echo "HARVELT.CFG), a deleted JAM message, quoted tag lines, repeats that differ only in"
  echo "case or periods, and the tag lines that $out/prog/EXCLUDE.TXT rules out."
}

# The editor a user of this machine expects.
user_editor() {
  local e
  for e in "${VISUAL:-}" "${EDITOR:-}"; do
    [ -n "$e" ] && { echo "$e"; return; }
  done
  if command -v nano >/dev/null 2>&1; then echo nano; else echo vi; fi
}

pyxlet_demo() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target pyxlet pyxlet_help

  local out=$PWD/demo-out/pyxlet
  rm -rf "$out"
  mkdir -p "$out/prog" "$out/mail"
  cp build/pyxlet/pyxlet build/pyxlet/PYXLET.HLP "$out/prog/"

  local interactive=yes editor
  [ -t 0 ] && [ -t 1 ] || interactive=no
  bash scripts/pyxlet-demo-data.sh "$out/prog" "$out/mail" "$out/EXPORTED.MSG" \
    "$([ "$interactive" = yes ] && echo screens || echo quiet)"
  if [ "$interactive" = yes ]; then
    editor=$(user_editor)
    # A program name or a command with words of its own: PYXLET.INI takes the
    # program in Editor= and the rest in EditorParam=.
    local program=${editor%% *} params=
    [ "$program" = "$editor" ] || params=${editor#* }
    printf 'Editor=%s\r\nEditorParam=%s\r\n' "$program" "$params" > "$out/prog/editor.ini"
  else
    editor="$out/prog/stand-in-editor.sh"
    # What a person might type: a line of text with an accented letter, in
    # the editor's character set (UTF-8), at the end of the reply.
    printf '#!/bin/sh\nprintf "Try the password of the new uplink: gr\\303\\274n.\\r\\n" >> "$1"\n' > "$editor"
    chmod +x "$editor"
    printf 'Editor=%s\r\nEditorParam=\r\nEditorCharset=UTF-8\r\n' "$editor" > "$out/prog/editor.ini"
  fi
  # The editor lines go into the general block, after [MAIN].
  sed -i "/^\[MAIN\]/r $out/prog/editor.ini" "$out/prog/PYXLET.INI"
  rm "$out/prog/editor.ini"

  echo
  echo "== demo mail reader directory: $out/mail"
  echo "   exported reply QV.MSG; PYXLET.INI, NET.TAG and SIGNATURE.TXT in $out/prog"
  local status=0
  if [ "$interactive" = yes ]; then
    echo "   pyxlet QV.MSG first asks whether to reformat the reply (Enter: Yes), then"
    echo "   starts $editor on it: change it, save and quit. The quote statistics"
    echo "   wait for a key."
    echo "   (Create PYXLET.CAN from inside the editor to cancel; the export comes back.)"
    read -r -p "   Press Enter to start. " _ || true
    (cd "$out/mail" && "$out/prog/pyxlet" QV.MSG) || status=$?
  else
    echo "   no terminal here: a stand-in editor adds a line, and pyxlet runs on a"
    echo "   pseudo-terminal of its own (script -qec)."
    local cmd
    cmd="cd $(printf %q "$out/mail") && TERM=xterm-256color $(printf %q "$out/prog/pyxlet") QV.MSG"
    script -qec "$cmd" /dev/null </dev/null >"$out/terminal.log" 2>&1 || status=$?
  fi
  echo
  echo "== pyxlet ended with exit code $status"
  echo "== what changed (the export against the reply as it is now, CP437 shown as UTF-8)"
  diff -u --label "exported QV.MSG" --label "final QV.MSG" \
    <(show437 "$out/EXPORTED.MSG") <(show437 "$out/mail/QV.MSG") || true
  if [ -f "$out/mail/PYXLET.CAN" ]; then
    echo "== cancelled: PYXLET.CAN tells the mail reader to drop the reply"
  fi
  if [ -f "$out/prog/PYXLET.LOG" ]; then
    echo "== the mail log, $out/prog/PYXLET.LOG"
    show437 "$out/prog/PYXLET.LOG"
  fi
  echo "== files left in the mail directory: $(ls "$out/mail" | tr '\n' ' ')"
  # Nobody watched the stand-in run: anything but a normal end is a fault.
  [ "$interactive" = yes ] || [ "$status" = 0 ] || exit "$status"
}

case "${1:-pyxlet}" in
  pyxlet) pyxlet_demo ;;
  harvelt) harvelt_demo ;;
  *) echo "usage: bash scripts/demo.sh [pyxlet|harvelt]" >&2; exit 2 ;;
esac
