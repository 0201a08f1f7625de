#!/usr/bin/env bash
# A real full disk under the harvester: its output file, and in add mode
# HARVELT.DAT, on a tiny tmpfs of a private mount namespace. The run ends in
# the fault report (ERR.LOG in the current directory, " Error: Disk Write
# Error" last, exit status 5, the error on stderr), the user's old bytes stay the file's first
# bytes, and what was added is whole records only: whole CR LF lines in the
# output file, whole 4-byte checksums in HARVELT.DAT, never the first bytes
# of one. $1 = build folder.
set -euo pipefail

# Called again inside the namespace as: --inside WORK BUILD.
inner_work=
if [[ ${1:-} == --inside ]]; then inner_work=$2; shift 2; fi
build=${1:?build folder}
binary=$build/harvelt/harvelt
demo=$build/tools/harvelt-demo/harvelt-demo

fail() { echo "FAIL: $*" >&2; exit 1; }

# Bytes of room on a mounted tmpfs: free blocks times block size.
room() { local f; read -r -a f < <(stat -f -c '%a %S' "$1"); echo $((f[0] * f[1])); }

# The end offsets of the lines of a file, one a line, shifted by $2.
line_ends() { LC_ALL=C awk -v base="$2" '{ base += length($0) + 1; print base }' "$1"; }

# Fails unless file $1 ends its lines (all but none) with CR LF.
only_crlf_lines() {
  local lines crlf
  lines=$(LC_ALL=C grep -c '' "$1" || true)
  crlf=$(LC_ALL=C grep -c $'\r$' "$1" || true)
  [[ $lines == "$crlf" && $(tail -c 2 "$1" | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
    fail "$1 holds a line without CR LF"
}

expect_fault_report() {  # directory screen-file
  [[ -f $1/ERR.LOG ]] || { cat "$2" >&2; fail "no ERR.LOG in $1"; }
  grep -q "^harvelt: Runtime error 101 at .*: Disk Write Error$" "$1/stderr.txt" ||
    fail "stderr does not report the error: $(cat "$1/stderr.txt")"
  grep -qxF "harvelt: The fault report is in $1/ERR.LOG" "$1/stderr.txt" ||
    fail "stderr does not say where ERR.LOG is: $(cat "$1/stderr.txt")"
  local last
  last=$(tail -n 1 "$1/ERR.LOG" | tr -d '\r')
  [[ $last == " Error: Disk Write Error" ]] || fail "ERR.LOG ends with '$last'"
  grep -q '^A runtime error 101 occured at \$' "$1/ERR.LOG" || fail "ERR.LOG names no error 101"
  if grep -q 'Done!' "$2"; then fail "a run that lost its writes says it is done"; fi
}

run_harvelt() {  # expected-status directory program args...: no terminal, output piped
  local expected=$1 dir=$2 program=$3 status=0
  shift 3
  (cd "$dir" && LC_ALL=C.UTF-8 "$program" "$@" </dev/null 2>"$dir/stderr.txt" | cat >"$dir/screen.txt"
   exit "${PIPESTATUS[0]}") || status=$?
  [[ $status == "$expected" ]] ||
    { cat "$dir/screen.txt" "$dir/stderr.txt" >&2; fail "harvelt $* ended with exit status $status, not $expected"; }
}

inside() {  # work folder; runs in the private mount namespace
  local work=$1 page
  page=$(getconf PAGESIZE)

  # --- the output file on a full disk ----------------------------------------
  # Several pages' worth of new tag lines, for a tmpfs of four pages.
  "$demo" bench "$work/gen" --msgs $((page / 10)) --jam $((page / 10)) >/dev/null
  mkdir -p "$work/prog" "$work/ref" "$work/run" "$work/full"
  cp "$binary" "$work/prog/harvelt"
  run_harvelt 0 "$work/ref" "$work/prog/harvelt" "$work/gen/host" "$work/ref/NEW.TAG"
  local harvest=$work/ref/NEW.TAG
  only_crlf_lines "$harvest"

  mount -t tmpfs -o size=$((4 * page)) tmpfs "$work/full"
  local capacity
  capacity=$(room "$work/full")
  # The user's lines, none of them among the harvested ones. Padded by a byte
  # when a harvested line would end right at the capacity: then the line that
  # meets the full disk is one the system can only take in part.
  local old="Old tag line the user keeps.\r\n.!. Still there after a full disk.\r\n"
  local old_size ends
  old_size=$(printf '%b' "$old" | wc -c)
  if line_ends "$harvest" "$old_size" | grep -qx "$capacity"; then
    old="Old tag line the user keeps!!\r\n.!. Still there after a full disk.\r\n"
    old_size=$(printf '%b' "$old" | wc -c)
  fi
  printf '%b' "$old" >"$work/full/OUT.TAG"
  printf '%b' "$old" >"$work/ref/old.tag"
  cat "$work/ref/old.tag" "$harvest" >"$work/ref/OUT.TAG"
  local expected=$old_size
  while read -r ends; do
    ((ends <= capacity)) && expected=$ends
  done < <(line_ends "$harvest" "$old_size")
  ((expected > old_size)) || fail "not one harvested line fits the $capacity-byte tmpfs"
  (($(wc -c <"$work/ref/OUT.TAG") > capacity)) || fail "the harvest fits the $capacity-byte tmpfs"

  run_harvelt 5 "$work/run" "$work/prog/harvelt" "$work/gen/host" "$work/full/OUT.TAG"
  expect_fault_report "$work/run" "$work/run/screen.txt"
  local out=$work/full/OUT.TAG size
  size=$(wc -c <"$out")
  cmp -s -n "$old_size" "$out" "$work/ref/old.tag" || fail "the user's old lines are damaged"
  cmp -s -n "$size" "$out" "$work/ref/OUT.TAG" || fail "the added lines are not the harvest's first lines"
  only_crlf_lines "$out"
  [[ $size == "$expected" ]] ||
    fail "the output file holds $size bytes, not the $expected of its old and whole new lines"
  echo "output file: $old_size old bytes kept, $((size - old_size)) bytes of whole lines added, $capacity bytes full"

  # --- HARVELT.DAT on a full disk ---------------------------------------------
  # The program folder holds the executable, so the tmpfs is its size plus two
  # pages; more tag lines than two pages of checksums.
  local bin_pages
  bin_pages=$(( ($(wc -c <"$binary") + page - 1) / page ))
  mkdir -p "$work/dat" "$work/refdat" "$work/addrun"
  mount -t tmpfs -o size=$(((bin_pages + 2) * page)) tmpfs "$work/dat"
  cp "$binary" "$work/dat/harvelt"
  cp "$binary" "$work/refdat/harvelt"
  local dat_room
  dat_room=$(room "$work/dat")
  seq 1 $((dat_room / 4 + 500)) | sed 's/.*/Numbered tag line &, one of many.\r/' >"$work/MANY.TAG"
  printf 'HZ#\x01\x02\x03\x04\xfe\xfd\xfc\xfb' >"$work/dat/HARVELT.DAT"
  cp "$work/dat/HARVELT.DAT" "$work/refdat/HARVELT.DAT"
  cp "$work/dat/HARVELT.DAT" "$work/old.dat"
  run_harvelt 0 "$work/refdat" "$work/refdat/harvelt" -A "$work/MANY.TAG"
  local ref_dat=$work/refdat/HARVELT.DAT
  (($(wc -c <"$ref_dat") > dat_room)) || fail "the checksums fit the $dat_room bytes of room"

  run_harvelt 5 "$work/addrun" "$work/dat/harvelt" -A "$work/MANY.TAG"
  expect_fault_report "$work/addrun" "$work/addrun/screen.txt"
  local dat=$work/dat/HARVELT.DAT
  size=$(wc -c <"$dat")
  cmp -s -n 11 "$dat" "$work/old.dat" || fail "the old checksums of HARVELT.DAT are damaged"
  cmp -s -n "$size" "$dat" "$ref_dat" || fail "HARVELT.DAT did not grow by the tag file's first checksums"
  (((size - 3) % 4 == 0)) || fail "HARVELT.DAT ($size bytes) ends with a cut checksum"
  # The room is whole pages and the file starts with a 3-byte signature, so one
  # checksum always meets the full disk in its middle.
  ((size > 11 && size <= dat_room && size + 4 > dat_room)) ||
    fail "HARVELT.DAT holds $size bytes where $dat_room were free"
  echo "HARVELT.DAT: 11 old bytes kept, $(((size - 11) / 4)) whole checksums added, $dat_room bytes full"

  # --- ERR.LOG on the full disk too -------------------------------------------
  # The run starts in a full directory: the output file meets the full disk,
  # and so does the fault report. Only stderr can tell; no part of ERR.LOG and
  # no temporary file is left.
  local fc=$work/fullcwd status=0
  mkdir -p "$fc"
  mount -t tmpfs -o size="$page" tmpfs "$fc"
  head -c $((2 * page)) /dev/zero >"$fc/filler" 2>/dev/null || true
  (cd "$fc" && LC_ALL=C.UTF-8 "$work/prog/harvelt" "$work/gen/host" "$fc/OUT.TAG" </dev/null \
     >"$work/fullcwd-screen.txt" 2>"$work/fullcwd-stderr.txt") || status=$?
  [[ $status == 5 ]] || { cat "$work/fullcwd-screen.txt" >&2; fail "a run on a full disk ended with $status, not 5"; }
  grep -q "^harvelt: Runtime error 101 at .*: Disk Write Error$" "$work/fullcwd-stderr.txt" ||
    fail "stderr does not report the error: $(cat "$work/fullcwd-stderr.txt")"
  grep -qxF "harvelt: ERR.LOG could not be written: $fc/ERR.LOG: No space left on device" \
    "$work/fullcwd-stderr.txt" || fail "stderr does not say why ERR.LOG is missing: $(cat "$work/fullcwd-stderr.txt")"
  [[ $(ls -A "$fc" | tr '\n' ' ') == "OUT.TAG filler " ]] || fail "left in the full directory: $(ls -A "$fc")"
  echo "ERR.LOG on a full disk: reported on stderr, nothing left behind"
}

if [[ -n $inner_work ]]; then
  inside "$inner_work"
  exit 0
fi

[[ -x $binary ]] || fail "no harvester at $binary"
[[ -x $demo ]] || fail "no demo generator at $demo"

source "$(dirname "${BASH_SOURCE[0]}")/require.sh"
e2e_mount_namespace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${namespace[@]}" bash "$0" --inside "$work" "$build"
echo "harvelt disk-full test passed"
