#!/usr/bin/env bash
# The README's first command, `bash scripts/demo.sh`, both ways a newcomer
# meets it: without a terminal (the demo drives pyxlet on a pseudo-terminal
# with its stand-in editor) and in a terminal (a person presses Enter at the
# reformat prompt, for the greeting and in the tag line manager; $VISUAL is
# the editor). Each run must end with exit code 0 and leave a reply that shows
# what pyxlet is for; the expected texts are worked out here from the demo's
# own files and the rules (long dates from the calendar, the wrap at the
# right margin), not taken from a pyxlet run. $1 = build folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
e2e_require script iconv
build=$(realpath "${1:?build folder}")
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
margin=72  # RightMargin= of the demo's PYXLET.INI

utf8() { iconv -f CP437 -t UTF-8 "$1" | tr -d '\r'; }

# The words of the paragraph of quote prefix P in FILE (the lines that start
# with P, up to the next line that does not), on one line.
paragraph_words() {
  awk -v p="$2" 'index($0, p) == 1 { on = 1; sub("^" p, ""); printf "%s ", $0; next }
                 on { exit }' "$1" | tr -s ' ' | sed 's/ $//'
}
paragraph_lines() { awk -v p="$2" 'index($0, p) == 1 { n++; on = 1; next } on { exit } END { print n + 0 }' "$1"; }

# Checks the demo's reply in OUT (the demo's folder): the export against the
# final reply.
check_reply() {
  local out=$1 what=$2
  [ -s "$out/mail/QV.MSG" ] || fail "$what: no reply"
  utf8 "$out/EXPORTED.MSG" > "$work/exported"
  utf8 "$out/mail/QV.MSG" > "$work/final"
  for gone in PYXLET.ORG QUORV.BAK PYXLET.CAN; do
    [ ! -e "$out/mail/$gone" ] || fail "$what: $gone left in the mail directory"
  done
  ! grep -q '~TAG\|@HELLO=' "$work/final" || fail "$what: template line or greeting directive left"
  # The export carries no tear or origin line, so signature and tag line follow.
  ! grep -q '^--- \|\* Origin:' "$work/exported" || fail "$what: the export already has a tail"

  # The greeting: one line of HELLO.TXT, its macros filled in for Joe Bloggs.
  local greeting
  greeting=$(sed -n 4p "$work/final")
  utf8 "$out/prog/HELLO.TXT" | sed 's/@F/Joe/g; s/@L/Bloggs/g' | grep -qxF -- "$greeting" ||
    fail "$what: line 4 '$greeting' is no greeting of HELLO.TXT"

  # Long dates: the weekday and month names of the dates file, from the calendar.
  local d
  for d in "On 21 Jan 96 14:30,|1996-01-21| 14:30," " JB> On 19 Jan 96,|1996-01-19|,"; do
    IFS='|' read -r short day rest <<<"$d"
    grep -qF -- "$short" "$work/exported" || fail "$what: the export lacks '$short'"
    long="${short%%On *}On $(LC_ALL=C date -d "$day" '+%A, %-d %B %Y')$rest"
    grep -qF -- "$long" "$work/final" || fail "$what: no long date '$long'"
  done

  # The shark teeth of both quoters: the same words, within the margin, on
  # fewer lines than before.
  [ "$(paragraph_words "$work/exported" " AS> ")" = "$(paragraph_words "$work/final" " AS> ")" ] ||
    fail "$what: the words of Ann's quote changed"
  local before after
  before=$(paragraph_lines "$work/exported" " AS> ")
  after=$(paragraph_lines "$work/final" " AS> ")
  [ "$after" -lt "$before" ] || fail "$what: the AS> quote was not re-wrapped ($before lines, then $after)"
  grep -A100 -F ' JB> No, I did not.' "$work/exported" | sed '/^$/q' | sed 's/^ JB> //' | tr -s ' \n' ' ' > "$work/jb.before"
  grep -A100 -F ' JB> No, I did not.' "$work/final" | sed '/^$/q' | sed 's/^ JB> //' | tr -s ' \n' ' ' > "$work/jb.after"
  cmp -s "$work/jb.before" "$work/jb.after" || fail "$what: the words of Joe's paragraph changed"
  local line
  while IFS= read -r line; do
    [ "${#line}" -le "$margin" ] || fail "$what: a quoted line passes the margin: $line"
  done < <(grep '>' "$work/final")

  # The table stays as it is, line for line.
  diff <(grep '[┌│├└]' "$work/exported") <(grep '[┌│├└]' "$work/final") >/dev/null ||
    fail "$what: the table changed"

  # The tail: signature (macros filled in, remark left out), then one tag line
  # of NET.TAG marked ".!. " (its /n a second marked line) as the last text.
  grep -qxF 'Greetings from Fürth,' "$work/final" && grep -qxF 'Fred  (2:250/7)' "$work/final" ||
    fail "$what: no signature"
  ! grep -q '^%' "$work/final" || fail "$what: a signature remark was copied"
  local tail ok=no tag
  tail=$(sed -n '/^Fred  (2:250\/7)$/,$p' "$work/final" | sed 1d)
  while IFS= read -r tag; do
    tag=$(printf '%s' "$tag" | sed 's/@F/Joe/g')
    [ "$tail" = ".!. ${tag//\/n/$'\n'.!. }" ] && ok=yes
  done < <(utf8 "$out/prog/NET.TAG")
  [ "$ok" = yes ] || fail "$what: the reply does not end with a tag line of NET.TAG: '$tail'"
}

# --- without a terminal -----------------------------------------------------------
(cd "$root" && PYX_DEMO_BUILD=$build PYX_DEMO_OUT=$work/quiet bash scripts/demo.sh </dev/null >"$work/quiet.log" 2>&1) ||
  { cat "$work/quiet.log" >&2; fail "the demo without a terminal ended with $?"; }
grep -q '== pyxlet ended with exit code 0' "$work/quiet.log" || { cat "$work/quiet.log" >&2; fail "no normal end"; }
check_reply "$work/quiet" "without a terminal"

# --- in a terminal, keys pressed by a person --------------------------------------------
cat > "$work/visual.sh" <<'EOF'
#!/bin/sh
printf 'Typed in the editor.\r\n' >> "$1"
EOF
chmod +x "$work/visual.sh"
e2e_start "$root" env VISUAL="$work/visual.sh" PYX_DEMO_BUILD="$build" PYX_DEMO_OUT="$work/terminal" \
  bash scripts/demo.sh
wait_for "Press Enter to start."
send Enter
wait_for "Cancel"     # the reformat prompt
send Enter
wait_for "Escape for none"
send Enter
wait_for "NET.TAG"    # the tag line manager, after the editor
send Enter
[ "$(wait_exit 30)" = 0 ] || fail "the demo in a terminal did not end with 0"
capture -S -200 | grep -qF "pyxlet ended with exit code 0" || fail "pyxlet did not end normally"
grep -qxF 'Typed in the editor.' <(utf8 "$work/terminal/mail/QV.MSG") || fail "the editor's line is missing"
check_reply "$work/terminal" "in a terminal"

echo "ok: the demo without and with a terminal ($(e2e_elapsed) s)"
