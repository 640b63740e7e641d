#!/bin/bash
# End to end, as a user would run it: the standalone application on JACK's dummy backend under a
# virtual display, with a settings file that selects JACK, unmutes the input and holds a state.
# A stereo test signal is played into the application's inputs while its outputs (and the feed
# itself) are recorded; the application is then closed with its window's close button.
#
# Checks:
#  - the recorded output equals, within float rounding, what the same processor computes offline
#    from the recorded feed with the state from the settings file (so every parameter in that
#    state reached the engine, and audio went through the effect);
#  - the state the application wrote to its settings file when it quit holds all 38 parameters
#    and restores exactly the parameter values it was started with.
#
# Usage: tests/e2e/standalone-e2e.sh [build directory]     (default: build/release)
# Needs what scripts/install-deps.sh installs (jackd2, jack-tools, jack-capture, sox, xvfb,
# xdotool) and a build of the targets Sorvane_Standalone and sorvane_offline.
# Set SORVANE_E2E_KEEP=1 to keep the working directory (recording, logs, settings).

set -euo pipefail

cd "$(dirname "$0")/../.."
# shellcheck source=tests/e2e/session.sh
. tests/e2e/session.sh
RATE=44100
BLOCK=512

session_find_programs "${1:-build/release}"
session_begin e2e "${SORVANE_E2E_KEEP:-0}"

# A JACK server and a display of our own, so that nothing else on the machine interferes.
session_start_display
session_start_jack "sorvane-e2e-$$"

echo "== Test signal and settings"
# Left white noise, right a 100 Hz to 8 kHz sweep, -15 dBFS, after two seconds of silence; no
# dither, so that the silence is exact.
sox -D -n -r "$RATE" -c 2 -b 16 "$WORK/in.wav" synth 3 whitenoise sine 100-8000 gain -15 pad 2 0.5

# A state with some of the parameters only: the one the application writes at quit holds all 38.
# Regulation is off, so the output does not depend on where the JACK periods fall.
STATE=$("$TOOL" encode-state Regulate=0 input=-3 cutoff=1200 feedback_param_db=9 highshelf=3000 \
    enable_fc=1 boost_db=4 approach=1 focus=1.5 width=2 output=2 wetdry=80 fft_size=3 windowWidth=900 yAxisRange=2)
STARTED_WITH=15

session_write_settings "<VALUE name=\"filterState\" val=\"$STATE\"/>"
cp "$SETTINGS" "$WORK/settings-before.xml"

session_start_app

echo "== Play and record"
# The player starts first, with two seconds of silence, so that its ports exist when the recorder
# starts and the recording holds the whole feed.
session_start_player "$WORK/in.wav"
jack_capture -dc -ns -d 6 -c 4 -p feeder:out_1 -p feeder:out_2 -p Sorvane:out_1 -p Sorvane:out_2 \
    "$WORK/capture.wav" > "$WORK/capture.log" 2>&1 &
CAPTURE_PID=$!
PIDS+=("$CAPTURE_PID")
wait_until 20 is_stopped "$CAPTURE_PID" || { echo "the recording did not finish"; exit 1; }

if grep -q "Cannot create thread" "$WORK/play.log"; then
    echo "jack-play could not start its real-time file thread: the test needs the right to"
    echo "real-time scheduling (CAP_SYS_NICE)"
    exit 1
fi

session_find_window
session_quit_app
grep -q 'name="windowX"' "$SETTINGS" || { echo "the application did not write its settings"; exit 1; }

XRUNS=$(session_xrun_count)
echo "JACK reported $XRUNS xrun line(s)"

echo "== Recorded output against the offline output"
"$TOOL" compare-capture "$WORK/settings-before.xml" "$WORK/capture.wav" "$BLOCK"

echo "== State written at quit"
"$TOOL" show-state "$WORK/settings-before.xml" > "$WORK/state-before.txt"
"$TOOL" show-state "$SETTINGS" > "$WORK/state-after.txt"

grep -qx "params-in-state=$STARTED_WITH" "$WORK/state-before.txt"
grep -qx "params-in-state=38" "$WORK/state-after.txt" || { echo "the state written at quit does not hold all 38 parameters"; exit 1; }
grep -qx "cutoff=1200.000000" "$WORK/state-before.txt"
grep -qx "Regulate=0.000000" "$WORK/state-before.txt"

if ! diff <(tail -n +2 "$WORK/state-before.txt") <(tail -n +2 "$WORK/state-after.txt"); then
    echo "the state written at quit restores other parameter values"
    exit 1
fi

echo "== End-to-end test passed"
