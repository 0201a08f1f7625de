#!/usr/bin/env bash
# Side by side on the careful corpus (pyxlet/tests/data/careful/*.msg): the
# documented re-wrap, the careful one, par 72 and fmt -w 72, each counted by
# bench/reform_counts.py (words moved to another quote level, quoted
# paragraphs merged, protected lines changed, lines over the margin).
#
#   bash bench/reform-compare.sh
#
# The two PYXLET styles run through reform-bench: the built-in keep list and
# no pattern files, no transliteration and no date rewriting (HIGHASCII=YES,
# LONGDATES=NO). par is the Debian package par; a missing one is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

echo "== building (release, build-bench/)"
bench_build reform-bench
tool=$PWD/build-bench/bench/reform-bench/reform-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/reform-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

tools=(documented careful fmt)
command -v par >/dev/null && tools+=(par)
declare -A total
printf '%-28s' reply
for t in "${tools[@]}"; do printf ' %-14s' "$t"; done
echo
for msg in pyxlet/tests/data/careful/*.msg; do
  name=$(basename "$msg" .msg)
  tr -d '\r' <"$msg" >"$work/in"
  printf '%-28s' "$name"
  for t in "${tools[@]}"; do
    case $t in
      documented) "$tool" wrap "$work/in" "$work/$t" 72 ;;
      careful) "$tool" wrap "$work/in" "$work/$t" 72 careful ;;
      fmt) fmt -w 72 <"$work/in" >"$work/$t" ;;
      par) par 72 <"$work/in" >"$work/$t" ;;
    esac
    read -r moved merged changed over < <(python3 bench/reform_counts.py "$work/in" "$work/$t" 72)
    printf ' %-14s' "$moved/$merged/$changed/$over"
    total[$t,0]=$(( ${total[$t,0]:-0} + moved )); total[$t,1]=$(( ${total[$t,1]:-0} + merged ))
    total[$t,2]=$(( ${total[$t,2]:-0} + changed )); total[$t,3]=$(( ${total[$t,3]:-0} + over ))
  done
  echo
done
echo
echo "| style | words moved to another quote level | quoted paragraphs merged | protected lines changed | lines over the margin |"
echo "| --- | --- | --- | --- | --- |"
for t in "${tools[@]}"; do
  echo "| $t | ${total[$t,0]} | ${total[$t,1]} | ${total[$t,2]} | ${total[$t,3]} |"
done
