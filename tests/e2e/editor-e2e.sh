#!/bin/sh
# The standalone application's window, as a user drives it: tabs, presets, PEAK/RMS, the
# Ctrl-click size toggle, dragging the corner, closing and reopening; checked by screenshots and
# by the state the application saves. See editor_e2e.py for what is checked.
#
# Usage: tests/e2e/editor-e2e.sh [build directory]     (default: build/release)
# Needs what scripts/install-deps.sh installs and a build of the targets Sorvane_Standalone and
# sorvane_offline. Set SORVANE_E2E_KEEP=1 to keep the screenshots and logs.
set -eu
exec python3 -B "$(dirname "$0")/editor_e2e.py" check "$@"
