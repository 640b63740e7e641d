#!/bin/sh
# Installs every Debian package that building, testing and running the project needs, in one
# apt-get transaction. With "windows", also what the Windows cross build and its tests under Wine
# need (scripts/build-windows.sh). Safe to run again: apt-get skips what is already installed.
# The fonts: DejaVu draws the window; a CJK family with Latin letters (IPAexGothic) and one without
# them (Droid Sans Fallback) are what the tests of the display-language font choice measure, on
# Linux and under Wine, which reads the same fonts. Both are single-face files: JUCE on Linux reads
# no font collections (.ttc), in which most CJK families come.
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
    fonts-dejavu-core fonts-ipaexfont-gothic fonts-droid-fallback
    xvfb xauth xdotool x11-utils imagemagick
    jackd2 jack-tools jack-capture sox
    python3"

if [ "${1:-}" = "windows" ]; then
    packages="$packages dpkg-dev debian-archive-keyring
        mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
        wine wine64"
fi

# Two runs at once (two test commands started together on one machine) take turns: apt-get update
# fails at once where another holds the package lists' lock. apt-get install waits for dpkg's lock,
# which any program may hold, up to ten minutes.
lock=/tmp/sorvane-install-deps.lock
[ -e "$lock" ] || : > "$lock"
exec 9< "$lock"
flock -w 1800 9

$SUDO apt-get update
# shellcheck disable=SC2086 # one word per package
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $packages
