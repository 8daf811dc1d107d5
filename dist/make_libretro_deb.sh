#!/bin/bash
# make_libretro_deb.sh -- the second binary package, libretro-haroka: the libretro core and its
# info file where Debian's RetroArch looks for them, depending on the haroka package for the
# game's pictures and sounds.
# Usage: make_libretro_deb.sh CORE INFO CHANGELOG_GZ COPYRIGHT VERSION MAINTAINER OUT_DIR
set -euo pipefail
core="$1" info="$2" changelog="$3" copyright="$4" version="$5" maintainer="$6" out="$7"
arch="$(dpkg --print-architecture)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
install -d -m 755 "$root/DEBIAN" "$root/usr/lib/$multiarch/libretro" "$root/usr/share/libretro/info" \
  "$root/usr/share/doc/libretro-haroka"
install -m 644 "$core" "$root/usr/lib/$multiarch/libretro/haroka_libretro.so"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/lib/$multiarch/libretro/haroka_libretro.so"
install -m 644 "$info" "$root/usr/share/libretro/info/haroka_libretro.info"
install -m 644 "$changelog" "$root/usr/share/doc/libretro-haroka/changelog.gz"
install -m 644 "$copyright" "$root/usr/share/doc/libretro-haroka/copyright"

# The libraries the core links, as dpkg-shlibdeps finds them (it wants a source package's
# control file to stand beside).
mkdir -p "$stage/debian"
printf 'Source: haroka\n\nPackage: libretro-haroka\nArchitecture: any\n' > "$stage/debian/control"
shlibs="$(cd "$stage" && dpkg-shlibdeps -O "root/usr/lib/$multiarch/libretro/haroka_libretro.so" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')"
size="$(du -k -s --exclude=DEBIAN "$root" | cut -f1)"
cat > "$root/DEBIAN/control" <<CONTROL
Package: libretro-haroka
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: ${shlibs:+$shlibs, }haroka (= $version)
Enhances: retroarch
Section: games
Priority: optional
Description: run through a dark cave to its exit - libretro core
 A small single-player action game. Run down a cave four thousand rows
 deep, seen ahead of you as nested frames that close in on a far point,
 and fight the fading light, your hit points and a sixty-minute clock to
 reach the exit and one of four endings.
 .
 This package holds the game as a libretro core, for RetroArch and the
 other libretro frontends, with save states, rewind and run-ahead; it
 plays the pictures and sounds of the haroka package.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/libretro-haroka_${version}_${arch}.deb" > /dev/null
echo "$out/libretro-haroka_${version}_${arch}.deb"
