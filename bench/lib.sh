# Shared by the benchmark scripts (sourced after `cd` to the project root).

# Builds the named targets in the release tree build-bench/.
bench_build() {
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPYX_TESTS=OFF >/dev/null
  cmake --build build-bench -j 8 --target "$@" >/dev/null
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Seconds since the epoch with nanoseconds, for wall times.
now() { date +%s.%N; }

# Reads the options --mb N and --runs R into mb and runs (set the defaults
# first); anything else prints the usage of the calling script and ends it.
bench_mb_runs() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --mb) mb=$2; shift 2 ;;
      --runs) runs=$2; shift 2 ;;
      *) echo "usage: bash $0 [--mb N] [--runs R]" >&2; exit 2 ;;
    esac
  done
}

# Sets pin to the command prefix that keeps a measured command on one CPU:
# $BENCH_CPU (default 0), so that runs side by side can use CPUs of their own.
bench_pin() {
  pin=()
  if command -v taskset >/dev/null 2>&1; then pin=(taskset -c "${BENCH_CPU:-0}"); fi
}
