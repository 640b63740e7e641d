#!/bin/sh
# Installs what is needed, builds the standalone application and starts it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)" --target Sorvane_Standalone
exec build/release/source/Sorvane_artefacts/Release/Standalone/Sorvane "$@"
