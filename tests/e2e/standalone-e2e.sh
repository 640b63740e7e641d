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
BUILD_DIR=$(realpath "${1:-build/release}")
APP="$BUILD_DIR/source/Sorvane_artefacts/Release/Standalone/Sorvane"
TOOL="$BUILD_DIR/tests/e2e/sorvane_offline"
RATE=44100
BLOCK=512

for program in "$APP" "$TOOL"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build the targets Sorvane_Standalone and sorvane_offline first"
        exit 1
    fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-e2e.XXXXXX")
PIDS=()

cleanup() {
    local status=$?

    # Only the processes this script started, by their ids, newest first.
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[$i]}" 2>/dev/null || true
        wait "${PIDS[$i]}" 2>/dev/null || true
    done

    if [ "$status" -ne 0 ]; then
        for log in "$WORK"/*.log; do
            [ -f "$log" ] && { echo "---- $(basename "$log")"; tail -n 20 "$log"; }
        done
    fi

    if [ "${SORVANE_E2E_KEEP:-0}" = 1 ]; then
        echo "working directory kept: $WORK"
    else
        rm -rf "$WORK"
    fi

    exit "$status"
}
trap cleanup EXIT

# wait_until <seconds> <command...>: polls every 0.1 s.
wait_until() {
    local tries=$(($1 * 10))
    shift

    for ((t = 0; t < tries; t++)); do
        if "$@" > /dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done

    return 1
}

is_running() { kill -0 "$1" 2>/dev/null; }
is_stopped() { ! kill -0 "$1" 2>/dev/null; }
has_port() { jack_lsp | grep -qx "$1"; }

# A JACK server and a display of our own, so that nothing else on the machine interferes.
export JACK_DEFAULT_SERVER="sorvane-e2e-$$"
export JACK_NO_AUDIO_RESERVATION=1

echo "== Virtual display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
wait_until 10 test -s "$WORK/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")"

echo "== JACK dummy backend ($JACK_DEFAULT_SERVER, $RATE Hz, $BLOCK frames)"
# -S: synchronous mode, so that every client finishes each cycle before the next.
jackd -n "$JACK_DEFAULT_SERVER" -S -d dummy -r "$RATE" -p "$BLOCK" > "$WORK/jackd.log" 2>&1 &
PIDS+=($!)
jack_wait -w -t 10 > /dev/null 2>&1

echo "== Test signal and settings"
# Left white noise, right a 100 Hz to 8 kHz sweep, -15 dBFS, after two seconds of silence; no
# dither, so that the silence is exact.
sox -D -n -r "$RATE" -c 2 -b 16 "$WORK/in.wav" synth 3 whitenoise sine 100-8000 gain -15 pad 2 0.5

# A state with some of the parameters only: the one the application writes at quit holds all 38.
# Regulation is off, so the output does not depend on where the JACK periods fall.
STATE=$("$TOOL" encode-state Regulate=0 input=-3 cutoff=1200 feedback_param_db=9 highshelf=3000 \
    enable_fc=1 boost_db=4 approach=1 focus=1.5 width=2 output=2 wetdry=80 fft_size=3 windowWidth=900 yAxisRange=2)
STARTED_WITH=15

mkdir -p "$WORK/home/.config"
SETTINGS="$WORK/home/.config/Sorvane.settings"
cat > "$SETTINGS" << EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="$RATE.0" audioDeviceBufferSize="$BLOCK"
                 audioDeviceInChans="11" audioDeviceOutChans="11"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
  <VALUE name="filterState" val="$STATE"/>
</PROPERTIES>
EOF
cp "$SETTINGS" "$WORK/settings-before.xml"

echo "== Standalone application"
HOME="$WORK/home" "$APP" > "$WORK/app.log" 2>&1 &
APP_PID=$!
PIDS+=("$APP_PID")
wait_until 20 has_port "Sorvane:out_2" || { echo "the application did not open its JACK ports"; exit 1; }

# The dummy backend's capture ports are silent; only the test signal goes in.
jack_disconnect system:capture_1 Sorvane:in_1 2> /dev/null || true
jack_disconnect system:capture_2 Sorvane:in_2 2> /dev/null || true

echo "== Play and record"
# The player starts first, with two seconds of silence, so that its ports exist when the recorder
# starts and the recording holds the whole feed. -c 3: zero-order hold, which passes the samples
# unchanged at equal rates.
JACK_PLAY_CONNECT_TO="Sorvane:in_%d" jack-play -c 3 -n feeder -u "$WORK/in.wav" > "$WORK/play.log" 2>&1 &
PIDS+=($!)
wait_until 10 has_port "feeder:out_2" || { echo "the player did not open its JACK ports"; exit 1; }
jack_capture -dc -ns -d 6 -c 4 -p feeder:out_1 -p feeder:out_2 -p Sorvane:out_1 -p Sorvane:out_2 \
    "$WORK/capture.wav" > "$WORK/capture.log" 2>&1 &
CAPTURE_PID=$!
PIDS+=("$CAPTURE_PID")
wait_until 20 is_stopped "$CAPTURE_PID" || { echo "the recording did not finish"; exit 1; }

echo "== Quit with the window's close button"
WINDOW=$(xdotool search --onlyvisible --name '^Sorvane$' | head -n 1)
[ -n "$WINDOW" ] || { echo "no application window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The standalone draws its own title bar, 30 pixels high, with the close button at its right end.
xdotool mousemove --window "$WINDOW" $((WIDTH - 16)) 16 click 1
wait_until 20 is_stopped "$APP_PID" || { echo "the application did not quit"; exit 1; }
wait "$APP_PID" || { echo "the application exited with status $?"; exit 1; }
grep -q 'name="windowX"' "$SETTINGS" || { echo "the application did not write its settings"; exit 1; }

XRUNS=$(grep -c XRun "$WORK/jackd.log" || true)
echo "JACK reported $XRUNS xrun line(s)"

echo "== Recorded output against the offline output"
"$TOOL" compare-capture "$WORK/settings-before.xml" "$WORK/capture.wav" "$WORK/in.wav" "$BLOCK"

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
