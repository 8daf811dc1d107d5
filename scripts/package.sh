#!/bin/bash
# package.sh -- installs what is missing, builds the game in Release and writes its Debian packages:
# the game's, and the libretro core's (libretro-haroka) beside it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DHAROKA_TESTS=OFF > /dev/null
cmake --build build-package -j"$(nproc)"
cd build-package
cpack -G DEB
cmake --build . --target libretro_package > /dev/null
echo "Install it with: sudo apt-get install ./build-package/$(ls haroka_*.deb)"
echo "and the libretro core with: sudo apt-get install ./build-package/$(ls haroka_*.deb) ./build-package/$(ls libretro-haroka_*.deb)"
