#!/usr/bin/env bash
# Installs the build into an empty DESTDIR, and unpacks its Debian package into another empty
# folder; from each, the installed game starts headless, plays a deal from its own resources and
# saves a screenshot. Usage: install_test.sh BUILD_DIR CMAKE CPACK
set -euo pipefail
build=$1 cmake=$2 cpack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the game installed under $1 (a root with usr/ in it) and checks what it used and saved.
play_from() {
  local root=$1
  for file in usr/bin/quintaro usr/share/applications/quintaro.desktop \
              usr/share/icons/hicolor/16x16/apps/quintaro.png \
              usr/share/icons/hicolor/512x512/apps/quintaro.png \
              usr/share/quintaro/manifest.json usr/share/quintaro/settings.json \
              usr/share/quintaro/Fonts/Roboto-Bold.ttf usr/share/quintaro/Images/Cards/04_14.png \
              usr/share/quintaro/Sounds; do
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
  SDL_AUDIODRIVER=dummy "$root/usr/bin/quintaro" --headless --seed 3 --data-dir "$root/data" \
    --script "$root/play.txt" > "$root/log.txt" 2>&1 || { cat "$root/log.txt"; fail "$root: the game failed"; }
  grep -qF "resources: $root/usr/share/quintaro" "$root/log.txt" \
    || { cat "$root/log.txt"; fail "$root: the game did not use its installed resources"; }
  grep -qE "missing (sprite|font)" "$root/log.txt" && { cat "$root/log.txt"; fail "$root: a resource is missing"; }
  [ -s "$root/table.png" ] || fail "$root: no screenshot"
}

mkdir "$work/destdir"
DESTDIR="$work/destdir" "$cmake" --install "$build" --prefix /usr > /dev/null
play_from "$work/destdir"

mkdir "$work/package" "$work/unpacked"
(cd "$work/package" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" > cpack.log 2>&1) \
  || { cat "$work/package/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsodium23; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] \
    || fail "the package does not depend on $package"
done
dpkg-deb -x "$deb" "$work/unpacked"
play_from "$work/unpacked"
echo "installed and played from $work/destdir and from $(basename "$deb")"
