#!/usr/bin/env bash
# Benchmark: the tag file sort against sort -u.
#
#   bash bench/tagsort.sh [--mb N] [--runs R]
#
# Builds tagsort-bench in build-bench/ (release), writes an N MB tag file
# (default 300, CR LF lines of about 50 bytes, a third of them repeats, fixed
# seed) into a temporary directory that is removed at the end, and times with
# a warm cache, on one CPU, the median of R runs (default 3):
#   tagsort-bench sort FILE                  (a fresh copy of the file each run;
#                                             64 MB allowance, run files beside it)
#   LC_ALL=C sort -u -S 64M --parallel=1 REST   (REST: the lines after the first
#                                             ten, LF ends, temporary files in the
#                                             same directory)
# It checks that both give the same lines, and prints both times, the ratio
# and the peak RSS of each (/usr/bin/time, Debian package "time").
# Goal: ratio <= 1.0, peak RSS <= 80 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=300
runs=3
bench_mb_runs "$@"

echo "== building (release, build-bench/)"
bench_build tagsort-bench
tool=$PWD/build-bench/bench/tagsort-bench/tagsort-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/tagsort-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== generating $mb MB of tag lines in $work"
"$tool" generate "$work/ORIG.TAG" --mb "$mb"
tail -n +11 "$work/ORIG.TAG" | tr -d '\r' >"$work/rest.txt"

bench_pin

# One timed run: prepare (untimed), then the command; prints the wall time.
timed() {
  local prep=$1; shift
  eval "$prep"
  cat "$work/PYXLET.TAG" "$work/rest.txt" >/dev/null 2>&1 || true  # warm cache
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}

prep_tag='cp "$work/ORIG.TAG" "$work/PYXLET.TAG"'
prep_sort='rm -f "$work/sorted.txt"'
ours=("${pin[@]}" "$tool" sort "$work/PYXLET.TAG")
peer=("${pin[@]}" env LC_ALL=C sort -u -S 64M --parallel=1 -T "$work" -o "$work/sorted.txt" "$work/rest.txt")

echo "== sanity run"
eval "$prep_tag"
"${ours[@]}" | sed 's/^/   /'
"${peer[@]}"
tail -n +11 "$work/PYXLET.TAG" | tr -d '\r' | cmp - <(grep -v '^$' "$work/sorted.txt") \
  && echo "   same lines as sort -u" || { echo "the sorted lines differ from sort -u" >&2; exit 1; }

echo "== timing ($runs runs each, median wall time, one CPU)"
t_ours=$(for _ in $(seq "$runs"); do timed "$prep_tag" "${ours[@]}"; done | median)
t_peer=$(for _ in $(seq "$runs"); do timed "$prep_sort" "${peer[@]}"; done | median)

rss() {  # peak RSS in KB of one run
  local prep=$1; shift
  eval "$prep"
  if [ -x /usr/bin/time ]; then /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; else echo n/a; fi
}
r_ours=$(rss "$prep_tag" "${ours[@]}")
r_peer=$(rss "$prep_sort" "${peer[@]}")

echo
echo "date:          $(date -u '+%Y-%m-%d %H:%M UTC'), nproc $(nproc), $(uname -m)"
echo "data:          $(stat -c %s "$work/ORIG.TAG") bytes, $(wc -l <"$work/ORIG.TAG") lines"
printf 'tag sort:      %.3f s, peak RSS %s KB\n' "$t_ours" "$r_ours"
printf 'sort -u:       %.3f s, peak RSS %s KB\n' "$t_peer" "$r_peer"
printf 'ratio:         %.2f   (goal <= 1.0; peak RSS goal <= 80 MB)\n' "$(echo "$t_ours / $t_peer" | bc -l)"
