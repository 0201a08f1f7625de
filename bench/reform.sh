#!/usr/bin/env bash
# Benchmark: PYXLET's re-wrapping against fmt and par over the same message.
#
#   bash bench/reform.sh [--mb N] [--runs R]
#
# Builds reform-bench in build-bench/, writes a quoted message of N MB (52 by
# default; shark teeth from six quoters, fixed seed) into a temporary
# directory and times, on one CPU with a warm cache, after one untimed run:
#   reform-bench wrap IN OUT 72      (classification and re-wrapping)
#   fmt -w 72 <IN >OUT
#   par 72 <IN >OUT                  (when installed: Debian package par)
# It prints the median wall times, the ratios and the peak RSS of each, and
# the peak RSS of reform-bench on a message of 900 KB paragraphs.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=52
runs=5
bench_mb_runs "$@"

echo "== building (release, build-bench/)"
bench_build reform-bench
tool=$PWD/build-bench/bench/reform-bench/reform-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/reform-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" gen "$work/in.msg" "$mb"
echo "== message: $(du -h --apparent-size "$work/in.msg" | cut -f1), $(wc -l <"$work/in.msg") lines"

bench_pin

seconds() {  # wall time of one run of "$@", in seconds
  local t0 t1
  t0=$(date +%s.%N); "$@"; t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
measure() {  # median of $runs runs after one warm-up
  "$@"
  for _ in $(seq "$runs"); do seconds "$@"; done | median
}
rss() {  # peak resident set size in MB, or n/a
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {printf "%.1f MB", $2/1024}'
  else
    echo n/a
  fi
}

run_reform() { "${pin[@]}" "$tool" wrap "$work/in.msg" "$work/out.reform" 72; }
run_fmt() { "${pin[@]}" fmt -w 72 <"$work/in.msg" >"$work/out.fmt"; }
run_par() { "${pin[@]}" par 72 <"$work/in.msg" >"$work/out.par"; }

t_reform=$(measure run_reform)
t_fmt=$(measure run_fmt)
printf "reform  %8.3f s  peak RSS %s\n" "$t_reform" "$(rss "$tool" wrap "$work/in.msg" "$work/out.reform" 72)"
printf "fmt     %8.3f s  peak RSS %s  ratio reform/fmt %.2f\n" "$t_fmt" \
  "$(rss sh -c 'exec fmt -w 72 <"$0"' "$work/in.msg")" "$(echo "$t_reform / $t_fmt" | bc -l)"
if command -v par >/dev/null 2>&1; then
  t_par=$(measure run_par)
  printf "par     %8.3f s  peak RSS %s  ratio reform/par %.2f\n" "$t_par" \
    "$(rss sh -c 'exec par 72 <"$0"' "$work/in.msg")" "$(echo "$t_reform / $t_par" | bc -l)"
else
  echo "par     not installed (Debian package par)"
fi
echo "== output: $(wc -l <"$work/out.reform") lines; longest $(awk '{ if (length($0) > m) m = length($0) } END { print m }' "$work/out.reform")"

# Peak memory with paragraphs near the joining limit (20 000 lines, about 900 KB each).
"$tool" gen "$work/big.msg" "$mb" 20000
echo "== 900 KB paragraphs: reform peak RSS $(rss "$tool" wrap "$work/big.msg" "$work/out.big" 72)"
