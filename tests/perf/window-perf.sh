#!/bin/bash
# What the window costs, measured on demand (not a test: it prints numbers and fails only when it
# cannot measure). The standalone application runs on JACK's dummy backend (48 kHz, 256 frames)
# under a virtual display, fed with pink noise (independent in the two channels, -14 dBFS RMS),
# and shows each of its six views at 760 by 650 and at 1400 by 900, on a screen at 100 % and again
# on one at 200 % (-p), where the window has four times the pixels.
#
# For each view and size it prints:
#  - the application's CPU time while the view shows, in per cent of one core: all its threads,
#    and its main (message) thread alone, from /proc/<pid>/stat over -d seconds after a settle of
#    -s seconds. Once with the default settings, once with Party mode on and FFT size 8192;
#  - at 760 by 650 with the default settings, the same while nobody sees the view: "hidden", the
#    window minimised as a window manager minimises it (sorvane_window_state: WM_STATE iconic, the
#    window unmapped) while the noise plays, and "still", the window shown but the input silent
#    for -q seconds before the measurement starts (the player's ports are disconnected), so that
#    the displays have come to rest (the polar level scope's outlines take about ten seconds to
#    fade from the noise's peaks). Beside these it prints the audio thread's own share (the busiest
#    thread other than the main one): the floor that the audio work costs whatever the window
#    does. The virtual display has no window manager; a stand-in of the script's own creates the
#    atoms a window manager creates (JUCE reads WM_STATE to tell that a window is minimised);
#  - how long a click on a tab takes to change the picture while the view shows, with Party mode
#    on and FFT size 8192: median and worst of -n clicks on the next tab in the row (from Info on
#    Lissajous), once with the machine otherwise idle and once with every other core busy
#    (nproc - 1 busy loops that the script starts and stops). The click goes in through XTest and
#    the clicked tab is read back every millisecond (sorvane_click_probe) until it changes; the
#    next click follows only then, so that clicks do not queue up. A click whose tab has not
#    changed after -t seconds counts as not taken ("t/o"; a median or worst shown as "><ms>"
#    involves one), and the application is started again at the same size (it opens with Polar
#    Level), so that the rest is measured at all; after two such clicks the rest of that size and
#    load is left out. A view that does not show within -t seconds for its CPU share is marked
#    so, and the application is started again too.
#
# Usage: tests/perf/window-perf.sh [-d seconds] [-s seconds] [-q seconds] [-n clicks] [-w seconds] [-t seconds] [-p scales] [build directory]
#   -d  CPU measurement per view and size (default 10)
#   -s  settle time after a view is shown, before its CPU is measured (default 3)
#   -q  silence before the "still" measurement (default 3)
#   -n  clicks per view, size and load (default 5)
#   -w  pause before each click, varied by up to 40 % either way so that clicks land at any point
#       of a frame (default 0.5)
#   -t  time after which a click counts as not taken (default 60)
#   -p  the screen's scales in per cent, 100 or 200 (default "100 200")
#   build directory: default build/release
#
# The screen's scale: JUCE 7.0.5 on Linux reads it from XRandR only when the root window has a
# work area (_NET_WORKAREA, which a window manager sets; Xvfb has none, so the script sets it and
# keeps Xvfb from resetting it), and from GNOME's whole-number scaling factor in GSettings before
# the screen's DPI (Xft.dpi is not read): the application gets a GSettings key file in its home
# directory with the factor. The window is then that many times larger in pixels; the sizes above
# are the editor's own, and the clicks land on the scaled tabs.
# Needs what scripts/install-deps.sh installs and a build of the targets Sorvane_Standalone,
# sorvane_offline, sorvane_click_probe and sorvane_window_state. SORVANE_PERF_APP=<standalone binary> measures another
# build of the application (an earlier one, to compare) with this build's tools.
# SORVANE_PERF_KEEP=1 keeps the working directory (the raw measurements in results.txt, logs).
# Run it on an otherwise quiet machine: the load average is printed beside the numbers.

set -euo pipefail

# A private /dev/shm for JACK's server registry, where the machine allows it (see soak.sh).
if [ -z "${SORVANE_PERF_PRIVATE_SHM:-}" ] && unshare -m true 2> /dev/null; then
    exec unshare -m -- env SORVANE_PERF_PRIVATE_SHM=1 bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
fi

cd "$(dirname "$0")/../.."
# shellcheck source=tests/e2e/session.sh
. tests/e2e/session.sh

usage() {
    echo "usage: tests/perf/window-perf.sh [-d seconds] [-s seconds] [-q seconds] [-n clicks] [-w seconds] [-t seconds] [-p scales] [build directory]"
    exit 1
}

MEASURE_SECONDS=10
SETTLE_SECONDS=3
SILENCE_SECONDS=3
CLICKS=5
PAUSE_SECONDS=0.5
TIMEOUT_SECONDS=60
SCALES="100 200"

while getopts "d:s:q:n:w:t:p:" option; do
    case "$option" in
        d) MEASURE_SECONDS=$OPTARG ;;
        s) SETTLE_SECONDS=$OPTARG ;;
        q) SILENCE_SECONDS=$OPTARG ;;
        n) CLICKS=$OPTARG ;;
        w) PAUSE_SECONDS=$OPTARG ;;
        t) TIMEOUT_SECONDS=$OPTARG ;;
        p) SCALES=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage

for value in "$MEASURE_SECONDS" "$CLICKS" "$TIMEOUT_SECONDS"; do
    [[ "$value" =~ ^[0-9]+$ ]] && [ "$value" -ge 1 ] || { echo "-d, -n and -t take whole numbers of at least 1"; exit 1; }
done
[[ "$SETTLE_SECONDS" =~ ^[0-9]+$ ]] && [[ "$SILENCE_SECONDS" =~ ^[0-9]+$ ]] || { echo "-s and -q take whole numbers"; exit 1; }
[[ "$PAUSE_SECONDS" =~ ^[0-9]*\.?[0-9]+$ ]] || { echo "-w takes a number of seconds"; exit 1; }
for percent in $SCALES; do
    [[ "$percent" =~ ^(100|200)$ ]] || { echo "-p takes scales of 100 and 200 per cent"; exit 1; }
done

RATE=48000
BLOCK=256
FEED_SECONDS=30
FEED_RMS_DB=-14

session_find_programs "${1:-build/release}"
APP=${SORVANE_PERF_APP:-$APP}
[ -x "$APP" ] || { echo "missing $APP"; exit 1; }
PROBE="$BUILD_DIR/tests/perf/sorvane_click_probe"
[ -x "$PROBE" ] || { echo "missing $PROBE: build the target sorvane_click_probe first"; exit 1; }
WINDOW_STATE="$BUILD_DIR/tests/perf/sorvane_window_state"
[ -x "$WINDOW_STATE" ] || { echo "missing $WINDOW_STATE: build the target sorvane_window_state first"; exit 1; }

session_begin perf "${SORVANE_PERF_KEEP:-0}"
RESULTS="$WORK/results.txt"
: > "$RESULTS"

TAB_NAMES=(Lissajous "Polar Sample" "Polar Level" FFT Settings Info)
SIZES=("760 650" "1400 900")
# Room for the larger window at 200 %.
SCREEN_WIDTH=3840
SCREEN_HEIGHT=2160
# The standalone's frame around the editor: a 30-pixel title bar and a 4-pixel border.
FRAME_LEFT=4
FRAME_TOP=30
FRAME_WIDTH=8
FRAME_HEIGHT=34
CLOCK_TICKS=$(getconf CLK_TCK)

echo "== Window measurement: $MEASURE_SECONDS s of CPU per view after $SETTLE_SECONDS s," \
    "$CLICKS clicks per view about $PAUSE_SECONDS s apart with a timeout of $TIMEOUT_SECONDS s"
echo "application: $APP"
echo "load average at start: $(cut -d ' ' -f 1-3 /proc/loadavg) ($(nproc) cores)"

session_start_display "${SCREEN_WIDTH}x$SCREEN_HEIGHT" -noreset
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "0,0,$SCREEN_WIDTH,$SCREEN_HEIGHT"
export GSETTINGS_BACKEND=keyfile
SCALE=1
SCALE_LABEL=""

# The window manager's atoms, before the application opens the display.
"$WINDOW_STATE" atoms &
PIDS+=("$!")
sleep 0.5

echo "== Feed: pink noise, $FEED_RMS_DB dBFS RMS"
# The same noise in every run (-R seeds sox's generator alike); the right channel is a later
# stretch of it than the left, so that the two are independent.
sox -R -D -n -r "$RATE" -c 1 -b 16 "$WORK/mono.wav" synth $((2 * FEED_SECONDS)) pinknoise
sox -D "$WORK/mono.wav" "$WORK/left.wav" trim 0 "$FEED_SECONDS"
sox -D "$WORK/mono.wav" "$WORK/right.wav" trim "$FEED_SECONDS" "$FEED_SECONDS"
sox -D -M "$WORK/left.wav" "$WORK/right.wav" "$WORK/noise.wav"
NOISE_RMS_DB=$(sox "$WORK/noise.wav" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
sox -D "$WORK/noise.wav" "$WORK/feed.wav" gain "$(awk -v rms="$NOISE_RMS_DB" -v want="$FEED_RMS_DB" 'BEGIN { print want - rms }')"
sox "$WORK/feed.wav" -n stats 2>&1 | grep -E '^(Pk|RMS) lev dB'
rm -f "$WORK/mono.wav" "$WORK/left.wav" "$WORK/right.wav" "$WORK/noise.wav"
# jack-play has no loop: it gets the file often enough to outlast any run.
FEED_FILES=()
for ((i = 0; i < 600; i++)); do
    FEED_FILES+=("$WORK/feed.wav")
done

# The tab row, laid out from the widths of three of its texts as the editor lays it out: the
# three scope tabs share a width, the others fit their texts.
read -r -d '' TEXT_FFT TEXT_SETTINGS TEXT_INFO < <("$TOOL" text-widths 12 FFT Settings Info && printf '\0') ||
    { echo "cannot measure the tab texts"; exit 1; }
TAB_Y=80
TAB_HEIGHT=28

# layout_tabs <editor width>: TAB_X and TAB_WIDTH, the tabs' left edges and widths in the editor.
layout_tabs() {
    local scope_width=$(((($1 - 60) / 5) * 6 / 10 + 4))
    local x0=$((($1 - TEXT_INFO - 3 * scope_width - TEXT_SETTINGS - TEXT_FFT - 140) / 2))
    TAB_X=("$x0" $((x0 + scope_width + 10)) $((x0 + 2 * (scope_width + 10))) $((x0 + 3 * (scope_width + 10)))
        $((x0 + 3 * scope_width + TEXT_FFT + 70)) $((x0 + 3 * scope_width + TEXT_FFT + TEXT_SETTINGS + 110)))
    TAB_WIDTH=("$scope_width" "$scope_width" "$scope_width" $((TEXT_FFT + 30)) $((TEXT_SETTINGS + 30)) $((TEXT_INFO + 30)))
}

# click_tab <index>: clicks the tab and sets ANSWER to the probe's answer ("ms=..." or
# "timeout ..."), and LAST_TAB. The probe watches the tab itself, inset by 4 pixels:
# its text changes colour when it turns on. The window's pixels are SCALE times the editor's.
click_tab() {
    local x=$((FRAME_LEFT + TAB_X[$1])) y=$((FRAME_TOP + TAB_Y))
    ANSWER=$("$PROBE" "$WINDOW" $((SCALE * (x + TAB_WIDTH[$1] / 2))) $((SCALE * (y + TAB_HEIGHT / 2))) \
        $((SCALE * (x + 4))) $((SCALE * (y + 4))) $((SCALE * (TAB_WIDTH[$1] - 8))) $((SCALE * (TAB_HEIGHT - 8))) \
        $((TIMEOUT_SECONDS * 1000))) || true
    LAST_TAB=$1
    case "$ANSWER" in
        ms=* | timeout*) ;;
        *) echo "the click probe failed"; exit 1 ;;
    esac
}

# resize_to <editor width> <editor height>: the window at the screen's top left, holding an editor
# of that size (SCALE times as many pixels: a window of the wrong scale does not take the size).
resize_to() {
    local want_width=$((SCALE * ($1 + FRAME_WIDTH))) want_height=$((SCALE * ($2 + FRAME_HEIGHT))) geometry
    xdotool windowmove "$WINDOW" 0 0
    xdotool windowsize "$WINDOW" "$want_width" "$want_height"
    sleep 1
    geometry=$(xdotool getwindowgeometry --shell "$WINDOW")
    if ! grep -qx "WIDTH=$want_width" <<< "$geometry" || ! grep -qx "HEIGHT=$want_height" <<< "$geometry"; then
        echo "the window did not take the size ${want_width}x$want_height:" "$(tr '\n' ' ' <<< "$geometry")"
        exit 1
    fi
    layout_tabs "$1"
    SIZE_NOW=("$1" "$2")
}

# start_app: a fresh run of the application with the settings lines in APP_SETTINGS, and the
# player feeding it (started with the first run, connected again for later ones).
start_app() {
    session_write_settings "${APP_SETTINGS[@]}"
    session_start_app
    session_find_window
    wait_until 10 xdotool getwindowgeometry "$WINDOW"
    # It opens with the Polar Level view.
    LAST_TAB=2
    if has_port "feeder:out_2"; then
        jack_connect feeder:out_1 Sorvane:in_1
        jack_connect feeder:out_2 Sorvane:in_2
    else
        session_start_player "${FEED_FILES[@]}"
        PLAYER_PID=${PIDS[-1]}
    fi
}

stop_app() {
    stop_process "$APP_PID"
    forget_pids "$APP_PID"
}

start_jack() {
    session_start_jack "sorvane-perf-$$"
    JACK_PID=${PIDS[-1]}
}

# restart_app <label>: when the application has not answered a click within the timeout, a new
# run of it at the same size, so that the rest is measured at all. An application that does not
# answer is killed in the end, which can leave its client in the JACK server's graph: the server
# and the player start again too.
CLIENT_XRUNS=0
restart_app() {
    echo "   the application, the JACK server and the player are started again"
    echo "restart $1 ${SIZE_NOW[0]}x${SIZE_NOW[1]}$SCALE_LABEL" >> "$RESULTS"
    stop_app
    CLIENT_XRUNS=$((CLIENT_XRUNS + $(session_client_xruns | wc -l)))
    stop_process "$PLAYER_PID"
    stop_process "$JACK_PID"
    forget_pids "$PLAYER_PID" "$JACK_PID"
    start_jack
    start_app
    resize_to "${SIZE_NOW[@]}"
}

# cpu_ticks <stat file>: user and system time of a process or thread, in clock ticks. The fields
# are counted after the command name, which is in parentheses.
cpu_ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }

# measure_cpu <label> <size>: per view, shows it with a click on its tab, lets it settle and
# records the CPU share of the whole application and of its main thread. A view that does not
# show is recorded as "stuck" (and measured after the application's new start if that opens with
# it).
measure_cpu() {
    local label=$1 size=$2 first=$(((LAST_TAB + 1) % 6)) k view start_all start_main start_ns end_all end_main end_ns
    for ((k = 0; k < 6; k++)); do
        view=$(((first + k) % 6))
        ANSWER="ms=0 (showing already)"
        if [ "$LAST_TAB" -ne "$view" ]; then
            click_tab "$view"
            if [[ "$ANSWER" != ms=* ]]; then
                echo "   ${TAB_NAMES[$view]} did not show within $TIMEOUT_SECONDS s"
                echo "cpu $label $size $view stuck" >> "$RESULTS"
                restart_app "$label"
                # The new run opens with one view, measured now if it is this one.
                [ "$LAST_TAB" -eq "$view" ] || continue
                ANSWER="ms=0 (after a new start)"
            fi
        fi
        sleep "$SETTLE_SECONDS"
        start_ns=$(date +%s%N)
        start_all=$(cpu_ticks "/proc/$APP_PID/stat")
        start_main=$(cpu_ticks "/proc/$APP_PID/task/$APP_PID/stat")
        sleep "$MEASURE_SECONDS"
        end_all=$(cpu_ticks "/proc/$APP_PID/stat")
        end_main=$(cpu_ticks "/proc/$APP_PID/task/$APP_PID/stat")
        end_ns=$(date +%s%N)
        awk -v label="$label" -v size="$size" -v view="$view" -v all=$((end_all - start_all)) \
            -v main=$((end_main - start_main)) -v ticks="$CLOCK_TICKS" -v ns=$((end_ns - start_ns)) \
            'BEGIN { s = ns / 1e9; printf "cpu %s %s %d %.1f %.1f\n", label, size, view, 100 * all / ticks / s, 100 * main / ticks / s }' \
            >> "$RESULTS"
        printf '   %-12s %-8s %-7s CPU %% all / main thread: %s (shown after %s ms)\n' "${TAB_NAMES[$view]}" "$size" "$label" \
            "$(tail -n 1 "$RESULTS" | cut -d ' ' -f 5- | sed 's| | / |')" "${ANSWER#ms=}"
    done
}

# thread_ticks: "<thread id> <ticks>" for every thread of the application.
thread_ticks() {
    local task
    for task in /proc/"$APP_PID"/task/*; do
        echo "$(basename "$task") $(cpu_ticks "$task/stat")"
    done | sort
}

# measure_threads <label> <size> <view>: the CPU share over -d seconds of the whole application,
# its main thread and its busiest other thread (the audio thread), recorded as
# "<label> <size> <view> <all> <main> <audio>".
measure_threads() {
    local before after start_ns end_ns
    start_ns=$(date +%s%N)
    before=$(thread_ticks)
    sleep "$MEASURE_SECONDS"
    after=$(thread_ticks)
    end_ns=$(date +%s%N)
    join <(echo "$before") <(echo "$after") | awk -v label="$1" -v size="$2" -v view="$3" -v main="$APP_PID" \
        -v ticks="$CLOCK_TICKS" -v ns=$((end_ns - start_ns)) '
        { d = $3 - $2; all += d; if ($1 == main) m = d; else if (d > audio) audio = d }
        END { f = 100 / ticks / (ns / 1e9); printf "%s %s %d %.1f %.1f %.1f\n", label, size, view, all * f, m * f, audio * f }' >> "$RESULTS"
}

# set_feed on|off: the player's ports connected to the application's inputs, or not; stops the
# script when the connections do not follow.
set_feed() {
    local i connected
    for i in 1 2; do
        if [ "$1" = on ]; then
            jack_connect "feeder:out_$i" "Sorvane:in_$i" 2> /dev/null || true
        else
            jack_disconnect "feeder:out_$i" "Sorvane:in_$i" 2> /dev/null || true
        fi
    done
    connected=$(jack_lsp -c Sorvane | grep -c '^ *feeder:out_' || true)
    if { [ "$1" = on ] && [ "$connected" -ne 2 ]; } || { [ "$1" = off ] && [ "$connected" -ne 0 ]; }; then
        echo "the player's ports are not $1: $connected connected"
        exit 1
    fi
}

# measure_hidden_still <size>: per view, shows it, then measures it with the window minimised
# (noise playing) and with the window shown and the input silent for -q seconds.
measure_hidden_still() {
    local size=$1 first=$(((LAST_TAB + 1) % 6)) k view
    for ((k = 0; k < 6; k++)); do
        view=$(((first + k) % 6))
        if [ "$LAST_TAB" -ne "$view" ]; then
            click_tab "$view"
            if [[ "$ANSWER" != ms=* ]]; then
                echo "   ${TAB_NAMES[$view]} did not show within $TIMEOUT_SECONDS s: not measured hidden and still"
                restart_app "hidden"
                continue
            fi
        fi
        sleep "$SETTLE_SECONDS"

        "$WINDOW_STATE" "$WINDOW" minimise
        sleep "$SETTLE_SECONDS"
        measure_threads hidden "$size" "$view"
        "$WINDOW_STATE" "$WINDOW" restore
        sleep 1

        set_feed off
        sleep "$SILENCE_SECONDS"
        measure_threads still "$size" "$view"
        set_feed on

        printf '   %-12s %-8s hidden / still, CPU %% all / main / audio: %s  |  %s\n' "${TAB_NAMES[$view]}" "$size" \
            "$(grep "^hidden $size $view " "$RESULTS" | tail -n 1 | cut -d ' ' -f 4- | sed 's| | / |g')" \
            "$(grep "^still $size $view " "$RESULTS" | tail -n 1 | cut -d ' ' -f 4- | sed 's| | / |g')"
    done
}

# measure_clicks <label> <size>: 6 x CLICKS clicks, each on the tab after the one that shows;
# after a click not taken the application starts again, after two the rest is left out.
measure_clicks() {
    local label=$1 size=$2 i from to missed=0
    for ((i = 0; i < 6 * CLICKS && missed < 2; i++)); do
        from=$LAST_TAB
        to=$(((from + 1) % 6))
        click_tab "$to"
        if [[ "$ANSWER" == ms=* ]]; then
            echo "click $label $size $from $to ${ANSWER#ms=}" >> "$RESULTS"
        else
            missed=$((missed + 1))
            echo "   click on ${TAB_NAMES[$to]} while ${TAB_NAMES[$from]} shows ($size, $label) not taken within $TIMEOUT_SECONDS s"
            echo "click $label $size $from $to timeout" >> "$RESULTS"
            restart_app "$label"
        fi
        sleep "$(awk -v pause="$PAUSE_SECONDS" -v r=$RANDOM 'BEGIN { print pause * (0.6 + 0.8 * r / 32767) }')"
    done
    echo "   $label: $(grep -cE "^click $label $size [0-9] [0-9] [0-9.]+$" "$RESULTS" || true) clicks taken," \
        "$(grep -c "^click $label $size [0-9] [0-9] timeout$" "$RESULTS" || true) not taken," \
        "$((6 * CLICKS - i)) left out"
}

# forget_pids <pid>...: takes processes that the script has stopped off the clean-up's list.
forget_pids() {
    local pid gone kept=()
    for pid in "${PIDS[@]}"; do
        for gone in "$@"; do
            [ "$pid" = "$gone" ] && continue 2
        done
        kept+=("$pid")
    done
    PIDS=("${kept[@]}")
}

# Every core but one busy with a loop of the script's own.
BUSY_PIDS=()
start_busy_cores() {
    local i
    for ((i = 1; i < $(nproc); i++)); do
        (while :; do :; done) &
        BUSY_PIDS+=("$!")
        PIDS+=("$!")
    done
}

stop_busy_cores() {
    local pid
    for pid in "${BUSY_PIDS[@]}"; do
        stop_process "$pid"
    done
    forget_pids "${BUSY_PIDS[@]}"
    BUSY_PIDS=()
}

# set_screen_scale <per cent>: the scale of the screen that the application's next start finds
# (SCALE, and GNOME's scaling factor in the key file of its GSettings).
set_screen_scale() {
    SCALE=$(($1 / 100))
    SCALE_LABEL=""
    if [ "$SCALE" -ne 1 ]; then
        SCALE_LABEL="@$1%"
    fi
    mkdir -p "$WORK/home/.config/glib-2.0/settings"
    printf '[org/gnome/desktop/interface]\nscaling-factor=%d\n' "$SCALE" > "$WORK/home/.config/glib-2.0/settings/keyfile"
}

# measure_at_scale <per cent>: the CPU per view and size with the default settings, then with Party
# mode and FFT size 8192 the CPU and the clicks, idle and loaded, on a screen at that scale.
measure_at_scale() {
    local size label
    set_screen_scale "$1"

    echo "== Screen at $1 %, default settings: CPU per view"
    APP_SETTINGS=()
    start_app
    for size in "${SIZES[@]}"; do
        resize_to "${size% *}" "${size#* }"
        measure_cpu default "${size/ /x}$SCALE_LABEL"
        if [ "$size" = "760 650" ] && [ "$SCALE" -eq 1 ]; then
            echo "   load average before hidden and still: $(cut -d ' ' -f 1-3 /proc/loadavg)"
            measure_hidden_still "${size/ /x}"
        fi
    done
    echo "load average after the default settings: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    stop_app

    echo "== Screen at $1 %, Party mode, FFT size 8192: CPU per view, clicks idle and with $(($(nproc) - 1)) cores busy"
    APP_SETTINGS=("<VALUE name=\"filterState\" val=\"$("$TOOL" encode-state party_mode=1 fft_size=4)\"/>")
    start_app
    "$TOOL" show-state "$SETTINGS" | grep -qx 'fft_size=4.000000' || { echo "the state does not set FFT size 8192"; exit 1; }
    for size in "${SIZES[@]}"; do
        label="${size/ /x}$SCALE_LABEL"
        resize_to "${size% *}" "${size#* }"
        measure_cpu party "$label"
        echo "   load average before the clicks: $(cut -d ' ' -f 1-3 /proc/loadavg)"
        measure_clicks idle "$label"
        start_busy_cores
        sleep 2
        measure_clicks loaded "$label"
        echo "   load average after the clicks with ${#BUSY_PIDS[@]} busy loops: $(cut -d ' ' -f 1-3 /proc/loadavg)"
        stop_busy_cores
    done
    stop_app
}

start_jack

for percent in $SCALES; do
    measure_at_scale "$percent"
done
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "JACK xruns naming a client: $((CLIENT_XRUNS + $(session_client_xruns | wc -l)))"

echo "== Results"
echo "CPU: per cent of one core, the whole application / its main thread, while the view shows and"
echo "the noise plays (\"no answer\": the view did not show within $TIMEOUT_SECONDS s when clicked; \"*\": it did"
echo "not, and was measured after a new start of the application, which opens with it)."
echo "Clicks: with Party mode on and FFT size 8192, while the view shows, on the next tab (from Info on"
echo "Lissajous): ms to the changed tab, median / worst; \"t/o\" counts clicks not taken within"
echo "$TIMEOUT_SECONDS s, and \"n=\" is shown when fewer than $CLICKS clicks were made."
awk -v timeout="$((TIMEOUT_SECONDS * 1000))" -v wanted="$CLICKS" '
    BEGIN {
        split("Lissajous|Polar Sample|Polar Level|FFT|Settings|Info", names, "|")
        printf "%-13s %-14s %-16s %-16s %-24s %-24s\n", "View", "Size", "CPU default", "CPU party", "Clicks idle", "Clicks loaded"
    }
    # The sizes, with the screen scale where it is not 100 %, in the order measured.
    ($1 == "cpu" || $1 == "click") && !($3 in seen) { seen[$3] = 1; sizes[++sizeCount] = $3 }
    $1 == "cpu" && $5 == "stuck" { stuck[$2, $3, $4] = 1; next }
    $1 == "cpu" { cpu[$2, $3, $4] = sprintf("%5.1f / %-5.1f", $5, $6) }
    $1 == "click" {
        key = $2 SUBSEP $3 SUBSEP $4
        n[key]++
        value[key, n[key]] = ($6 == "timeout") ? -1 : $6
        if ($6 == "timeout") timeouts[key]++
    }
    $1 == "restart" { restarts = restarts (restarts == "" ? " " : "; ") $2 " at " $3 }
    # A view that did not show when clicked is marked "*", measured or not.
    function cpuShare(label, size, view) {
        if ((label, size, view) in cpu) return cpu[label, size, view] ((label, size, view) in stuck ? " *" : "")
        return ((label, size, view) in stuck) ? "no answer" : "-"
    }
    function show(ms) { return ms >= 1e12 ? ">" timeout : sprintf("%.0f", ms) }
    function clicks(label, size, view,    key, count, i, j, t, sorted, mid, med, text) {
        key = label SUBSEP size SUBSEP view
        count = n[key]
        if (count == 0) return "-"
        for (i = 1; i <= count; i++) sorted[i] = (value[key, i] < 0) ? 1e12 : value[key, i] + 0
        for (i = 2; i <= count; i++)
            for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
        # A click not taken stands for "more than the timeout": a median that needs one is
        # shown as more than the least it can be.
        mid = int((count + 1) / 2)
        if (count % 2) med = show(sorted[mid])
        else if (sorted[mid + 1] < 1e12) med = sprintf("%.0f", (sorted[mid] + sorted[mid + 1]) / 2)
        else if (sorted[mid] < 1e12) med = ">" sprintf("%.0f", (sorted[mid] + timeout) / 2)
        else med = show(sorted[mid])
        text = med " / " show(sorted[count])
        if (timeouts[key]) text = text " (" timeouts[key] " t/o)"
        if (count < wanted) text = text " (n=" count ")"
        return text
    }
    END {
        for (s = 1; s <= sizeCount; s++) {
            size = sizes[s]
            for (v = 0; v < 6; v++)
                printf "%-13s %-14s %-16s %-16s %-24s %-24s\n", names[v + 1], size,
                       cpuShare("default", size, v), cpuShare("party", size, v),
                       clicks("idle", size, v), clicks("loaded", size, v)
        }
        if (restarts != "")
            print "The application was started again after a click not taken within " timeout / 1000 " s:" restarts
    }' "$RESULTS"
echo
echo "Nobody watching, default settings at 760x650: CPU in per cent of one core, the whole application /"
echo "its main thread / its audio thread (the busiest other thread: the audio work's own floor)."
echo "Hidden: the window minimised while the noise plays. Still: the window shown, the input silent for"
echo "$SILENCE_SECONDS s before the measurement."
awk '
    BEGIN {
        split("Lissajous|Polar Sample|Polar Level|FFT|Settings|Info", names, "|")
        printf "%-13s %-24s %-24s\n", "View", "Hidden", "Still"
    }
    $1 == "hidden" || $1 == "still" { value[$1, $3] = sprintf("%5.1f / %4.1f / %4.1f", $4, $5, $6) }
    END {
        for (v = 0; v < 6; v++)
            printf "%-13s %-24s %-24s\n", names[v + 1], ((("hidden", v) in value) ? value["hidden", v] : "-"), ((("still", v) in value) ? value["still", v] : "-")
    }' "$RESULTS"
