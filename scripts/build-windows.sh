#!/bin/sh
# Cross-builds the product for Windows on x86-64 (Release) into build/windows, with Debian's
# MinGW-w64: the standalone application (Sorvane.exe), the VST3 plug-in (Sorvane.vst3, in the
# bundle layout of Windows), the offline tool (sorvane_offline.exe), every test program and
# benchmark, and the zip that ships the application and the plug-in:
# build/windows/Sorvane-<version>-windows-x86_64.zip.
#
# Installs what it needs with apt-get first (scripts/install-deps.sh windows). The libraries that
# Debian has for Linux only (libpng, libjpeg, FFTW, Highway, GoogleTest, Google Benchmark) are
# cross-built from Debian's source packages (cmake/WindowsDependencies.cmake) into a folder outside
# the clone, reused by later builds while their Debian versions stay the same:
#   SORVANE_WINDOWS_DEPS   that folder (default: ${XDG_CACHE_HOME:-~/.cache}/sorvane/windows-deps)
#   SORVANE_BUILD_JOBS     how many compilers run at once (default: the cores it may use, nproc)
#
#   scripts/build-windows.sh [--dependencies-only]
set -eu
cd "$(dirname "$0")/.."

# The test command has installed everything already (SORVANE_DEPS_INSTALLED=1).
if [ "${SORVANE_DEPS_INSTALLED:-0}" != 1 ]; then
    ./scripts/install-deps.sh windows
fi

jobs=${SORVANE_BUILD_JOBS:-$(nproc)}
deps=${SORVANE_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/sorvane/windows-deps}
export SORVANE_WINDOWS_DEPS="$deps"

echo "== Windows dependencies (in $deps)"
cmake -D SORVANE_WINDOWS_DEPS="$deps" -D SORVANE_WORK_DIR="$PWD/build/windows-deps" -D SORVANE_JOBS="$jobs" \
      -P cmake/WindowsDependencies.cmake
[ "${1:-}" = "--dependencies-only" ] && exit 0

# Debian's JUCE package, found by its folder: a cross build looks for packages in the Windows
# folders only.
juce_dir=$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")

echo "== Windows build"
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
      -DSORVANE_WINDOWS_DEPS="$deps" -DCMAKE_PREFIX_PATH="$deps" -DJUCE_DIR="$juce_dir"
cmake --build build/windows --parallel "$jobs"
cmake --build build/windows --target Sorvane_Package

echo "== Built:"
ls -d build/windows/source/Sorvane_artefacts/Release/Standalone/Sorvane.exe \
      build/windows/source/Sorvane_artefacts/Release/VST3/Sorvane.vst3 \
      build/windows/tests/e2e/sorvane_offline.exe \
      build/windows/Sorvane-*-windows-x86_64.zip
