#!/usr/bin/env bash
# The harvester with its output in a pipe: plain lines without escape
# sequences, the right totals, and the new tag lines in the output file with
# CR LF. $1 = build folder.
set -euo pipefail

build=${1:?build folder}
binary=$build/harvelt/harvelt
[[ -x $binary ]] || { echo "no harvester at $binary"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work/screen.txt" 2>/dev/null || true; exit 1; }

# The program directory is the executable's: give it one of its own.
mkdir -p "$work/prog"
cp "$binary" "$work/prog/harvelt"

# A stored message: a 190-byte header, then the text.
msg() {  # file text
  mkdir -p "$(dirname "$1")"
  { head -c 190 /dev/zero; printf '%b' "$2"; } > "$1"
}

host=$work/host
msg "$host/netmail/1.msg" 'Hi Joe,\r\nthanks.\r\n\r\n... Time flies like an arrow.\r\n'
msg "$host/netmail/2.msg" 'Quoted:\r\n... TIME FLIES like an arrow\r\n.!. Second mark, same message\r\n'
msg "$host/netmail/3.msg" 'no tag line ... in the middle of a line\r\n'
msg "$host/local/1.msg" '... Never harvested: the area is NOSCAN\r\n'
printf 'netmail NETMAIL MSG\r\nlocal LOCAL MSG NOSCAN\r\n%% comment line\r\n' > "$host/QV.BBS"

run() {  # locale, args...
  local locale=$1; shift
  (cd "$work" && LC_ALL=$locale ./prog/harvelt "$@" </dev/null | cat > "$work/screen.txt"; exit "${PIPESTATUS[0]}")
}

expect_line() {
  grep -qxF -- "$1" "$work/screen.txt" || fail "missing line: $1"
}

run C.UTF-8 host OUT.TAG || fail "exit status $?"  # host relative to the current directory
if grep -q $'\x1b' "$work/screen.txt"; then fail "an escape byte in piped output"; fi
expect_line '■ Reading QV.BBS'
expect_line '■ Areas : 2'
expect_line '■ Skipping LOCAL'
expect_line '■ Done!'
expect_line '■ Total areas scanned : 1'
expect_line '■ Total messages scanned : 3'
expect_line '■ Total taglines found : 2'
expect_line '■ Scanning time :   0min  0sec'
printf 'Time flies like an arrow.\r\nSecond mark, same message\r\n' > "$work/expected.tag"
cmp "$work/OUT.TAG" "$work/expected.tag" || fail "output file differs"
[[ ! -e $work/ERR.LOG ]] || fail "ERR.LOG after a normal run"

# Again, appending without a question: nothing new. Without a UTF-8 locale
# every CP437 byte goes out as its ASCII look-alike.
printf 'AutoAppend\r\n' > "$work/prog/HARVELT.CFG"
run C "$host" OUT.TAG || fail "exit status $?"
if grep -q $'\x1b' "$work/screen.txt"; then fail "an escape byte in piped output"; fi
expect_line '# Reading HARVELT.CFG'
expect_line '# Total taglines found : 0'
if LC_ALL=C grep -q $'[\x80-\xff]' "$work/screen.txt"; then fail "a byte outside ASCII in a C locale"; fi
cmp "$work/OUT.TAG" "$work/expected.tag" || fail "output file changed"

# The add mode puts both checksums into HARVELT.DAT.
run C.UTF-8 -a OUT.TAG || fail "exit status $?"
[[ $(stat -c %s "$work/prog/HARVELT.DAT") == 11 ]] || fail "HARVELT.DAT should hold the signature and 2 checksums"

# The usage text, with both forms.
run C.UTF-8 || fail "exit status $?"
grep -q 'HARVELT <host directory> <output file>' "$work/screen.txt" || fail "usage without the scan form"
grep -q 'HARVELT -A <tag file>' "$work/screen.txt" || fail "usage without the add form"

# The exit statuses a script sees.
expect_status() {  # status args...
  local expected=$1 status=0
  shift
  run C.UTF-8 "$@" 2>"$work/stderr.txt" || status=$?
  [[ $status == "$expected" ]] || fail "harvelt $* ended with $status, not $expected"
}
expect_status 0 "$host" OUT.TAG
expect_status 0 -x OUT.TAG                      # the usage text
expect_status 1 "$work/no-such-host" OUT.TAG
expect_status 2 "$host" "$work/no/such/dir/OUT.TAG"
expect_status 2 -A "$work/no-such.tag"
printf 'XYZ' > "$work/prog/HARVELT.DAT"
expect_status 3 -A OUT.TAG
[[ $(cat "$work/prog/HARVELT.DAT") == XYZ ]] || fail "a foreign HARVELT.DAT was changed"
[[ ! -s $work/stderr.txt ]] || fail "stderr without a fault: $(cat "$work/stderr.txt")"

echo "harvelt pipe test passed"
