#!/usr/bin/env bash
# The README demo.
#
#   bash scripts/demo.sh            # PYXLET on a reply, in your editor
#   bash scripts/demo.sh harvelt    # HARVELT on a generated mail host
#
# pyxlet: builds it, writes a mail reader's directory into demo-out/pyxlet/
# (an exported reply QV.MSG with kludges, a template line, a greeting
# directive, shark-teeth quotes of two people and a table; PYXLET.INI with a
# section, a tag file, a greeting file and a signature beside the program),
# runs pyxlet on the reply with $VISUAL, $EDITOR, nano or vi, and shows what
# changed. Without a terminal (CI, a pipe) pyxlet runs on a pseudo-terminal
# of its own, a stand-in editor adds a line, and the demo presses the keys.
#
# PYX_DEMO_BUILD=DIR takes the programs from that build tree as they are
# (nothing is built); PYX_DEMO_OUT=DIR writes the pyxlet demo there.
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

# Waits until FILE exists (a step of the run has been reached), at most 60 s.
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  echo "demo: gave up waiting for $1" >&2
  return 1
}

# Waits until the terminal output FILE has shown TEXT N times (a screen has
# been drawn), at most 60 s.
wait_for_text() {
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(grep -ao -- "$2" "$1" 2>/dev/null | wc -l)" -ge "${3:-1}" ] && return 0
    sleep 0.1
  done
  echo "demo: the screen never showed '$2' (see $1)" >&2
  return 1
}

# The stand-in editor: what a person might type, a line of text with an
# accented letter in the editor's character set (UTF-8), at the end of the
# reply; the file FLAG tells the demo that the editor has run.
write_stand_in_editor() {
  local file=$1 flag=$2
  {
    echo '#!/bin/sh'
    echo "printf 'Try the password of the new uplink: gr\\303\\274n.\\r\\n' >> \"\$1\""
    echo ": > $(printf %q "$flag")"
  } > "$file"
  chmod +x "$file"
}

pyxlet_demo() {
  local build=${PYX_DEMO_BUILD:-build}
  if [ -z "${PYX_DEMO_BUILD:-}" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target pyxlet pyxlet_help
  fi

  local out=${PYX_DEMO_OUT:-demo-out/pyxlet}
  rm -rf "$out"
  mkdir -p "$out/prog" "$out/mail"
  out=$(cd "$out" && pwd)
  cp "$build/pyxlet/pyxlet" "$build/pyxlet/PYXLET.HLP" "$out/prog/"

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
    write_stand_in_editor "$editor" "$out/edited"
    printf 'Editor=%s\r\nEditorParam=\r\nEditorCharset=UTF-8\r\n' "$editor" > "$out/prog/editor.ini"
  fi
  # The editor lines go into the general block, after [MAIN].
  sed -i "/^\[MAIN\]/r $out/prog/editor.ini" "$out/prog/PYXLET.INI"
  rm "$out/prog/editor.ini"

  echo
  echo "== demo mail reader directory: $out/mail"
  echo "   exported reply QV.MSG; PYXLET.INI, NET.TAG, HELLO.TXT and SIGNATURE.TXT"
  echo "   in $out/prog"
  local status=0
  if [ "$interactive" = yes ]; then
    echo "   pyxlet QV.MSG asks whether to reformat the reply (Enter: Yes) and shows"
    echo "   a greeting from HELLO.TXT (Enter takes it, the cursor keys browse), then"
    echo "   starts $editor on the reply: change it, save and quit."
    echo "   The tag line manager follows: Up/Down and Enter use a tag line, Tab"
    echo "   shows another random page, Esc adds none. The quote statistics stay"
    echo "   for 3 seconds (a key ends them sooner)."
    echo "   (C in the prompt or the manager cancels; the export comes back.)"
    read -r -p "   Press Enter to start. " _ || true
    (cd "$out/mail" && "$out/prog/pyxlet" QV.MSG) || status=$?
  else
    echo "   no terminal here: pyxlet runs on a pseudo-terminal of its own"
    echo "   (script -qec), a stand-in editor adds a line, and the demo presses"
    echo "   Enter for the greeting and in the tag line manager."
    local cmd log=$out/terminal.log
    cmd="cd $(printf %q "$out/mail") && TERM=xterm-256color $(printf %q "$out/prog/pyxlet") QV.MSG"
    cmd+="; echo \$? > $(printf %q "$out/status")"
    : > "$log"
    # Each key goes only once its screen is up: a key typed before pyxlet
    # owns the terminal reaches it changed by the line discipline.
    # When a screen does not come, the keys stop: script then ends the run.
    {
      wait_for_text "$log" "Escape for none" || exit
      printf '\r'                        # take the greeting shown
      wait_for "$out/edited" && wait_for_text "$log" "NET.TAG" || exit
      sleep 0.3
      printf '\r'                        # use the lit tag line
      wait_for "$out/status"
    } | script -qec "$cmd" /dev/null >>"$log" 2>&1 || true
    status=$(cat "$out/status" 2>/dev/null || echo 1)
  fi
  echo
  echo "== pyxlet ended with exit code $status"
  echo "== what changed (the export against the reply as it is now, CP437 shown as UTF-8):"
  echo "   the template line is gone, @HELLO= became a greeting, the dates are long,"
  echo "   both quotes are re-wrapped at RightMargin=72, the table stays as it was,"
  echo "   and the signature and the tag line end the reply."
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
