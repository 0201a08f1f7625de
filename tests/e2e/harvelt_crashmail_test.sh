#!/usr/bin/env bash
# End-to-end: message bases written by a real tosser. crashwrite makes one
# packet per message, crashmail tosses them into a JAM area and a *.MSG area,
# crashmaint marks the oldest JAM message deleted; then HARVELT harvests both
# areas through a QV.BBS and must write exactly the expected tag lines.
#
# usage: harvelt_crashmail_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
harvelt_bin=$build/harvelt/harvelt

source "$(dirname "${BASH_SOURCE[0]}")/require.sh"
e2e_require crashmail crashwrite crashmaint
[ -x "$harvelt_bin" ] || { echo "FAIL: $harvelt_bin not built" >&2; exit 1; }

# Area paths in QV.BBS are limited to 50 characters: keep the root short.
root=$(mktemp -d /tmp/hvcm.XXXXXX)
trap 'rm -rf "$root"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- the tosser's world -------------------------------------------------------
cm=$root/cm
host=$root/host
mkdir -p "$cm"/{inb,outb,tmp,log,pkt1,pkt2,texts} "$host/msg"/{netmail,bad,chat}
cat >"$cm/crashmail.prefs" <<EOF
SYSOP "Test Sysop"
LOGFILE "$cm/log/crashmail.log"
LOGLEVEL 3
DUPEFILE "$cm/log/dupes" 200
DUPEMODE IGNORE
DEFAULTZONE 2
INBOUND "$cm/inb"
OUTBOUND "$cm/outb"
TEMPDIR "$cm/tmp"
CREATEPKTDIR "$cm/tmp"
PACKETDIR "$cm/outb"
STATSFILE "$cm/log/stats"
AKA 2:480/23.7
DOMAIN "FidoNet"
NODE 2:480/23.0 "" ""
NETMAIL "NETMAIL" 2:480/23.7 MSG "$host/msg/netmail"
AREA "BAD" 2:480/23.7 MSG "$host/msg/bad"
AREA "TECH.JAM" 2:480/23.7 JAM "$host/msg/techjam"
EXPORT %2:480/23.0
KEEPNUM 6
AREA "CHAT.ECHO" 2:480/23.7 MSG "$host/msg/chat"
EXPORT %2:480/23.0
EOF

posted=0
post() {  # post PKTDIR AREA FROM SUBJECT TEXT
  posted=$((posted + 1))
  local file=$cm/texts/$posted.txt
  printf '%s\n' "$5" >"$file"
  crashwrite DIR "$1" FROMNAME "$3" FROMADDR 2:480/23.0 TONAME All SUBJECT "$4" AREA "$2" \
    ORIGIN "The Rusty Modem BBS" TEXT "$file" >/dev/null ||
    fail "crashwrite could not write the message '$4'"
}

toss() {
  crashmail SETTINGS "$cm/crashmail.prefs" TOSSDIR "$1" NOSECURITY >"$cm/log/toss.out" 2>&1 ||
    { cat "$cm/log/toss.out" >&2; fail "crashmail could not toss $1"; }
}

long_tag="Long tag lines get cut: abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
[ ${#long_tag} -eq 80 ] || fail "the long tag line must be 80 characters, not ${#long_tag}"

# First JAM message, alone in its toss so that it is the oldest: crashmaint
# marks it deleted below.
post "$cm/pkt1" TECH.JAM "Tomas Novak" "Oops" \
"Wrong echo, sorry.

... This message was deleted by the tosser."
toss "$cm/pkt1"

post "$cm/pkt2" TECH.JAM "Dieter Brandt" "Memory" \
"My reader refuses to start with 512 KB free.

... Press any key to continue, or any other key to quit."
post "$cm/pkt2" TECH.JAM "Ingrid Haugen" "Backups" \
"A tape drive on Sundays.

.!. Backup not found: (A)bort (R)etry (P)anic"
post "$cm/pkt2" TECH.JAM "Lars Olsen" "Two tags" \
"Some people sign twice.

... First of two tag lines.
.!. Second of two tag lines."
post "$cm/pkt2" TECH.JAM "Amelie Laurent" "Quotes" \
" DB> ... Quoted tag lines are not harvested.
Then he said... and left the room.

... press any key to continue, or any other key to quit
.!. NEVER TRUST A COMPUTER YOU CAN'T THROW OUT A WINDOW"
post "$cm/pkt2" TECH.JAM "Ben Achterberg" "Long JAM" \
"This one is long.

... $long_tag"
post "$cm/pkt2" TECH.JAM "Marta Kowalski" "No tag" \
"Echo rules: be nice, quote sparingly.
..."

post "$cm/pkt2" CHAT.ECHO "Marta Kowalski" "Winter" \
"The snow cut the phone line twice this week.

... Never trust a computer you can't throw out a window."
post "$cm/pkt2" CHAT.ECHO "Dieter Brandt" "Desk" \
"Found my desk under the printouts.

.!. A clean desk is a sign of a full hard disk."
post "$cm/pkt2" CHAT.ECHO "Tomas Novak" "Glass" \
"Coffee machine broken again.

... Windows: just another pain in the glass."
post "$cm/pkt2" CHAT.ECHO "Lars Olsen" "Long MSG" \
"This one is long too.

.!. $long_tag"
post "$cm/pkt2" CHAT.ECHO "Ingrid Haugen" "Dots" \
"Only dots after the mark.

... . . ."
toss "$cm/pkt2"

crashmaint SETTINGS "$cm/crashmail.prefs" MAINT >"$cm/log/maint.out" 2>&1 ||
  { cat "$cm/log/maint.out" >&2; fail "crashmaint failed"; }
grep -q "1 messages deleted" "$cm/log/maint.out" ||
  { cat "$cm/log/maint.out" >&2; fail "crashmaint did not delete the oldest JAM message"; }

msg_files=$(find "$host/msg/chat" -maxdepth 1 -iname '*.msg' | wc -l)
[ "$msg_files" -eq 5 ] || fail "the tosser wrote $msg_files *.msg files instead of 5"
[ -f "$host/msg/techjam.jhr" ] && [ -f "$host/msg/techjam.jdt" ] ||
  fail "the tosser wrote no JAM base techjam.jhr/.jdt"

# --- the harvester's world ---------------------------------------------------
# QV.BBS is upper-cased when read, and a DOS area list may use backslashes:
# both must still find the tosser's lower-case files.
printf '%s\r\n' "% areas tossed by crashmail" "msg/chat CHAT.ECHO MSG" 'msg\techjam TECH.JAM JAM' \
  "msg/bad BAD MSG NOSCAN" >"$host/QV.BBS"
prog=$root/prog
mkdir -p "$prog"
cp "$harvelt_bin" "$prog/"
printf '%s\r\n' "; harvester settings for the crashmail test" >"$prog/HARVELT.CFG"
printf '%s\r\n' "Windows: just another pain in the glass." >"$prog/EXCLUDE.TXT"

out=$root/NEWTAGS.TAG
run_harvelt() {  # run_harvelt LOG ARGS...: no terminal, output piped, as from a batch job
  local log=$1 status=0
  shift
  (cd "$root" && "$prog/harvelt" "$@" </dev/null | cat >"$log") || status=$?
  [ "$status" -eq 0 ] || { cat "$log" >&2; fail "harvelt $* ended with exit status $status"; }
}
expect_totals() {  # expect_totals LOG AREAS MESSAGES TAGLINES
  local want log
  log=$(tr -d '\r\b' <"$1")
  for want in "Total areas scanned : $2" "Total messages scanned : $3" "Total taglines found : $4"; do
    grep -q -a -E -- "$want([^0-9]|\$)" <<<"$log" || { cat "$1" >&2; fail "missing '$want' in $1"; }
  done
}
run_harvelt "$root/harvelt.log" "$host" "$out"

# --- checks -------------------------------------------------------------------
[ -f "$out" ] || fail "no output file"
if [ "$(tr -d '\000' <"$out" | wc -c)" -ne "$(wc -c <"$out")" ]; then fail "NUL byte in the output"; fi
lines=$(grep -c '' "$out" || true)
crlf=$(grep -c $'\r$' "$out" || true)
crs=$(tr -cd '\r' <"$out" | wc -c)
[ "$lines" -eq "$crlf" ] && [ "$crs" -eq "$lines" ] || fail "lines not ended by CR LF"
[ "$(tail -c 2 "$out" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "last line not ended by CR LF"

expected=$(
  printf '%s\n' \
    "Never trust a computer you can't throw out a window." \
    "A clean desk is a sign of a full hard disk." \
    "${long_tag:0:75}" \
    "Press any key to continue, or any other key to quit." \
    "Backup not found: (A)bort (R)etry (P)anic" \
    "First of two tag lines." \
    "Second of two tag lines." \
    "${long_tag:0:76}" | LC_ALL=C sort
)
actual=$(tr -d '\r' <"$out" | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "expected:" >&2; printf '%s\n' "$expected" >&2
  echo "actual:" >&2; printf '%s\n' "$actual" >&2
  echo "harvelt said:" >&2; cat "$root/harvelt.log" >&2
  fail "the harvested tag lines differ"
fi
# The JAM area comes second, so its repeat in upper case is the one left out.
grep -q -a "^Never trust a computer" "$out" || fail "the *.MSG spelling of the repeated tag line is not the one kept"
expect_totals "$root/harvelt.log" 2 11 8
grep -q -a "Skipping BAD" "$root/harvelt.log" || fail "the NOSCAN area was not reported as skipped"

# Run again, now with the host directory relative to the current one: the
# existing file is appended to (no terminal to ask), every message is read
# again, and what the file already holds is not harvested twice.
cp "$out" "$root/first.TAG"
run_harvelt "$root/again.log" host "$out"
cmp -s "$out" "$root/first.TAG" || fail "the second run changed the tag file"
expect_totals "$root/again.log" 2 11 0

# Once the reviewed file is added to HARVELT.DAT, a scan into a new file finds
# nothing new.
run_harvelt "$root/add.log" -A "$out"
[ -f "$prog/HARVELT.DAT" ] || { cat "$root/add.log" >&2; fail "add mode wrote no HARVELT.DAT"; }
dat_size=$(wc -c <"$prog/HARVELT.DAT")
[ "$dat_size" -eq $((3 + 4 * lines)) ] || fail "HARVELT.DAT holds $dat_size bytes, not 3 + 4 x $lines"
run_harvelt "$root/known.log" "$host" "$root/KNOWN.TAG"
expect_totals "$root/known.log" 2 11 0
[ ! -s "$root/KNOWN.TAG" ] || fail "tag lines already in HARVELT.DAT were harvested again"
echo "ok: $lines tag lines harvested from crashmail's JAM and *.MSG areas"
