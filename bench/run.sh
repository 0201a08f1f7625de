#!/usr/bin/env bash
# Benchmark: HARVELT against grep over the same message bases.
#
#   bash bench/run.sh [--msgs N] [--jam N] [--runs R]
#
# Builds a release tree in build-bench/, writes the benchmark data (N *.MSG files
# of about 1.6 KB in one area and a JAM base of N messages, 100 000 each by
# default) into a temporary directory, and times, with a warm cache and one
# untimed warm-up run each, on one CPU:
#   harvelt HOST OUTFILE          (a new output file every run, stdin </dev/null)
#   grep -r -a -o -E '(^|\r)(\.\.\.|\.!\.) ' MSGDIR JDT
# It prints both wall times, the ratio harvelt/grep and HARVELT's peak RSS.
# Uses hyperfine when installed, else bash's time; the peak RSS needs
# /usr/bin/time (Debian package "time").
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
root=$PWD

msgs=100000
jam=100000
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --msgs) msgs=$2; shift 2 ;;
    --jam) jam=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: bash bench/run.sh [--msgs N] [--jam N] [--runs R]" >&2; exit 2 ;;
  esac
done

echo "== building (release, build-bench/)"
bench_build harvelt harvelt-demo

work=$(mktemp -d "${TMPDIR:-/tmp}/harvelt-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== generating $msgs *.MSG files and a JAM base of $jam messages in $work"
build-bench/tools/harvelt-demo/harvelt-demo bench "$work" --msgs "$msgs" --jam "$jam"
cp build-bench/harvelt/harvelt "$work/prog/"
msg_dir="$work/host/mail/bench"
jdt="$work/host/jam/bench.JDT"
echo "   data: $(du -sh --apparent-size "$msg_dir" | cut -f1) in *.MSG, $(du -sh --apparent-size "$jdt" | cut -f1) in the .JDT"

# One CPU for both, so neither gains from parallel page-cache work.
bench_pin

# The commands as scripts, so hyperfine, time and the fallback run the same thing.
export BENCH_WORK=$work BENCH_MSG_DIR=$msg_dir BENCH_JDT=$jdt BENCH_PIN="${pin[*]}"
cat >"$work/run-harvelt.sh" <<'EOF'
rm -f "$BENCH_WORK/NEWTAGS.TAG"
exec $BENCH_PIN "$BENCH_WORK/prog/harvelt" "$BENCH_WORK/host" "$BENCH_WORK/NEWTAGS.TAG" \
  </dev/null >/dev/null
EOF
cat >"$work/run-grep.sh" <<'EOF'
exec $BENCH_PIN grep -r -a -o -E $'(^|\r)(\.\.\.|\.!\.) ' "$BENCH_MSG_DIR" "$BENCH_JDT" >/dev/null
EOF

# A sanity run that keeps the harvester's report.
"$work/prog/harvelt" "$work/host" "$work/check.TAG" </dev/null >"$work/harvelt.log" 2>&1 || {
  echo "harvelt failed; its output:" >&2
  cat "$work/harvelt.log" >&2
  exit 1
}
tags=$(grep -c '' "$work/check.TAG" || true)
marks=$(grep -r -a -o -E $'(^|\r)(\.\.\.|\.!\.) ' "$msg_dir" "$jdt" | wc -l)
echo "   harvelt wrote $tags distinct tag lines; grep found $marks line-start marks"
grep -a -E 'Total (areas|messages|taglines)' "$work/harvelt.log" | tr -d '\r' | sed 's/^/   /'


time_one() {  # prints the median wall time in seconds of one command script
  local script=$1
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --style none --warmup 1 --runs "$runs" -N --export-csv "$work/hf.csv" \
      "bash $script" >/dev/null
    awk -F, 'NR==2 {print $4}' "$work/hf.csv"
  else
    bash "$script" || true
    local TIMEFORMAT=%R
    for _ in $(seq "$runs"); do
      { time bash "$script" >/dev/null 2>&1; } 2>&1
    done | median
  fi
}

echo "== timing ($runs runs each after one warm-up, median wall time)"
if command -v hyperfine >/dev/null 2>&1; then echo "   using hyperfine"; else echo "   using bash time"; fi
t_harvelt=$(time_one "$work/run-harvelt.sh")
t_grep=$(time_one "$work/run-grep.sh")

rss="n/a (install the Debian package \"time\")"
if [ -x /usr/bin/time ]; then
  rm -f "$work/NEWTAGS.TAG"
  /usr/bin/time -v -o "$work/time.txt" "${pin[@]}" "$work/prog/harvelt" "$work/host" \
    "$work/NEWTAGS.TAG" </dev/null >/dev/null || true
  kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
  rss="$kb KB ($(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}') MB)"
fi

ratio=$(awk -v h="$t_harvelt" -v g="$t_grep" 'BEGIN {printf "%.2f", h / g}')
echo
echo "date:            $(date -u '+%Y-%m-%d %H:%M UTC'), nproc $(nproc), $(uname -m)"
echo "data:            $msgs *.MSG + $jam JAM messages"
printf 'harvelt:         %.3f s\n' "$t_harvelt"
printf 'grep:            %.3f s\n' "$t_grep"
echo "ratio h/g:       $ratio   (target <= 1.0)"
echo "harvelt peak RSS: $rss   (target < 64 MB)"
cd "$root"
