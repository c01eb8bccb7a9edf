#!/usr/bin/env bash
# Builds the Debian package from a configured build, unpacks it into a temporary root, moves that
# root, and plays a headless script from there; then checks that the package declares every shared
# library the packaged program needs.
# Usage: deb_package.sh BUILDDIR
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 BUILDDIR" >&2; exit 2; }
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deb_package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$tmp"/out/quibblo_*.deb)
[[ -f "${debs[0]}" ]] || fail "no quibblo_*.deb in $tmp/out"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{ print $NF }' >"$tmp/contents"
for path in ./usr/bin/quibblo ./usr/share/applications/quibblo.desktop \
  ./usr/share/quibblo/assets/art/manifest.json ./usr/share/quibblo/assets/characters.tsv \
  ./usr/share/quibblo/assets/sounds.tsv ./usr/share/icons/hicolor/scalable/apps/quibblo.svg \
  ./usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256,512x512}/apps/quibblo.png; do
  grep -qxF "$path" "$tmp/contents" || fail "the package lacks $path"
done
grep -q '^./usr/share/quibblo/assets/fonts/.*\.ttf$' "$tmp/contents" || fail "the package has no font"
grep -q '^./usr/share/quibblo/assets/sounds/.*\.ogg$' "$tmp/contents" || fail "the package has no sound"

# Unpacked somewhere and then moved: the program must find the assets beside it, not in the source
# tree it was built from. A renamed character proves which copy it read.
dpkg -x "$deb" "$tmp/root"
mv "$tmp/root" "$tmp/moved"
share=$tmp/moved/usr/share/quibblo/assets
sed -i 's/^1\tPudding Pup\t/1\tPackaged Pup\t/' "$share/characters.tsv"
grep -q '^1	Packaged Pup	' "$share/characters.tsv" || fail "character 1 of the packaged assets is not Pudding Pup"
printf 'click opening\nticks 40\nclick gachabt\nticks 40\nstate\n' >"$tmp/script.txt"
env -u QUIBBLO_ASSETS -u QUIBBLO_DATA_DIR ASAN_OPTIONS=detect_leaks=0 "$tmp/moved/usr/bin/quibblo" --headless \
  --seed 1 --data-dir "$tmp/data" --script "$tmp/script.txt" --trace "$tmp/trace.jsonl" 2>"$tmp/err.txt" ||
  { cat "$tmp/err.txt"; fail "the unpacked program failed"; }
grep -q '"ev":"draw"' "$tmp/trace.jsonl" || fail "the unpacked program made no draw"
grep -q '"namex":\["Packaged Pup"' "$tmp/trace.jsonl" || fail "the unpacked program did not read its own assets"
[[ -f "$tmp/data/quibblo.sqlite" ]] || fail "the unpacked program wrote no save"

# Every library the program needs must come from a package the .deb depends on, and every package
# it depends on must hold one of them. The sanitizer runtimes of a test build are the one exception:
# a release build does not link them.
depends=$(dpkg-deb -f "$deb" Depends)
declared=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/[ (].*//')
readelf -d "$tmp/moved/usr/bin/quibblo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$tmp/needed"
[[ -s "$tmp/needed" ]] || fail "readelf found no needed libraries"
checked=0
: >"$tmp/owners"
while read -r soname; do
  case $soname in libasan.so.* | libubsan.so.*) continue ;; esac
  checked=$((checked + 1))
  owner=$(dpkg -S "*/$soname" 2>/dev/null | sed -E 's/[:,].*//' | sort -u)
  [[ -n "$owner" ]] || fail "no installed package holds $soname"
  grep -qxF "$owner" <<<"$declared" || fail "$soname comes from $owner, which the package does not depend on ($depends)"
  echo "$owner" >>"$tmp/owners"
done <"$tmp/needed"
# And no dependency is left over from a library the program no longer links.
while read -r package; do
  grep -qxF "$package" "$tmp/owners" || fail "the package depends on $package, but the program needs none of its libraries"
done <<<"$declared"
echo "deb_package: $(basename "$deb") unpacks and plays; it declares all $checked needed libraries"
