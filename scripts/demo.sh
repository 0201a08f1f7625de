#!/usr/bin/env bash
# The README demo: builds the harvester and the demo generator, writes a small
# mail host into demo-out/ (one *.MSG echo, a JAM base, a netmail area marked
# NOSCAN, an area skipped by HARVELT.CFG, an extra area from a SCAN line, an
# exclusion file), harvests its tag lines and shows the new tag file.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target harvelt harvelt-demo

out=demo-out
rm -rf "$out"
build/tools/harvelt-demo/harvelt-demo demo "$out"
# HARVELT.CFG and EXCLUDE.TXT are looked up beside the program itself.
cp build/harvelt/harvelt "$out/prog/"

echo
status=0
"$out/prog/harvelt" "$out/host" "$out/NEWTAGS.TAG" || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: harvelt ended with exit status $status" >&2
  exit "$status"
fi

echo
echo "== $out/NEWTAGS.TAG =="
# The tag file is code page 437 with CR LF line ends; show it as UTF-8.
if command -v iconv >/dev/null 2>&1; then
  iconv -f CP437 -t UTF-8 "$out/NEWTAGS.TAG" | tr -d '\r'
else
  tr -d '\r' <"$out/NEWTAGS.TAG"
fi
echo
echo "Skipped on purpose: the NETMAIL area (NOSCAN in QV.BBS), FOR_SALE (NOSCAN in"
echo "HARVELT.CFG), a deleted JAM message, quoted tag lines, repeats that differ only in"
echo "case or periods, and the tag lines that $out/prog/EXCLUDE.TXT rules out."
