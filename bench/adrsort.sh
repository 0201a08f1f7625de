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
#   - `LC_ALL=C sort -k1,1 -S 64M KEYS.TXT -o OUT`.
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
tool=$PWD/build-bench/tools/adrsort-bench/adrsort-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/adrsort-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "== generating $records records in $work"
"$tool" generate "$work" --records "$records"
cp "$work/QV.ADR" "$work/UNSORTED.ADR"
cat "$work/QV.ADR" "$work/KEYS.TXT" >/dev/null  # warm the page cache
bench_pin

sorts=()
for _ in 1 2 3 4 5; do
  cp "$work/UNSORTED.ADR" "$work/QV.ADR"
  rm -f "$work/QV-ADR.BAK" "$work/PYXLET.CHG"
  t0=$(now); "${pin[@]}" "$tool" sort "$work" >"$work/last.txt"; t1=$(now)
  sorts+=("$(echo "$t1 - $t0" | bc -l)")
done
peers=()
for _ in 1 2 3 4 5; do
  t0=$(now); "${pin[@]}" env LC_ALL=C sort -k1,1 -S 64M "$work/KEYS.TXT" -o "$work/OUT.TXT"; t1=$(now)
  peers+=("$(echo "$t1 - $t0" | bc -l)")
done
if [ -x /usr/bin/time ]; then
  peer_rss=$(LC_ALL=C /usr/bin/time -f %M sort -k1,1 -S 64M "$work/KEYS.TXT" -o "$work/OUT.TXT" 2>&1 | tail -1)
else
  peer_rss=n/a
fi
s=$(printf '%s\n' "${sorts[@]}" | median); p=$(printf '%s\n' "${peers[@]}" | median)
echo "== last sort: $(cat "$work/last.txt")"
printf '== address book sort: %.3f s\n' "$s"
printf '== LC_ALL=C sort -k1,1 -S 64M: %.3f s, peak RSS %s KB\n' "$p" "$peer_rss"
printf '== ratio sort/peer: %.2f\n' "$(echo "$s / $p" | bc -l)"
