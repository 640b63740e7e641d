#!/bin/sh
# Installs every Debian package that building, testing and running the project needs.
# Safe to run again: apt-get skips what is already installed.
# The fonts: DejaVu draws the window; a CJK family with Latin letters (IPAexGothic) and one without
# them (Droid Sans Fallback) are what the tests of the display-language font choice measure, on
# Linux and under Wine, which reads the same fonts. Both are single-face files: JUCE on Linux reads
# no font collections (.ttc), in which most CJK families come.
set -eu

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive

$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git ca-certificates \
    juce-modules-source \
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev \
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxtst-dev \
    libxcomposite-dev libgl-dev \
    libgtest-dev libgmock-dev googletest libbenchmark-dev \
    clang libclang-rt-14-dev clang-format \
    libfftw3-dev libhwy-dev \
    fonts-dejavu-core fonts-ipaexfont-gothic fonts-droid-fallback \
    xvfb xauth xdotool x11-utils imagemagick \
    jackd2 jack-tools jack-capture sox \
    python3
