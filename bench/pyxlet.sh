#!/usr/bin/env bash
# Benchmark: pyxlet's start-up overhead and its copy path.
#
#   bash bench/pyxlet.sh [--runs R] [--mb N]
#
# Builds pyxlet in build-bench/ and, in a temporary mail directory, times on a
# pseudo-terminal of 80x25 (bench/pty_time.py; pyxlet needs a terminal):
#   start-up: pyxlet QV.MSG on a 200-line reply (AskBefore=NO, Editor=true,
#             PYXLET.SYS already in the cache) against sh -c true, R runs each
#             (default 200), median; the goal is under 5 ms added
#   copy:     pyxlet QV.MSG on an N MB reply (default 50, the copy stage)
#             against LC_ALL=C sed -e 's/~TAG[^ ]*//' on the same file,
#             5 runs each, median and peak RSS; the goal is a ratio <= 1.0
#   floor:    the crash-safe rewrite of each reply alone (write, fsync, rename,
#             fsync of the directory; bench/rewrite-floor), the disk work that
#             no reply run can leave out, in the same directory; for the large
#             reply also the safety copy PYXLET.ORG and the deletion of
#             QUORV.BAK and PYXLET.ORG at the finish (rewrite-floor --finish),
#             and the sum of the three beside sed's time
# Every run starts from the exported reply (copied back outside the timing).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
root=$PWD

runs=200
mb=50
bench_mb_runs "$@"

echo "== building (release, build-bench/)"
bench_build pyxlet pyxlet_help rewrite-floor

work=$(mktemp -d "${TMPDIR:-/tmp}/pyxlet-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
prog=$work/prog mail=$work/mail
mkdir -p "$prog" "$mail"
cp build-bench/pyxlet/pyxlet build-bench/pyxlet/PYXLET.HLP "$prog/"
# HighAscii=YES and EditorCharset=CP437: the reply goes to the editor as it
# is, so neither the transliteration nor the character set conversion (steps
# of the editor hand-off, each a pass over the reply) is in the figures.
printf '[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=true\r\nStuffKeyboard=NO\r\nEditorCharset=CP437\r\n[NET]\r\nAskBefore=NO\r\nReformat=NO\r\nHighAscii=YES\r\n[END]\r\n' \
  > "$prog/PYXLET.INI"

# A reply of N lines: kludges, the template line, then quoted and own text.
reply() {
  awk -v n="$1" 'BEGIN {
    printf "\001MSGID: 2:250/7 65a40e11\r\n~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: The tosser\r\n";
    for (i = 3; i <= n; i++) {
      if (i % 7 == 0) printf "\r\n";
      else if (i % 3 == 0) printf "Own text of line %d, about the tosser and its packets today.\r\n", i;
      else printf " JB> Quoted line %d: since the update every packet goes to BAD.\r\n", i;
    }
  }'
}
bench_pin
timer() { "${pin[@]}" python3 "$root/bench/pty_time.py" --dir "$mail" "$@"; }

# Peak RSS in MB of one run of the command on the terminal, through GNU time
# (Debian package "time"); n/a without it.
rss() {
  [ -x /usr/bin/time ] || { echo n/a; return; }
  timer --runs 0 --restore "$1" "$mail/QV.MSG" -- rss /usr/bin/time -o "$work/rss.txt" -f %M "${@:2}" >/dev/null
  awk '{printf "%.1f MB", $1 / 1024}' "$work/rss.txt"
}

# The sanity run: pyxlet must end normally and drop the template line; it
# also builds PYXLET.SYS, so the timed runs read the cache.
reply 200 > "$work/small.msg"
set -- $(timer --runs 0 --restore "$work/small.msg" "$mail/QV.MSG" -- pyxlet "$prog/pyxlet" QV.MSG)
[ "$3" = 0 ] || { echo "pyxlet ended with $3 on the 200-line reply" >&2; exit 1; }
if grep -q '~TAG' "$mail/QV.MSG"; then echo "pyxlet left the template line" >&2; exit 1; fi
[ -e "$prog/PYXLET.SYS" ] || { echo "no PYXLET.SYS after the first run" >&2; exit 1; }

# The editor command is "/usr/bin/true QV.MSG", which pyxlet starts without
# a shell (a plain command); the "editor" row runs it through sh -c as older
# versions did, for comparison. --version is the process start-up alone
# (loading, libraries, no terminal, no files).
echo "== start-up: 200-line reply, $runs runs each, median (work directory on $(df --output=fstype "$work" | tail -1))"
timer --runs "$runs" --restore "$work/small.msg" "$mail/QV.MSG" \
  -- pyxlet "$prog/pyxlet" QV.MSG -- sh sh -c true -- editor sh -c '/usr/bin/true QV.MSG' \
  -- program /usr/bin/true QV.MSG \
  -- version "$prog/pyxlet" --version >"$work/startup.txt"
small_rss=$(rss "$work/small.msg" "$prog/pyxlet" QV.MSG)
cp "$work/small.msg" "$mail/FLOOR.MSG"
floor=$("${pin[@]}" build-bench/bench/rewrite-floor/rewrite-floor "$mail/FLOOR.MSG" "$runs")
rm -f "$mail/FLOOR.MSG"
awk -v rss="$small_rss" -v floor="$floor" '{a[$1] = $2}
     END {printf "   pyxlet %.2f ms (peak RSS %s), sh -c true %.2f ms: %.2f ms added (goal < 5)\n",
                 a["pyxlet"], rss, a["sh"], a["pyxlet"] - a["sh"];
          printf "   for comparison: the editor command through sh -c %.2f ms, started directly %.2f ms, pyxlet --version %.2f ms\n", a["editor"], a["program"], a["version"];
          printf "   floor: one crash-safe rewrite of the reply (write, fsync, rename, directory fsync) %.2f ms;\n", floor;
          printf "          added time without it %.2f ms\n", a["pyxlet"] - a["sh"] - floor}' \
  "$work/startup.txt"

echo "== copy path: $mb MB reply, 5 runs each, median"
lines=$(( mb * 1024 * 1024 / 62 ))
reply "$lines" > "$work/big.msg"
echo "   reply: $(du -h --apparent-size "$work/big.msg" | cut -f1), $(wc -l <"$work/big.msg") lines"
printf 'LC_ALL=C exec sed -e %q %q > %q\n' 's/~TAG[^ ]*//' "$work/big.msg" "$work/sed.out" > "$work/sed.sh"
timer --runs 5 --restore "$work/big.msg" "$mail/QV.MSG" \
  -- pyxlet "$prog/pyxlet" QV.MSG -- sed sh "$work/sed.sh" >"$work/copy.txt"
big_rss=$(rss "$work/big.msg" "$prog/pyxlet" QV.MSG)
cp "$work/big.msg" "$mail/FLOOR.MSG"
set -- $("${pin[@]}" build-bench/bench/rewrite-floor/rewrite-floor "$mail/FLOOR.MSG" 5 --finish)
big_floor=$1 big_copy=$2 big_delete=$3
rm -f "$mail/FLOOR.MSG"
sed_rss=$(rss "$work/big.msg" sh "$work/sed.sh")
awk -v prss="$big_rss" -v srss="$sed_rss" -v floor="$big_floor" -v copy="$big_copy" -v del="$big_delete" \
    '{a[$1] = $2; c[$1] = $3}
     END {printf "   pyxlet %.0f ms (peak RSS %s, exit %d), sed %.0f ms (peak RSS %s): ratio %.2f (goal <= 1.0)\n",
                 a["pyxlet"], prss, c["pyxlet"], a["sed"], srss, a["pyxlet"] / a["sed"];
          printf "   floor: one crash-safe rewrite of the reply (written in 4 MiB pieces, fsync, rename,\n";
          printf "          directory fsync) %.0f ms, where sed writes without a flush\n", floor;
          printf "   required disk work: rewrite %.0f + safety copy PYXLET.ORG %.0f + deleting QUORV.BAK and\n", floor, copy;
          printf "          PYXLET.ORG %.0f = %.0f ms (sed %.0f ms, ratio %.2f); pyxlet beyond it %.0f ms\n",
                 del, floor + copy + del, a["sed"], (floor + copy + del) / a["sed"], a["pyxlet"] - floor - copy - del}' "$work/copy.txt"
