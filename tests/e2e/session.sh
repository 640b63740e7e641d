# shellcheck shell=bash
# The set-up shared by the scripts that run the standalone application end to end, sourced by
# them (bash): a virtual display and a JACK server on the dummy backend of the script's own, a
# settings file that selects JACK, the application and a player feeding it, and at exit the
# clean-up of every process the script started.
#
# The sourcing script runs from the repository's root, sets RATE and BLOCK, and calls in order:
#   session_find_programs <build directory>   sets BUILD_DIR, APP and TOOL
#   session_begin <name> <keep>               sets WORK and PIDS, and the clean-up at exit
#   session_start_display                     sets DISPLAY
#   session_start_jack <server name>          sets JACK_DEFAULT_SERVER
#   session_write_settings [XML lines]        sets SETTINGS
#   session_start_app                         sets APP_PID
# and then, as it needs them, session_start_player, session_find_window, session_quit_app,
# session_xrun_count and session_client_xruns. Any process it starts itself it adds to PIDS, to
# be stopped at exit.

# session_find_programs <build directory>: the standalone application and the offline tool of
# that build; stops the script when either is missing.
session_find_programs() {
    BUILD_DIR=$(realpath "$1")
    APP="$BUILD_DIR/source/Sorvane_artefacts/Release/Standalone/Sorvane"
    TOOL="$BUILD_DIR/tests/e2e/sorvane_offline"

    local program
    for program in "$APP" "$TOOL"; do
        if [ ! -x "$program" ]; then
            echo "missing $program: build the targets Sorvane_Standalone and sorvane_offline first"
            exit 1
        fi
    done
}

# session_begin <name> <keep>: a working directory WORK for the recordings, logs and settings,
# removed at exit unless <keep> is 1, and the clean-up that stops the processes in PIDS at exit.
session_begin() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-$1.XXXXXX")
    SESSION_KEEP=$2
    PIDS=()
    trap session_cleanup EXIT
}

# stop_process <pid>: asks a process to end, and ends it after 5 s if it has not.
stop_process() {
    kill "$1" 2> /dev/null || return 0

    local t
    for ((t = 0; t < 50; t++)); do
        kill -0 "$1" 2> /dev/null || break
        sleep 0.1
    done

    kill -KILL "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

# At exit: the processes the script started, the logs' ends when it failed, the working directory.
session_cleanup() {
    local status=$? i log

    # Only the processes this script started, by their ids, newest first.
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        stop_process "${PIDS[$i]}"
    done

    if [ "$status" -ne 0 ]; then
        for log in "$WORK"/*.log; do
            [ -f "$log" ] && { echo "---- $(basename "$log")"; tail -n 20 "$log"; }
        done
    fi

    if [ "$SESSION_KEEP" = 1 ]; then
        echo "working directory kept: $WORK"
    else
        rm -rf "$WORK"
    fi

    exit "$status"
}

# wait_until <seconds> <command...>: polls every 0.1 s until the command succeeds.
wait_until() {
    local tries=$(($1 * 10)) t
    shift

    for ((t = 0; t < tries; t++)); do
        if "$@" > /dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done

    return 1
}

is_stopped() { ! kill -0 "$1" 2> /dev/null; }
has_port() { jack_lsp | grep -qx "$1"; }

# session_start_display [<width>x<height> [Xvfb option...]]: a virtual display of the script's own,
# large enough for the largest window (1920 by 1080 unless given).
session_start_display() {
    local screen=${1:-1920x1080}
    shift $(($# > 0 ? 1 : 0))
    echo "== Virtual display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset "$@" 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
    PIDS+=("$!")
    wait_until 10 test -s "$WORK/display" || { echo "Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -n 1 "$WORK/display")"
    export DISPLAY
}

# session_start_jack <server name>: a JACK server on the dummy backend at RATE and BLOCK, which the
# later JACK clients of the script use.
session_start_jack() {
    export JACK_DEFAULT_SERVER="$1"
    export JACK_NO_AUDIO_RESERVATION=1

    echo "== JACK dummy backend ($JACK_DEFAULT_SERVER, $RATE Hz, $BLOCK frames)"
    # -S: synchronous mode, so that every client finishes each cycle before the next.
    jackd -n "$JACK_DEFAULT_SERVER" -S -d dummy -r "$RATE" -p "$BLOCK" > "$WORK/jackd.log" 2>&1 &
    PIDS+=("$!")
    jack_wait -w -t 10 > /dev/null 2>&1 || { echo "the JACK server did not start"; exit 1; }
}

# session_write_settings [XML lines]: the application's settings file in a home directory of its
# own, selecting JACK at RATE and BLOCK with the input unmuted; the lines given go in as well.
session_write_settings() {
    mkdir -p "$WORK/home/.config"
    SETTINGS="$WORK/home/.config/Sorvane.settings"
    {
        cat << EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="$RATE.0" audioDeviceBufferSize="$BLOCK"
                 audioDeviceInChans="11" audioDeviceOutChans="11"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
EOF
        local line
        for line in "$@"; do
            echo "  $line"
        done
        echo "</PROPERTIES>"
    } > "$SETTINGS"
}

# session_start_app: the standalone application with the settings file, once its JACK ports are
# open.
session_start_app() {
    echo "== Standalone application"
    HOME="$WORK/home" "$APP" > "$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    wait_until 20 has_port "Sorvane:out_2" || { echo "the application did not open its JACK ports"; exit 1; }

    # The dummy backend's capture ports are silent; only what the script plays goes in.
    jack_disconnect system:capture_1 Sorvane:in_1 2> /dev/null || true
    jack_disconnect system:capture_2 Sorvane:in_2 2> /dev/null || true
}

# session_start_player <wav file>...: plays the files in turn into the application's inputs, once
# its ports are open. -c 3: zero-order hold, which passes the samples unchanged at equal rates.
session_start_player() {
    JACK_PLAY_CONNECT_TO="Sorvane:in_%d" jack-play -c 3 -n feeder -u "$@" > "$WORK/play.log" 2>&1 &
    PIDS+=("$!")
    wait_until 10 has_port "feeder:out_2" || { echo "the player did not open its JACK ports"; exit 1; }
}

# session_find_window: WINDOW, the application's window, once it is shown.
session_find_window() {
    wait_until 20 xdotool search --onlyvisible --name '^Sorvane$' || { echo "no application window"; exit 1; }
    WINDOW=$(xdotool search --onlyvisible --name '^Sorvane$' | head -n 1)
}

# session_quit_app: clicks the close button of WINDOW and waits for the application to end with
# status 0.
session_quit_app() {
    echo "== Quit with the window's close button"
    local width
    width=$(xdotool getwindowgeometry --shell "$WINDOW" | sed -n 's/^WIDTH=//p')
    # The standalone draws its own title bar, 30 pixels high, with the close button at its right end.
    xdotool mousemove --window "$WINDOW" $((width - 16)) 16 click 1
    wait_until 20 is_stopped "$APP_PID" || { echo "the application did not quit"; exit 1; }
    local status=0
    wait "$APP_PID" || status=$?
    [ "$status" -eq 0 ] || { echo "the application exited with status $status"; exit 1; }
}

# session_xrun_count: how many xrun lines JACK has logged so far.
session_xrun_count() { grep -c XRun "$WORK/jackd.log" || true; }

# session_client_xruns: the xrun lines JACK has logged so far that name a client that missed its
# cycle.
session_client_xruns() { grep 'JackEngine::XRun: client' "$WORK/jackd.log" || true; }
