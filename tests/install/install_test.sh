#!/usr/bin/env bash
# Installs the build into an empty DESTDIR, and unpacks its Debian package into another empty
# folder; from each, the installed game starts headless, plays a deal from its own resources and
# saves a screenshot. The package is as Debian ships one: lintian finds no error or warning in it
# or in its debug symbols' package, its executable is stripped and those symbols are its own;
# `cmake --install` keeps the debug information a RelWithDebInfo or Debug build has.
# Usage: install_test.sh BUILD_DIR CMAKE CPACK
set -euo pipefail
build=$1 cmake=$2 cpack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v lintian > /dev/null || fail "lintian is not installed (scripts/deps.sh lintian)"

# Whether the ELF file $1 has the section $2 (the listing read whole: grep -q would end the pipe
# early, and pipefail would take readelf's SIGPIPE for an answer).
has_section() {
  local sections
  sections=$(readelf -S --wide "$1") || fail "readelf $1"
  [[ "$sections" == *" $2 "* ]]
}
has_debug_info() { has_section "$1" .debug_info; }
build_id() { readelf -n "$1" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p'; }

# Runs the game installed under $1 (a root with usr/ in it) as $1/$2 and checks what it used and
# saved.
play_from() {
  local root=$1 game=$2
  for file in "$game" usr/share/applications/quintaro.desktop \
              usr/share/icons/hicolor/16x16/apps/quintaro.png \
              usr/share/icons/hicolor/512x512/apps/quintaro.png \
              usr/share/quintaro/manifest.json usr/share/quintaro/settings.json \
              usr/share/quintaro/Fonts/Roboto-Bold.ttf usr/share/quintaro/Images/Cards/04_14.png \
              usr/share/quintaro/Sounds usr/share/doc/quintaro/copyright \
              usr/share/man/man6/quintaro.6.gz; do
    [ -e "$root/$file" ] || fail "$root: $file is not installed"
  done
  grep -qx 'Exec=quintaro' "$root/usr/share/applications/quintaro.desktop" || fail "Exec line"
  grep -qx 'Icon=quintaro' "$root/usr/share/applications/quintaro.desktop" || fail "Icon line"
  cat > "$root/play.txt" <<SCRIPT
wait 1
tap-at -146 284
wait 1
tap DealButton
wait 3
screenshot $root/table.png
SCRIPT
  SDL_AUDIODRIVER=dummy "$root/$game" --headless --seed 3 --data-dir "$root/data" \
    --script "$root/play.txt" > "$root/log.txt" 2>&1 || { cat "$root/log.txt"; fail "$root: the game failed"; }
  grep -qF "resources: $root/usr/share/quintaro" "$root/log.txt" \
    || { cat "$root/log.txt"; fail "$root: the game did not use its installed resources"; }
  grep -qE "missing (sprite|font)" "$root/log.txt" && { cat "$root/log.txt"; fail "$root: a resource is missing"; }
  [ -s "$root/table.png" ] || fail "$root: no screenshot"
}

mkdir "$work/destdir"
DESTDIR="$work/destdir" "$cmake" --install "$build" --prefix /usr > /dev/null
play_from "$work/destdir" usr/bin/quintaro
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$build_type" in
  RelWithDebInfo | Debug)
    has_debug_info "$work/destdir/usr/bin/quintaro" \
      || fail "cmake --install stripped the $build_type build's debug information" ;;
esac

mkdir "$work/package" "$work/unpacked" "$work/symbols"
(cd "$work/package" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" > cpack.log 2>&1) \
  || { cat "$work/package/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/quintaro_*.deb)
ddeb=$(ls "$work"/package/quintaro-dbgsym_*.ddeb) || fail "no quintaro-dbgsym package"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsodium23 \
               fonts-roboto-unhinted fonts-dejavu-core; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] \
    || fail "the package does not depend on $package"
done
lintian --fail-on error,warning "$deb" "$ddeb" > "$work/lintian.txt" 2>&1 \
  || fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.txt")"

dpkg-deb -x "$deb" "$work/unpacked"
game="$work/unpacked/usr/games/quintaro"
[ -x "$game" ] || fail "the package has no usr/games/quintaro"
has_debug_info "$game" && fail "the packaged executable keeps its debug information"
has_section "$game" .symtab && fail "the packaged executable keeps its symbol table"
# The symbols are the executable's own: the file its build id names, with the debug information.
dpkg-deb -x "$ddeb" "$work/symbols"
id=$(build_id "$game")
[ -n "$id" ] || fail "the packaged executable has no build id"
symbols="$work/symbols/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
[ -f "$symbols" ] || fail "quintaro-dbgsym has no $symbols"
has_debug_info "$symbols" || fail "$symbols has no debug information"
[ "$(build_id "$symbols")" = "$id" ] || fail "$symbols is another build's"
echo "package $(stat -c %s "$deb") bytes, debug symbols $(stat -c %s "$ddeb") bytes"
# The fonts are links to the font packages the package depends on: here, the build machine's.
mkdir -p "$work/unpacked/usr/share/fonts/truetype"
for fonts in /usr/share/fonts/truetype/roboto /usr/share/fonts/truetype/dejavu; do
  ln -s "$fonts" "$work/unpacked/usr/share/fonts/truetype/"
done
play_from "$work/unpacked" usr/games/quintaro
echo "installed and played from $work/destdir and from $(basename "$deb")"
