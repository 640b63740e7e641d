#!/bin/sh
# Installs every Debian package that building, testing and running the project needs, in one
# apt-get transaction. With "windows", also what the Windows cross build and its tests under Wine
# need (scripts/build-windows.sh). Safe to run again: apt-get skips what is already installed.
#
#   scripts/install-deps.sh [windows]
set -eu

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive

packages="build-essential cmake ninja-build pkg-config git ca-certificates ccache
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxtst-dev
    libxcomposite-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    libfftw3-dev libhwy-dev
    fonts-dejavu-core
    xvfb xauth xdotool x11-utils imagemagick
    jackd2 jack-tools jack-capture sox
    python3"

if [ "${1:-}" = "windows" ]; then
    packages="$packages dpkg-dev debian-archive-keyring
        mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
        wine wine64"
fi

$SUDO apt-get update
# shellcheck disable=SC2086 # one word per package
$SUDO apt-get install -y --no-install-recommends $packages
