#!/usr/bin/env bash
# Benchmark: the random tag line pick over a 1 GB tag file, against shuf.
#
#   bash bench/tagpick.sh [--mb N] [--picks K]
#
# Builds tagpick-bench in build-bench/ (release), writes an N MB tag file
# (default 1024, CR LF lines of about 95 bytes, fixed seed) into a temporary
# directory that is removed at the end, and measures with a warm cache:
#   - K automatic picks in one process (default 1000): mean and slowest pick,
#     the process's peak RSS;
#   - one pick as a process of its own (wall time, /usr/bin/time for the RSS);
#   - `shuf -n 1 FILE`, the plain tool that picks one random line (it reads the
#     whole file), and `fortune` when it is installed (it needs its strfile
#     index, so it is only reported, on its own files).
# Goal: under 10 ms per pick, peak RSS under 16 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=1024
picks=1000
while [ $# -gt 0 ]; do
  case "$1" in
    --mb) mb=$2; shift 2 ;;
    --picks) picks=$2; shift 2 ;;
    *) echo "usage: bash bench/tagpick.sh [--mb N] [--picks K]" >&2; exit 2 ;;
  esac
done

echo "== building (release, build-bench/)"
bench_build tagpick-bench
tool=build-bench/bench/tagpick-bench/tagpick-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/tagpick-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file="$work/BIG.TAG"

echo "== generating $mb MB of tag lines in $work"
"$tool" generate "$file" --mb "$mb"
cat "$file" >/dev/null  # warm the page cache

wall() {  # median wall time in seconds of 5 runs of "$@"
  local times=()
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(now); "$@" >/dev/null; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 3p
}
rss() {  # peak RSS in KB of one run of "$@"
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
  else
    echo n/a
  fi
}

echo "== $picks picks in one process"
"$tool" pick "$file" --picks "$picks"

one=$(wall "$tool" pick "$file" --picks 1)
one_rss=$(rss "$tool" pick "$file" --picks 1)
shuf_t=$(wall shuf -n 1 "$file")
shuf_rss=$(rss shuf -n 1 "$file")
printf '== one pick as a process: %.4f s, peak RSS %s KB\n' "$one" "$one_rss"
printf '== shuf -n 1:              %.4f s, peak RSS %s KB\n' "$shuf_t" "$shuf_rss"
printf '== ratio pick/shuf: %.5f\n' "$(echo "$one / $shuf_t" | bc -l)"
if command -v fortune >/dev/null 2>&1; then
  printf '== fortune (its own indexed files): %.4f s\n' "$(wall fortune)"
else
  echo "== fortune: not installed"
fi
