#!/bin/bash
# package.sh -- installs what is missing, builds the game in Release and writes its Debian package
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DHAROKA_TESTS=OFF > /dev/null
cmake --build build-package -j"$(nproc)"
cd build-package
cpack -G DEB
echo "Install it with: sudo apt-get install ./build-package/$(ls haroka_*.deb)"
