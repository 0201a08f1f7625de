#!/usr/bin/env bash
# Benchmark: the reply line writer with long dates and transliteration over a
# large reply, against sed doing one substitution per line.
#
#   bash bench/reply.sh [--mb N]
#
# Builds reply-bench in build-bench/ (release), writes an N MB reply (default
# 50, CR LF, fixed seed: quote headers with dates, quoted lines, high
# characters, boxes, plain text) into a temporary directory removed at the end,
# and times with a warm cache, on one CPU, median of 5 runs:
#   reply-bench write IN OUT            (changeDates with LONGDATES=YES, then the
#                                        line writer with HIGHASCII=NO)
#   LC_ALL=C sed 's/a/b/' IN > OUT
# Goal: ratio <= 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=50
while [ $# -gt 0 ]; do
  case "$1" in
    --mb) mb=$2; shift 2 ;;
    *) echo "usage: bash bench/reply.sh [--mb N]" >&2; exit 2 ;;
  esac
done

echo "== building (release, build-bench/)"
bench_build reply-bench
tool=$PWD/build-bench/bench/reply-bench/reply-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/reply-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" generate "$work/QV.MSG" --mb "$mb"
cat "$work/QV.MSG" >/dev/null

bench_pin
wall() {  # median wall time of 5 runs of the shell command $1
  local times=()
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(now); "${pin[@]}" bash -c "$1"; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | median
}

"$tool" write "$work/QV.MSG" "$work/OUT.MSG"
echo "== sample of the output"
head -c 400 "$work/OUT.MSG" | tr -d '\r'; echo

w=$(wall "'$tool' write '$work/QV.MSG' '$work/OUT.MSG'")
s=$(wall "LC_ALL=C sed 's/a/b/' '$work/QV.MSG' > '$work/SED.MSG'")
printf '== line writer: %.3f s\n== sed:         %.3f s\n== ratio:       %.2f\n' "$w" "$s" "$(echo "$w / $s" | bc -l)"
