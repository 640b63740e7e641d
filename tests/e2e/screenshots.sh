#!/bin/sh
# Pictures of the standalone application's window for the notes: the editor area at 760 by 650,
# 1100 by 800 and 1400 by 900 with each of the six tabs (18 PNG files), while a test signal plays.
#
# Usage: tests/e2e/screenshots.sh <output directory> [build directory]   (default: build/release)
# Needs what scripts/install-deps.sh installs and a build of the targets Sorvane_Standalone and
# sorvane_offline.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 <output directory> [build directory]"
    exit 2
fi
exec python3 -B "$(dirname "$0")/editor_e2e.py" screenshots "$@"
