#!/bin/bash
# deps.sh -- installs the Debian packages the game needs to build (and, with "test", to be tested;
# with "package", to be packaged; with "web", to be built for the browser)
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libmpg123-dev libsdl2-ttf-dev
          libmp3lame-dev libfontconfig-dev fonts-ipafont-gothic fonts-wqy-zenhei fonts-unifont
          retroarch-dev libstb-dev  # the libretro core: the frontends' header, the picture decoder
          libspeechd-dev)  # texts spoken: speech-dispatcher's client header (its library is loaded at run time)
if [ "${1:-}" = "web" ] || [ "${1:-}" = "test" ]; then
  packages+=(emscripten libstb-dev brotli mpg123 opus-tools)
fi
if [ "${1:-}" = "test" ]; then
  packages+=(libgtest-dev xvfb xdotool imagemagick x11-apps x11-utils xfonts-base openbox procps python3
             dpkg-dev lintian appstream desktop-file-utils man-db chromium python3-websocket
             clang libclang-rt-14-dev util-linux retroarch libretro-core-info dbus-daemon)
fi
if [ "${1:-}" = "package" ]; then
  packages+=(dpkg-dev)  # dpkg-shlibdeps and dpkg-architecture for both packages
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
