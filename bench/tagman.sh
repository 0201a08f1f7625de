#!/usr/bin/env bash
# Benchmark: the tag line manager on a large tag file.
#
#   bash bench/tagman.sh [--mb N] [--runs R]
#
# Builds tagpick-bench (for the data) and tagman-bench in build-bench/
# (release), writes an N MB tag file (default 1024; CR LF lines from a fixed
# seed) into a temporary directory that is removed at the end, and with a
# warm cache, on one CPU, the median of R runs (default 5) times:
#   tagman-bench chkadd FILE TEXT       the duplicate check over the whole file
#                                       and the append of a new line (the file is
#                                       cut back to its old length between runs)
#   LC_ALL=C grep -c -F -i TEXT FILE    the plain search for the same text
#   dd bs=128K FILE to /dev/null        the read alone (the copy out of the page
#                                       cache that both pay): the floor
# and prints them, the ratio (goal <= 1.5), then End and Left paging as the
# manager pages (goal under 50 ms each).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=1024
runs=5
bench_mb_runs "$@"

echo "== building (release, build-bench/)"
bench_build tagpick-bench tagman-bench
gen=$PWD/build-bench/bench/tagpick-bench/tagpick-bench
tool=$PWD/build-bench/bench/tagman-bench/tagman-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/tagman-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/PYXLET.TAG
echo "== generating $mb MB of tag lines in $work"
"$gen" generate "$file" --mb "$mb"
size=$(stat -c %s "$file")
# Words of the data in a combination it never has, so the whole file is checked.
text="The sysop's modem, never coffee: a new tag line!"

bench_pin
timed() {  # wall time of one run of the command, after the file is cut back
  truncate -s "$size" "$file"
  cat "$file" >/dev/null  # warm cache
  local t0 t1
  t0=$(now); "$@" >/dev/null || [ $? = 1 ]; t1=$(now)
  echo "$t1 - $t0" | bc -l
}

ours=("${pin[@]}" "$tool" chkadd "$file" "$text")
peer=("${pin[@]}" env LC_ALL=C grep -c -F -i "$text" "$file")
floor=("${pin[@]}" dd if="$file" of=/dev/null bs=128K status=none)

echo "== sanity run"
"${ours[@]}" | sed 's/^/   /'
[ "$(stat -c %s "$file")" = $((size + ${#text} + 2)) ] || { echo "the new line was not appended" >&2; exit 1; }
[ "$("${ours[@]}" | cut -d' ' -f2)" = duplicate ] || { echo "the appended line was not found again" >&2; exit 1; }
truncate -s "$size" "$file"
[ "$("${peer[@]}" || true)" = 0 ] || { echo "grep finds the new text in the generated file" >&2; exit 1; }

echo "== timing ($runs runs each, taken in turns, median wall time, one CPU)"
: >"$work/ours" >"$work/peer" >"$work/floor"
for _ in $(seq "$runs"); do  # in turns, so a change of load meets all three alike
  timed "${ours[@]}" >>"$work/ours"
  timed "${peer[@]}" >>"$work/peer"
  timed "${floor[@]}" >>"$work/floor"
done
t_ours=$(median <"$work/ours")
t_peer=$(median <"$work/peer")
t_floor=$(median <"$work/floor")
truncate -s "$size" "$file"

echo "== paging (End, then Left up to 1000 times)"
cat "$file" >/dev/null
pages=$("${pin[@]}" "$tool" paging "$file" --steps 1000)
echo "   $pages"

echo
echo "date:          $(date -u '+%Y-%m-%d %H:%M UTC'), nproc $(nproc), $(uname -m)"
echo "data:          $size bytes, $(wc -l <"$file") lines"
printf 'chkadd:        %.3f s\n' "$t_ours"
printf 'grep -c -F -i: %.3f s\n' "$t_peer"
printf 'read floor:    %.3f s   (dd bs=128K, the copy alone)\n' "$t_floor"
printf 'ratio:         %.2f   (goal <= 1.5)\n' "$(echo "$t_ours / $t_peer" | bc -l)"
echo "paging:        $pages   (goal under 50 ms each)"
echo "load average:  $(cut -d' ' -f1-3 /proc/loadavg)"
