#!/usr/bin/env bash
# A corpus of states (the fuzzer's) replayed through the Linux build and the Windows build under
# Wine, in a Wine session of its own: nothing crashes, and both builds accept or refuse every file
# alike, leaving the same parameter values. tests/windows/wine-tests.sh does the same at its end
# when given the corpus.
#
#   tests/windows/replay-states.sh <Windows build> <Linux build> <state corpus folder>
#
# SORVANE_KEEP=1 keeps the working folder (listings, Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/windows/wine-session.sh
source tests/windows/wine-session.sh

WIN_BUILD=$(realpath "$1")
LINUX_BUILD=$(realpath "$2")
CORPUS=$(realpath "$3")

wine_session_begin replay-states "${SORVANE_KEEP:-0}"
wine_start_display 640x480
wine_prepare_prefix
wine_replay_states "$WIN_BUILD" "$LINUX_BUILD" "$CORPUS"
