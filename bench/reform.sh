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
#
# Then the whole run: the same message as an exported reply (a kludge and the
# template line before it), pyxlet QV.MSG with REFORMAT=YES on a
# pseudo-terminal (bench/pty_time.py: start-up, scan, reformat stage, the
# crash-safe rewrite, the editor "true", the finish), against fmt -w 72 on the
# same text, taking turns, median of R runs, each with its peak RSS; beside it
# the disk work such a run cannot leave out (bench/rewrite-floor --finish: the
# rewrite, the safety copy PYXLET.ORG, deleting QUORV.BAK and PYXLET.ORG).
# Goal: pyxlet/fmt <= 1.0, peak RSS <= 1.2 x the reply + 16 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh

mb=52
runs=5
bench_mb_runs "$@"

echo "== building (release, build-bench/)"
bench_build reform-bench pyxlet pyxlet_help rewrite-floor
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

echo "== whole run: pyxlet QV.MSG with REFORMAT=YES against fmt -w 72, $runs runs each, median"
prog=$work/prog mail=$work/mail
mkdir -p "$prog" "$mail"
cp build-bench/pyxlet/pyxlet build-bench/pyxlet/PYXLET.HLP "$prog/"
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=true\r\nStuffKeyboard=NO\r\nEditorCharset=CP437\r\n[NET]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n[END]\r\n' \
  > "$prog/PYXLET.INI"
{ printf '\001MSGID: 2:250/7 65a40e11\n~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: The tosser\n'; cat "$work/in.msg"; } > "$work/reply.msg"
rm -f "$work/big.msg" "$work/out.big" "$work/out.par"
timer() { "${pin[@]}" python3 bench/pty_time.py --dir "$mail" "$@"; }
# The sanity run: pyxlet ends normally, drops the template line and re-wraps.
set -- $(timer --runs 0 --restore "$work/reply.msg" "$mail/QV.MSG" -- pyxlet "$prog/pyxlet" QV.MSG)
[ "$3" = 0 ] || { echo "pyxlet ended with $3" >&2; exit 1; }
if grep -q '~TAG' "$mail/QV.MSG"; then echo "pyxlet left the template line" >&2; exit 1; fi
awk 'length($0) > 73 { bad = 1 } END { exit bad }' "$mail/QV.MSG" || { echo "pyxlet did not re-wrap" >&2; exit 1; }
printf 'exec fmt -w 72 <%q >%q\n' "$work/reply.msg" "$work/out.fmt" > "$work/fmt.sh"
timer --runs "$runs" --restore "$work/reply.msg" "$mail/QV.MSG" \
  -- pyxlet "$prog/pyxlet" QV.MSG -- fmt sh "$work/fmt.sh" >"$work/whole.txt"
if [ -x /usr/bin/time ]; then
  timer --runs 0 --restore "$work/reply.msg" "$mail/QV.MSG" -- rss /usr/bin/time -o "$work/rss.txt" -f %M "$prog/pyxlet" QV.MSG >/dev/null
  whole_rss=$(awk '{printf "%.1f MB", $1 / 1024}' "$work/rss.txt")
else
  whole_rss=n/a
fi
cp "$work/reply.msg" "$mail/FLOOR.MSG"
set -- $("${pin[@]}" build-bench/bench/rewrite-floor/rewrite-floor "$mail/FLOOR.MSG" "$runs" --finish)
rm -f "$mail/FLOOR.MSG"
size_mb=$(awk -v b="$(stat -c %s "$work/reply.msg")" 'BEGIN {printf "%.1f", b / 1048576}')
awk -v rss="$whole_rss" -v size="$size_mb" -v floor="$1" -v copy="$2" -v del="$3" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    '{a[$1] = $2; c[$1] = $3}
     END {printf "   reply %s MB; pyxlet %.0f ms (peak RSS %s, goal <= %.1f MB, exit %d), fmt %.0f ms: ratio %.2f (goal <= 1.0)\n",
                 size, a["pyxlet"], rss, size * 1.2 + 16, c["pyxlet"], a["fmt"], a["pyxlet"] / a["fmt"];
          printf "   disk floor: rewrite %.0f + safety copy %.0f + deletions %.0f = %.0f ms (%.2f of fmt); pyxlet beyond it %.0f ms\n",
                 floor, copy, del, floor + copy + del, (floor + copy + del) / a["fmt"], a["pyxlet"] - floor - copy - del;
          printf "   load average %s\n", load}' "$work/whole.txt"
