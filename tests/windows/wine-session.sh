# shellcheck shell=bash
# The set-up shared by the scripts that run the Windows build under Wine, sourced by them (bash):
# a working folder, a virtual display, a Wine prefix of the script's own (its own HOME too, whose
# .asoundrc gives Wine's audio a null ALSA device, so that no sound card is needed), and at exit
# the clean-up of every process the script started.
#
# The sourcing script calls, in order:
#   wine_session_begin <name> <keep>        sets WORK, and the clean-up at exit
#   wine_start_display <width>x<height>     sets DISPLAY
#   wine_prepare_prefix [<LogPixels>]       sets WINEPREFIX, HOME and Wine's settings, and starts
#                                           the session's Wine server
# and then runs Windows programs with `wine`. Paths given to them go through wine_path.
# wine_replay_states replays a corpus of states through both builds.
#
# The display comes before the prefix: a Wine server started without a display serves the
# programs started after it without a window driver, and windows then never get their messages.

wine_session_begin() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-$1.XXXXXX")
    WINE_SESSION_KEEP=$2
    WINE_SESSION_PIDS=()
    trap wine_session_cleanup EXIT
}

wine_session_cleanup() {
    local status=$? i

    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k > /dev/null 2>&1 || true
    fi

    for ((i = ${#WINE_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${WINE_SESSION_PIDS[$i]}" 2> /dev/null || true
        wait "${WINE_SESSION_PIDS[$i]}" 2> /dev/null || true
    done

    if [ "$WINE_SESSION_KEEP" = 1 ]; then
        echo "working directory kept: $WORK"
    else
        rm -rf "$WORK"
    fi

    exit "$status"
}

# wine_wait_until <seconds> <command...>: polls every 0.1 s until the command succeeds.
wine_wait_until() {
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

wine_start_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
    WINE_SESSION_PIDS+=("$!")
    wine_wait_until 10 test -s "$WORK/display" || { echo "Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -n 1 "$WORK/display")"
    export DISPLAY
}

# wine_prepare_prefix [<LogPixels>]: a new Wine prefix (about half a minute), with the screen's
# resolution in dots per inch when given (96 is 100 %, 192 is 200 %).
wine_prepare_prefix() {
    export WINEPREFIX="$WORK/prefix"
    export WINEDEBUG=-all
    # No Mono or Gecko: Wine would offer to download them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export HOME="$WORK/home"
    mkdir -p "$HOME"
    printf 'pcm.!default { type null }\n' > "$HOME/.asoundrc"

    wineboot --init > "$WORK/wineboot.log" 2>&1
    wineserver -w

    if [ -n "${1:-}" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1
        wineserver -w
    fi

    # One Wine server for the rest of the session, and Wine's own processes (services.exe and the
    # services it starts) started now, with logs of their own as their output. A Windows program
    # started while no server runs starts the server and those processes itself, and they keep its
    # standard output and error open: whoever reads those (ctest, a pipe through tr) then waits
    # until the session's last program has ended and the server has gone, so that a test of a
    # second holds one of ctest's parallel places for as long as the longest test runs.
    wineserver -p > "$WORK/wineserver.log" 2>&1
    wine cmd /c exit > "$WORK/wine-services.log" 2>&1
}

# wine_path <path>: the path as a Windows program names it (Wine's drive Z: is the root folder).
wine_path() {
    local absolute
    absolute=$(realpath -m "$1")
    printf 'Z:%s\n' "${absolute//\//\\}"
}

# wine_replay_states <Windows build> <Linux build> <state corpus folder>: the same decisions on
# hostile states: the corpus replayed through both builds' state replay, nothing crashing and every
# file accepted or refused alike, leaving the same parameter values.
wine_replay_states() {
    local windows_build=$1 linux_build=$2 corpus=$3
    echo "== Hostile states: the corpus replayed through both builds"
    "$linux_build/tests/fuzz/sorvane_state_replay" --values "$corpus" > "$WORK/replay-linux.txt"
    wine "$windows_build/tests/fuzz/sorvane_state_replay.exe" --values "$(wine_path "$corpus")" | tr -d '\r' > "$WORK/replay-windows.txt"
    diff "$WORK/replay-linux.txt" "$WORK/replay-windows.txt"
    echo "$(wc -l < "$WORK/replay-linux.txt") files: $(grep -c ' accepted ' "$WORK/replay-linux.txt" || true) accepted and" \
         "$(grep -c ' refused ' "$WORK/replay-linux.txt" || true) refused by both builds alike, leaving the same parameter values"
}
