#!/usr/bin/env bash
# The man pages that the build makes from the manual (build/man/*.1): man
# renders each without a warning, and each holds what the manual's topics
# give it: NAME from its lead topic's heading ("NAME, WHAT IT IS"), every
# command form of its topic (a line of five blanks and the program's name)
# under SYNOPSIS, every form with a switch under OPTIONS; and every other
# topic of the manual is a section of pyxlet(1). The expectations are read
# from the manual's sources here, with rules of this script's own. $1 = build
# folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/require.sh"
e2e_require man groff col
build=$(realpath "${1:?build folder}")
manual=$(cd "$here/../../pyxlet/manual" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=80

# The page as man shows it, plain text; warnings of the formatter go to
# $work/warnings.
render() { man --warnings -l "$1" 2>"$work/warnings" | col -bx; }

# The warning check itself can fail: a page with an unknown request warns.
printf '.TH X 1\n.SH NAME\nx \\- y\n.zzunknown\n' > "$work/broken.1"
render "$work/broken.1" >/dev/null
[ -s "$work/warnings" ] || fail "man --warnings reports nothing for a broken page: the check below would prove nothing"

# The lines of section NAME (a heading at column 1) of a rendered page.
section() { awk -v s="$2" '/^[A-Z]/ { on = ($0 == s); next } on && NF' "$1"; }
# A topic's heading: its first line, blanks trimmed.
heading() { sed -n '1{s/^ *//;s/ *$//;p}' "$manual/$1.txt"; }
# The command forms of PROGRAM in a topic: the command part of each.
forms() { grep -E "^     $2( |\$)" "$manual/$1.txt" | sed -E 's/^     //; s/  .*//; s/ +$//'; }
squeeze() { tr -s ' ' | sed 's/^ //; s/ $//'; }

pages=("pyxlet PYXLET RUNMODES" "pyx-conf PYX-CONF PYX-CONF" "harvelt HARVELT HARVELT")
for entry in "${pages[@]}"; do
  read -r program lead synopsis <<<"$entry"
  page=$build/man/$program.1
  [ -s "$page" ] || fail "$page was not made by the build"
  render "$page" > "$work/$program.txt"
  [ ! -s "$work/warnings" ] || fail "$program.1: man warns: $(cat "$work/warnings")"
  groff -man -Tutf8 -ww -z "$page" 2>"$work/warnings"
  [ ! -s "$work/warnings" ] || fail "$program.1: groff warns: $(cat "$work/warnings")"

  title=$(heading "$lead")
  expected="$program - $(printf '%s' "${title#*, }" | tr 'A-Z' 'a-z')"
  [ "$(section "$work/$program.txt" NAME | squeeze)" = "$expected" ] ||
    fail "$program.1: NAME is '$(section "$work/$program.txt" NAME | squeeze)', the manual gives '$expected'"

  section "$work/$program.txt" SYNOPSIS | squeeze > "$work/synopsis"
  section "$work/$program.txt" OPTIONS | squeeze > "$work/options"
  n=0
  while IFS= read -r form; do
    n=$((n + 1))
    grep -qxF -- "$form" "$work/synopsis" || fail "$program.1: SYNOPSIS lacks '$form' of topic $synopsis"
    arg=$(awk '{ print $2 }' <<<"$form")
    case "$arg" in
      -* | /*) grep -qxF -- "$form" "$work/options" || fail "$program.1: OPTIONS lack '$form'" ;;
    esac
  done < <(forms "$synopsis" "$program")
  [ "$n" -gt 0 ] || fail "topic $synopsis shows no command form of $program"
  [ "$(wc -l < "$work/synopsis")" -eq "$n" ] || fail "$program.1: SYNOPSIS has lines the manual does not give"
done

# Every topic but the contents and the three leads is a section of pyxlet(1).
for file in "$manual"/*.txt; do
  topic=$(basename "$file" .txt)
  case "$topic" in MAIN | PYXLET | PYX-CONF | HARVELT) continue ;; esac
  grep -qxF -- "$(heading "$topic")" "$work/pyxlet.txt" || fail "pyxlet.1 has no section '$(heading "$topic")' (topic $topic)"
done

echo "ok: ${#pages[@]} man pages render without warnings and hold what the manual gives"
