#!/bin/bash
# Soak test, run on demand (it takes as long as it is told to, 10 minutes by default): the
# standalone application on JACK's dummy backend under a virtual display, fed with a looping
# program of noise, a sweep, a full-scale sine and silence, while a random "user" switches the
# view tabs, turns knobs with the mouse wheel and by dragging, and flips the switches.
#
# Checks:
#  - memory stays flat: the resident set size, sampled every few seconds, grows by no more than
#    SORVANE_SOAK_RSS_GROWTH_KB (default 4096) from the first minute after start-up to the last;
#  - the application keeps up with real time: after start-up JACK names no client that missed its
#    cycle (SORVANE_SOAK_MAX_XRUNS, default 0), and the median of the DSP load that JACK
#    measures, sampled every second, is at most SORVANE_SOAK_MAX_DSP_LOAD per cent (default 20).
#    The dummy driver's own timer waking late ("JackTimedDriver::Process XRun") is counted and
#    shown but fails nothing: it is the machine, not a client. On a virtual machine whose cores
#    are taken away now and then, jackd with a recorder as its only client reports it too, about
#    15 times in 10 minutes on the machine this was written on. A client too slow for its cycle
#    shows in the DSP load, whose short spikes after such pauses the median leaves out;
#  - the recorded output is finite throughout (no NaN, infinity or subnormal) and carries signal;
#  - the application quits cleanly with its close button and the state it writes holds all 38
#    parameters, some of them changed by the random user.
#
# Usage: tests/soak/soak.sh [minutes] [build directory]      (defaults: 10, build/release)
# Needs what scripts/install-deps.sh installs and a build of Sorvane_Standalone and
# sorvane_offline. SORVANE_SOAK_SEED fixes the random user's choices; SORVANE_SOAK_KEEP=1 keeps
# the working directory (recording, logs, RSS samples, the user's actions).

set -euo pipefail

# JACK registers its servers in /dev/shm, at most 8 of them; a server that was killed leaves its
# entry behind, and once 8 entries are stale no server starts ("Too many servers already
# active"). Where a private mount namespace is allowed, the soak runs in one with a /dev/shm of
# its own, which also keeps other JACK servers on the machine out of its way.
if [ -z "${SORVANE_SOAK_PRIVATE_SHM:-}" ] && unshare -m true 2> /dev/null; then
    exec unshare -m -- env SORVANE_SOAK_PRIVATE_SHM=1 bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
fi

cd "$(dirname "$0")/../.."
# shellcheck source=tests/e2e/session.sh
. tests/e2e/session.sh
MINUTES=${1:-10}
RATE=44100
BLOCK=512
RSS_INTERVAL=5
STARTUP_SECONDS=15
RSS_GROWTH_KB=${SORVANE_SOAK_RSS_GROWTH_KB:-4096}
MAX_XRUNS=${SORVANE_SOAK_MAX_XRUNS:-0}
MAX_DSP_LOAD=${SORVANE_SOAK_MAX_DSP_LOAD:-20}
SEED=${SORVANE_SOAK_SEED:-$$}

[[ "$MINUTES" =~ ^[0-9]+$ ]] && [ "$MINUTES" -ge 2 ] || { echo "minutes must be a whole number of at least 2"; exit 1; }

session_find_programs "${2:-build/release}"
session_begin soak "${SORVANE_SOAK_KEEP:-0}"

SECONDS_TO_RUN=$((MINUTES * 60))

echo "== Soak for $MINUTES minutes, random user seed $SEED"

session_start_display
session_start_jack "sorvane-soak-$$"

echo "== Feed"
# A 40-second program, repeated to outlast the run: noise with a sweep at -12 dBFS, a full-scale
# 997 Hz sine, noise at -40 dBFS, each followed by 3 s of silence.
sox -D -n -r "$RATE" -c 2 -b 16 "$WORK/part1.wav" synth 12 whitenoise sine 50-15000 gain -12 pad 0 3
sox -D -n -r "$RATE" -c 2 -b 16 "$WORK/part2.wav" synth 10 sine 997 gain -0.1 pad 0 3
sox -D -n -r "$RATE" -c 2 -b 16 "$WORK/part3.wav" synth 9 whitenoise gain -40 pad 0 3
sox -D "$WORK/part1.wav" "$WORK/part2.wav" "$WORK/part3.wav" "$WORK/program.wav"
sox -D "$WORK/program.wav" "$WORK/feed.wav" repeat $((SECONDS_TO_RUN / 40 + 2))
rm -f "$WORK"/part?.wav "$WORK/program.wav"

session_write_settings
session_start_app
session_find_window

session_start_player "$WORK/feed.wav"

# JACK's DSP load (per cent of each period that the graph takes), once a second.
stdbuf -oL jack_cpu_load > "$WORK/dsp-load.txt" 2>&1 &
PIDS+=("$!")

jack_capture -dc -ns -d "$SECONDS_TO_RUN" -c 2 -p Sorvane:out_1 -p Sorvane:out_2 \
    "$WORK/output.wav" > "$WORK/capture.log" 2>&1 &
CAPTURE_PID=$!
PIDS+=("$CAPTURE_PID")

# Resident set size of the application, every few seconds, until the recording ends.
(
    start=$(date +%s)
    while kill -0 "$APP_PID" 2>/dev/null && kill -0 "$CAPTURE_PID" 2>/dev/null; do
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null || true)
        [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss"
        sleep "$RSS_INTERVAL"
    done
) > "$WORK/rss.txt" &
PIDS+=($!)

# Editor geometry of the compact 760 by 650 layout (centres of the controls, in the editor's
# coordinates); the standalone's frame puts the editor at (4, 30) in its window. The middle area
# is clicked only where the chosen view shows controls, never on the info panel's links.
EDITOR_X=4
EDITOR_Y=30
TABS_Y=94
TAB_NAMES=(Lissajous "Polar Sample" "Polar Level" FFT Settings Info)
TAB_X=(181 279 377 455 525 597)
TAB_PARAMETERS=(lissajousButton polarSampleButton polarLevelButton spectrumButton settingsButton infoButton)
KNOB_NAMES=(input output feedback wetdry boost cutoff focus width highshelf)
KNOB_X=(70 694 189 380 570 95 285 475 665)
KNOB_Y=(86 86 503 503 503 560 560 560 560)
SWITCH_NAMES=(Regulate bypass approach enable_fc)
SWITCH_X=(42 667 67 637)
SWITCH_Y=(39 39 489 489)
# The settings panel: four presets, PEAK and RMS, and ten combo boxes in two columns.
SETTINGS_BUTTON_NAMES=(preset-1 preset-2 preset-3 preset-4 PEAK RMS)
SETTINGS_BUTTON_X=(189 189 189 189 322 322)
SETTINGS_BUTTON_Y=(204 254 304 354 204 254)
SETTINGS_BOX_NAMES=("FFT size" window average attack release "block size" overlap "peak smoothing" "RMS smoothing" "gain release")
SETTINGS_BOX_X=(450 450 450 450 450 575 575 575 575 575)
SETTINGS_BOX_Y=(204 254 304 354 404 204 254 304 354 404)
# The spectrum view: its range box and its five channel buttons.
FFT_CONTROL_NAMES=(range Stereo L R Mid Sides)
FFT_CONTROL_X=(167 204 242 270 538 588)
FFT_CONTROL_Y=161

RANDOM=$SEED
at() { xdotool mousemove --window "$WINDOW" $((EDITOR_X + $1)) $((EDITOR_Y + $2)); }
log_action() { echo "$(($(date +%s) - USER_START)) $*" >> "$WORK/actions.log"; }

# A combo box: open its menu, walk a few items up or down with the keys and take one (or, when
# the keys do not reach the menu, the next click elsewhere dismisses it).
pick_from_box() {
    local n=$((1 + RANDOM % 4)) key
    key=$([ $((RANDOM % 2)) -eq 0 ] && echo Down || echo Up)
    xdotool click 1
    sleep 0.2
    xdotool key --repeat "$n" --delay 40 "$key" Return
}

view_action() {
    local i

    if [ "$LAST_TAB" -eq 4 ]; then
        if [ $((RANDOM % 2)) -eq 0 ]; then
            i=$((RANDOM % 6))
            log_action "settings ${SETTINGS_BUTTON_NAMES[$i]}"
            at "${SETTINGS_BUTTON_X[$i]}" "${SETTINGS_BUTTON_Y[$i]}"
            xdotool click 1
        else
            i=$((RANDOM % 10))
            log_action "settings box ${SETTINGS_BOX_NAMES[$i]}"
            at "${SETTINGS_BOX_X[$i]}" "${SETTINGS_BOX_Y[$i]}"
            pick_from_box
        fi
    elif [ "$LAST_TAB" -eq 3 ]; then
        i=$((RANDOM % 6))
        log_action "spectrum ${FFT_CONTROL_NAMES[$i]}"
        at "${FFT_CONTROL_X[$i]}" "$FFT_CONTROL_Y"

        if [ "$i" -eq 0 ]; then
            pick_from_box
        else
            xdotool click 1
        fi
    fi
}

random_action() {
    local pick=$((RANDOM % 100)) i n

    if [ "$pick" -lt 12 ]; then
        i=$((RANDOM % 6))
        log_action "tab ${TAB_NAMES[$i]}"
        at "${TAB_X[$i]}" "$TABS_Y"
        xdotool click 1
        LAST_TAB=$i
    elif [ "$pick" -lt 30 ]; then
        view_action
    elif [ "$pick" -lt 55 ]; then
        i=$((RANDOM % 9))
        n=$((1 + RANDOM % 6))
        local button=$((4 + RANDOM % 2))
        log_action "wheel ${KNOB_NAMES[$i]} $n x button $button"
        at "${KNOB_X[$i]}" "${KNOB_Y[$i]}"
        xdotool click --repeat "$n" --delay 30 "$button"
    elif [ "$pick" -lt 85 ]; then
        i=$((RANDOM % 9))
        local dy=$((RANDOM % 121 - 60)) step
        log_action "drag ${KNOB_NAMES[$i]} by $dy"
        at "${KNOB_X[$i]}" "${KNOB_Y[$i]}"
        xdotool mousedown 1
        step=$((dy / 4))
        for _ in 1 2 3 4; do
            xdotool mousemove_relative -- 0 "$step"
            sleep 0.03
        done
        xdotool mouseup 1
    else
        i=$((RANDOM % 4))
        log_action "switch ${SWITCH_NAMES[$i]}"
        at "${SWITCH_X[$i]}" "${SWITCH_Y[$i]}"
        xdotool click 1
    fi
}

echo "== Random user for $MINUTES minutes"
USER_START=$(date +%s)
LAST_TAB=-1
XRUNS_AT_STARTUP=""
CLIENT_XRUNS_AT_STARTUP=""
DSP_LOAD_LINES_AT_STARTUP=""
ACTIONS=0

while ! is_stopped "$CAPTURE_PID"; do
    is_stopped "$APP_PID" && { echo "the application ended during the soak"; exit 1; }

    if [ -z "$XRUNS_AT_STARTUP" ] && [ $(($(date +%s) - USER_START)) -ge "$STARTUP_SECONDS" ]; then
        XRUNS_AT_STARTUP=$(session_xrun_count)
        CLIENT_XRUNS_AT_STARTUP=$(session_client_xruns | wc -l)
        DSP_LOAD_LINES_AT_STARTUP=$(wc -l < "$WORK/dsp-load.txt")
    fi

    random_action
    ACTIONS=$((ACTIONS + 1))
    sleep "0.$((2 + RANDOM % 8))"
done
wait "$CAPTURE_PID" 2>/dev/null || true

XRUNS_AT_END=$(session_xrun_count)
CLIENT_XRUNS_AT_END=$(session_client_xruns | wc -l)
XRUNS_AT_STARTUP=${XRUNS_AT_STARTUP:-0}
CLIENT_XRUNS_AT_STARTUP=${CLIENT_XRUNS_AT_STARTUP:-0}
DSP_LOAD_LINES_AT_STARTUP=${DSP_LOAD_LINES_AT_STARTUP:-0}

session_quit_app

FAILED=0

echo "== Random user"
echo "actions=$ACTIONS: $(grep -c '^[0-9]* tab ' "$WORK/actions.log" || true) tab switches," \
    "$(grep -c '^[0-9]* settings ' "$WORK/actions.log" || true) in the settings panel," \
    "$(grep -c '^[0-9]* spectrum ' "$WORK/actions.log" || true) in the spectrum view"

echo "== Memory (resident set size, KB, every $RSS_INTERVAL s)"
# The first minute after start-up against the last minute of the run.
awk -v startup="$STARTUP_SECONDS" -v total="$SECONDS_TO_RUN" -v allowed="$RSS_GROWTH_KB" '
    { t[NR] = $1; r[NR] = $2 }
    END {
        if (NR < 10) { print "too few samples: " NR; exit 1 }
        min = r[1]; max = r[1]
        for (i = 1; i <= NR; i++) {
            if (r[i] < min) min = r[i]
            if (r[i] > max) max = r[i]
            if (t[i] >= startup && t[i] < startup + 60) { early += r[i]; ne++ }
            if (t[i] >= total - 60) { late += r[i]; nl++ }
            if (t[i] >= startup) { n++; sx += t[i]; sy += r[i]; sxx += t[i] * t[i]; sxy += t[i] * r[i] }
        }
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx) * 60
        growth = late / nl - early / ne
        printf "samples=%d first=%d min=%d max=%d last=%d firstMinuteMean=%.0f lastMinuteMean=%.0f growth=%.0f slopeKbPerMinute=%.1f\n",
               NR, r[1], min, max, r[NR], early / ne, late / nl, growth, slope
        if (growth > allowed) { print "memory grew by more than " allowed " KB"; exit 1 }
    }' "$WORK/rss.txt" || FAILED=1

echo "== JACK"
CLIENT_XRUNS=$((CLIENT_XRUNS_AT_END - CLIENT_XRUNS_AT_STARTUP))
echo "xrun lines: $XRUNS_AT_STARTUP during start-up; after it, $CLIENT_XRUNS naming a client and" \
    "$((XRUNS_AT_END - XRUNS_AT_STARTUP - CLIENT_XRUNS)) of the driver's timer waking late (not checked)"
session_client_xruns

if [ "$CLIENT_XRUNS" -gt "$MAX_XRUNS" ]; then
    echo "a JACK client missed its cycle after start-up"
    FAILED=1
fi

# The DSP load after start-up: its median, 95th percentile and largest value.
tail -n +$((DSP_LOAD_LINES_AT_STARTUP + 1)) "$WORK/dsp-load.txt" | sed -n 's/^jack DSP load //p' | sort -g |
    awk -v allowed="$MAX_DSP_LOAD" '
        { load[NR] = $1 }
        END {
            if (NR < 60) { print "too few DSP load samples: " NR; exit 1 }
            median = load[int(0.5 * NR + 0.5)]
            printf "DSP load, per cent: samples=%d median=%.2f p95=%.2f max=%.2f\n", NR, median, load[int(0.95 * NR + 0.5)], load[NR]
            if (median > allowed) { print "the median DSP load is above " allowed " %"; exit 1 }
        }' || FAILED=1

echo "== Output"
"$TOOL" check-output "$WORK/output.wav" || FAILED=1

echo "== State written at quit"
"$TOOL" show-state "$SETTINGS" > "$WORK/state-after.txt" || FAILED=1
grep -qx "params-in-state=38" "$WORK/state-after.txt" || { echo "the state written at quit does not hold all 38 parameters"; FAILED=1; }
# The defaults, from a state that holds no parameter.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="filterState" val="%s"/></PROPERTIES>\n' \
    "$("$TOOL" encode-state)" > "$WORK/defaults.settings"
"$TOOL" show-state "$WORK/defaults.settings" | tail -n +2 > "$WORK/defaults.txt"
CHANGED=$(diff "$WORK/defaults.txt" <(tail -n +2 "$WORK/state-after.txt") | grep -c '^>' || true)
echo "parameters changed from their defaults: $CHANGED"
[ "$CHANGED" -gt 0 ] || { echo "the random user changed no parameter"; FAILED=1; }

# The tab clicked last is the one the state remembers: the clicks reached the editor.
if [ "$LAST_TAB" -ge 0 ]; then
    echo "last tab clicked: ${TAB_NAMES[$LAST_TAB]}"
    grep -qx "${TAB_PARAMETERS[$LAST_TAB]}=1.000000" "$WORK/state-after.txt" ||
        { echo "the state does not show the tab clicked last"; FAILED=1; }
fi

if [ "$FAILED" -ne 0 ]; then
    echo "== Soak FAILED"
    exit 1
fi

echo "== Soak passed"
