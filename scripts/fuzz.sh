#!/usr/bin/env bash
# Long fuzzing runs, the ones CI does not do: every libFuzzer target of the
# fuzz tree (or the ones named) runs for SECONDS, then one line per target
# tells its executions (in all and per second), coverage at start and end
# (libFuzzer's "cov:" edges and "ft:" features), the inputs it kept and what
# it left behind.
#
# Usage: scripts/fuzz.sh SECONDS [target...]
#   BUILD    build tree (default build-fuzz, made by `scripts/build.sh fuzz`)
#   JOBS     targets run at the same time (default 4, one core each)
#   MAX_LEN  largest input libFuzzer makes (default 65536)
#   TIMEOUT  seconds one input may take before it counts as a finding (default 25,
#            as in the short CI run)
#   SCRATCH  where the targets' TMPDIRs go (default /dev/shm, a RAM disk where
#            there is one: the targets that write files run several times
#            faster there than on a disk; else the log folder)
#
# New inputs go to <build>/<folder>/<target>-work/ (the folder the short CI run
# uses too), never into the checked-in corpus; findings to <target>-crash-* etc.
# beside it; the full log to <build>/fuzz-logs/<target>.log. Each target gets a
# TMPDIR of its own, so a temporary folder it forgets shows up as "left".
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
seconds=${1:?usage: scripts/fuzz.sh SECONDS [target...]}
shift
build=$(realpath "${BUILD:-build-fuzz}")
jobs=${JOBS:-4}
max_len=${MAX_LEN:-65536}
timeout=${TIMEOUT:-25}
logs=$build/fuzz-logs
mkdir -p "$logs"
scratch=${SCRATCH:-/dev/shm}
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=$logs
scratch=$(mktemp -d "$scratch/pyx-fuzz-sh.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mapfile -t all < <(find "$build" -mindepth 2 -maxdepth 2 -name '*_fuzz' -type f -executable | sort)
[ ${#all[@]} -gt 0 ] || { echo "no fuzz targets in $build (scripts/build.sh fuzz)" >&2; exit 2; }
targets=()
if [ $# -eq 0 ]; then
  targets=("${all[@]}")
else
  for name in "$@"; do
    found=
    for t in "${all[@]}"; do [ "$(basename "$t")" = "$name" ] && found=$t; done
    [ -n "$found" ] || { echo "no fuzz target $name in $build" >&2; exit 2; }
    targets+=("$found")
  done
fi

run_one() {
  local bin=$1 name folder corpus work tmp
  name=$(basename "$bin")
  folder=$(basename "$(dirname "$bin")")
  corpus=$src/$folder/fuzz/corpus/$name
  work=$(dirname "$bin")/$name-work
  tmp=$scratch/$name
  mkdir -p "$work" "$tmp"
  # The work folder comes first: libFuzzer writes new inputs into the first one.
  (cd "$(dirname "$bin")" && TMPDIR=$tmp "$bin" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -print_final_stats=1 -artifact_prefix="$(dirname "$bin")/$name-" "$work" "$corpus") \
    >"$logs/$name.log" 2>&1 || echo "exit $?" >>"$logs/$name.log"
  find "$tmp" -mindepth 1 -maxdepth 1 | wc -l >"$logs/$name.left"
  rm -rf "$tmp"
}

# One line per target from its log: the INITED and DONE lines carry cov/ft.
report_one() {
  local name=$1 log=$logs/$1.log
  awk -v name="$name" -v left="$(cat "$logs/$name.left")" -v seconds="$seconds" '
    /INITED/ { for (i = 1; i <= NF; i++) { if ($i == "cov:") c0 = $(i + 1); if ($i == "ft:") f0 = $(i + 1) } }
    /DONE/ { for (i = 1; i <= NF; i++) { if ($i == "cov:") c1 = $(i + 1); if ($i == "ft:") f1 = $(i + 1); if ($i == "corp:") k = $(i + 1) } }
    /^stat::number_of_executed_units:/ { runs = $2 }
    /^==[0-9]+==ERROR|^SUMMARY: |deadly signal|^exit [0-9]/ { bad = 1 }
    END {
      printf "%-20s %10s %8d/s  cov %5s -> %-5s  ft %6s -> %-6s  corpus %-10s  tmp left %s%s\n",
        name, runs, runs / seconds, c0, c1, f0, f1, k, left, bad ? "  FINDING (see log)" : ""
      exit bad
    }' "$log"
}

export -f run_one
export src seconds max_len timeout logs scratch
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}

status=0
echo "target                    execs     rate  edges           features          corpus      (${seconds}s each)"
for bin in "${targets[@]}"; do report_one "$(basename "$bin")" || status=1; done
exit $status
