#!/usr/bin/env bash
# Benchmark: "/SORT" on a large QV.ADR against the plain sort of its keys.
#
#   bash bench/adrsort.sh [--records N]
#
# Builds adrsort-bench in build-bench/ (release), writes QV.ADR of N records
# (default 100 000, 76.8 MB, fixed seed) and a text file of the same sort keys
# into a temporary directory that is removed at the end, and measures with a
# warm cache the median of 5 runs of
#   - the address book sort (the unsorted book copied back before each run,
#     untimed; the sort writes the sorted book and QV-ADR.BAK, with fsync);
#   - the same without any fsync (--no-fsync), to show what the flush costs;
#   - `LC_ALL=C sort -k1,1 -S 64M KEYS.TXT -o OUT`;
#   - the floor of the disk work: `cp` of the book plus the fsync of the copy
#     and its directory, and `cp` alone.
# The runs take turns, so that a change of load hits all of them alike.
# Goal: ratio <= 1.0, peak RSS < 64 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

records=100000
while [ $# -gt 0 ]; do
  case "$1" in
    --records) records=$2; shift 2 ;;
    *) echo "usage: bash bench/adrsort.sh [--records N]" >&2; exit 2 ;;
  esac
done

echo "== building (release, build-bench/)"
bench_build adrsort-bench
tool=$PWD/build-bench/bench/adrsort-bench/adrsort-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/adrsort-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== generating $records records in $work"
"$tool" generate "$work" --records "$records"
cp "$work/QV.ADR" "$work/UNSORTED.ADR"
cat "$work/QV.ADR" "$work/KEYS.TXT" >/dev/null  # warm the page cache
bench_pin

# One timed run of a command pinned to the benchmark CPU, after an untimed
# preparation: prints the wall time in seconds.
timed() {
  local t0 t1
  t0=$(now); "${pin[@]}" "$@" >/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc -l
}
fresh_book() {
  cp "$work/UNSORTED.ADR" "$work/QV.ADR"
  rm -f "$work/QV-ADR.BAK" "$work/PYXLET.CHG" "$work/FLOOR.ADR"
  sync "$work/QV.ADR"  # so that no run pays for the write-back of the copy
}

sorts=(); nosyncs=(); peers=(); floors=(); floors_nosync=()
for _ in 1 2 3 4 5; do
  fresh_book; sorts+=("$(timed "$tool" sort "$work")")
  cp "$work/QV.ADR" "$work/SORTED.ADR"
  fresh_book; nosyncs+=("$(timed "$tool" sort "$work" --no-fsync)")
  peers+=("$(timed env LC_ALL=C sort -k1,1 -S 64M "$work/KEYS.TXT" -o "$work/OUT.TXT")")
  # The floor of the disk work the sort cannot avoid: the book read once and
  # written once, with the fsync of the copy and of its directory, and without.
  fresh_book; floors+=("$(timed sh -c 'cp "$1" "$2" && sync "$2" "$3"' floor "$work/UNSORTED.ADR" "$work/FLOOR.ADR" "$work")")
  fresh_book; floors_nosync+=("$(timed cp "$work/UNSORTED.ADR" "$work/FLOOR.ADR")")
done
fresh_book
"${pin[@]}" "$tool" sort "$work" >"$work/last.txt"
cmp -s "$work/QV.ADR" "$work/SORTED.ADR" || { echo "the sorted books of two runs differ" >&2; exit 1; }
if [ -x /usr/bin/time ]; then
  peer_rss=$(LC_ALL=C /usr/bin/time -f %M sort -k1,1 -S 64M "$work/KEYS.TXT" -o "$work/OUT.TXT" 2>&1 | tail -1)
else
  peer_rss=n/a
fi
med() { printf '%s\n' "$@" | median; }
s=$(med "${sorts[@]}"); n=$(med "${nosyncs[@]}"); p=$(med "${peers[@]}")
f=$(med "${floors[@]}"); fn=$(med "${floors_nosync[@]}")
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
echo "== load: $(uptime)"
echo "== last sort: $(cat "$work/last.txt")"
printf '== address book sort: %.3f s (--no-fsync: %.3f s)\n' "$s" "$n"
printf '== LC_ALL=C sort -k1,1 -S 64M: %.3f s, peak RSS %s KB\n' "$p" "$peer_rss"
printf '== floor: cp + fsync of the copy and its directory %.3f s, cp alone %.3f s\n' "$f" "$fn"
echo "== ratio sort/peer: $(ratio "$s" "$p") (--no-fsync: $(ratio "$n" "$p"))"
echo "== ratio sort/floor: $(ratio "$s" "$f") (--no-fsync against cp alone: $(ratio "$n" "$fn"))"
echo "== ratio floor/peer: $(ratio "$f" "$p") (cp alone: $(ratio "$fn" "$p"))"
