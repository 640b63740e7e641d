#!/bin/sh
# Draws the images again (resources/background.png, resources/wordmark.png and resources/icon.png)
# with the artwork generator, which builds them from fixed geometry.
set -eu
cd "$(dirname "$0")/.."

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)" --target sorvane_artwork
build/release/tools/artwork/sorvane_artwork resources
