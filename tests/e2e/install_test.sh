#!/usr/bin/env bash
# The suite as installed: every program and tool answers --version with the
# one version of the top-level CMakeLists.txt and --help with a usage and exit
# status 0; `cmake --install BUILD --prefix DIR` makes DIR one flat program
# directory (harvelt beside PYXLET.HLP; only the man pages in a folder,
# man/man1); and a symlink in ~/bin runs the harvester with DIR as its
# program directory, so the HARVELT.CFG and EXCLUDE.TXT put there are the
# ones it reads. $1 = build folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/require.sh"
e2e_require cmake cmp
build=$(realpath "${1:?build folder}")
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(pyx VERSION \([0-9][0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[[ -n $version ]] || fail "no project VERSION in CMakeLists.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- --version and --help ------------------------------------------------------
programs=(harvelt/harvelt tools/helpc/helpc tools/helpview/helpview tools/screendemo/screendemo
          tools/widgetdemo/widgetdemo tools/harvelt-demo/harvelt-demo tools/manpage/manpage)
for later in pyxlet/pyxlet pyxconf/pyx-conf; do
  [[ -x $build/$later ]] && programs+=("$later")
done
for program in "${programs[@]}"; do
  bin=$build/$program
  name=${program##*/}
  [[ -x $bin ]] || fail "$program is not built"
  out=$("$bin" --version </dev/null) || fail "$name --version exited with $?"
  [[ $out == "$name (PYXLET suite) $version" ]] || fail "$name --version said '$out'"
  out=$("$bin" --help </dev/null) || fail "$name --help exited with $?"
  grep -qi 'usage' <<<"$out" || fail "$name --help printed no usage: $out"
done

# --- the installed program directory ----------------------------------------------
inst=$work/inst
cmake --install "$build" --prefix "$inst" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
[[ -x $inst/harvelt ]] || fail "no harvelt in $inst"
cmp -s "$inst/PYXLET.HLP" "$build/pyxlet/PYXLET.HLP" || fail "PYXLET.HLP not installed beside harvelt"
# One flat program directory; the only folder in it holds the man pages.
[[ $(find "$inst" -mindepth 1 -type d | sort | tr '\n' ' ') == "$inst/man $inst/man/man1 " ]] ||
  fail "the program directory has other subfolders than man/man1: $(find "$inst" -mindepth 1 -type d)"
for page in pyxlet pyx-conf harvelt; do
  cmp -s "$inst/man/man1/$page.1" "$build/man/$page.1" || fail "man page $page.1 not installed in man/man1"
done
[[ $(find "$inst/man/man1" -type f | wc -l) == 3 ]] || fail "man/man1 holds more than the three pages"
if command -v man >/dev/null 2>&1; then
  MANPATH=$inst/man man -w pyxlet | grep -qxF "$inst/man/man1/pyxlet.1" || fail "MANPATH=$inst/man does not find pyxlet(1)"
fi

# --- through a symlink in ~/bin ------------------------------------------------------
home=$work/home
mkdir -p "$home/bin"
ln -s "$inst/harvelt" "$home/bin/harvelt"
out=$(HOME=$home PATH=$home/bin:$PATH harvelt --version) || fail "harvelt --version through the symlink failed"
[[ $out == "harvelt (PYXLET suite) $version" ]] || fail "through the symlink harvelt --version said '$out'"

"$build/tools/harvelt-demo/harvelt-demo" demo "$work/demo" >/dev/null
cp "$work/demo/prog/HARVELT.CFG" "$work/demo/prog/EXCLUDE.TXT" "$inst/"
# The reference: the demo's own program directory. A harvester without those
# two files harvests more, so equal results prove they were read from $inst.
cp "$build/harvelt/harvelt" "$work/demo/prog/"
mkdir -p "$work/bare"
cp "$build/harvelt/harvelt" "$work/bare/"
cd "$work"
./demo/prog/harvelt demo/host REFERENCE.TAG </dev/null >/dev/null
./bare/harvelt demo/host BARE.TAG </dev/null >/dev/null
HOME=$home PATH=$home/bin:$PATH harvelt demo/host LINKED.TAG </dev/null >/dev/null ||
  fail "harvelt through the symlink exited with $?"
[[ -s REFERENCE.TAG ]] || fail "the reference run harvested nothing"
! cmp -s REFERENCE.TAG BARE.TAG || fail "HARVELT.CFG and EXCLUDE.TXT change nothing: the test proves nothing"
cmp -s REFERENCE.TAG LINKED.TAG || fail "through the symlink harvelt did not read its program directory $inst"
[[ ! -e $home/bin/HARVELT.CFG && ! -e $home/bin/ERR.LOG ]] || fail "files appeared beside the symlink"

echo "ok: --version $version and --help of ${#programs[@]} programs, installed to one folder, run through a symlink"
