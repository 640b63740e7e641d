#!/usr/bin/env bash
# The Windows build's tests under Wine, on a virtual display of their own:
#   - the Windows build's ctest: the engine tests, the JUCE-side tests (the thread hand-over tests
#     among them), the editor lifetimes, the VST3 bundle loaded through JUCE's VST3 host, the
#     offline tool's and the state replay's tests, the artwork and the programs' imports;
#   - the same audio: the offline tool of each build renders the same input with the same
#     parameters at 44.1, 48 and 96 kHz, and the outputs agree within 1e-6 of full scale (the
#     maths libraries differ in their last bits);
#   - the same state: the state blob each build writes for the same values is byte-identical, and
#     each build reads the other's to the same values;
#   - the same decisions on hostile states: a corpus of states (the fuzzer's) replayed through
#     both builds, nothing crashing and every file accepted or refused alike, when the corpus is
#     given (tests/windows/replay-states.sh does this alone).
#
#   tests/windows/wine-tests.sh <Windows build> <Linux build> [<state corpus folder>]
#
# SORVANE_KEEP=1 keeps the working folder (renders, listings, Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/windows/wine-session.sh
source tests/windows/wine-session.sh

WIN_BUILD=$(realpath "$1")
LINUX_BUILD=$(realpath "$2")
CORPUS=${3:-}

WIN_TOOL="$WIN_BUILD/tests/e2e/sorvane_offline.exe"
LINUX_TOOL="$LINUX_BUILD/tests/e2e/sorvane_offline"

# The tests whose windows take turns on a desktop (DESKTOP_WINDOWS in tests/CMakeLists.txt) share
# the longest of them out between two Wine sessions, each with a display, a prefix and so a
# desktop of its own: these run in the second (which fails if the names no longer match),
# everything else in the first.
SECOND_SESSION_TESTS='^(sorvane_tests/2-of-2|sorvane_vst3_host_tests)$'

wine_session_begin wine-tests "${SORVANE_KEEP:-0}"
(
    # Stopped (by the first session's clean-up), it stops its tests and cleans up after itself.
    wine_session_begin wine-tests-second "${SORVANE_KEEP:-0}"
    tests=""
    trap '[ -z "$tests" ] || kill "$tests" 2> /dev/null; exit 143' TERM
    wine_start_display 1920x1080
    wine_prepare_prefix
    cd "$WIN_BUILD"
    ctest --output-on-failure --no-tests=error -R "$SECOND_SESSION_TESTS" &
    tests=$!
    wait "$tests"
) > "$WORK/second-session.log" 2>&1 &
second_session=$!
WINE_SESSION_PIDS+=("$second_session")
wine_start_display 1920x1080
echo "== Wine prefix"
wine_prepare_prefix

echo "== The Windows build's tests under Wine"
# One test more than there are cores: under Wine a test spends much of its time waiting on Wine.
first_status=0
(cd "$WIN_BUILD" && ctest --output-on-failure --parallel "$(($(nproc) + 1))" -E "$SECOND_SESSION_TESTS") || first_status=$?
second_status=0
wait "$second_session" || second_status=$?
echo "== The Windows build's tests under Wine, in a second session"
cat "$WORK/second-session.log"
if [ "$first_status" -ne 0 ] || [ "$second_status" -ne 0 ]; then
    exit 1
fi

# Windows programs write \r\n line ends.
run_windows_tool() { wine "$WIN_TOOL" "$@" | tr -d '\r'; }

echo "== The same audio from both builds"
# The parameters besides the defaults: every stage of the engine in use and away from its default.
changed=(input=-3 cutoff=1200 feedback_param_db=9 highshelf=2500 boost_db=4 approach=1 enable_fc=1 focus=1.5 width=2 output=2 wetdry=80
         Regulate=0 limiter_release=0.3)
# Regulation on (the default) with bypass of the cross-feed, to have the regulator and limiter alone.
regulated=(bypass=1 input=6 limiter_release=0.08)

for rate in 44100 48000 96000; do
    input="$WORK/in-$rate.wav"
    # Left pink noise, right a sweep across the band, at -3 dBFS, then a second of silence.
    sox -n -r "$rate" -c 2 -b 32 -e floating-point "$input" synth 4 pinknoise sine 20-20000 gain -3 pad 0 1
    for name in default changed regulated; do
        case $name in
            default) params=() ;;
            changed) params=("${changed[@]}") ;;
            regulated) params=("${regulated[@]}") ;;
        esac
        "$LINUX_TOOL" render "$input" "$WORK/linux-$rate-$name.wav" --block 480 "${params[@]}" > /dev/null
        run_windows_tool render "$(wine_path "$input")" "$(wine_path "$WORK/windows-$rate-$name.wav")" --block 480 "${params[@]}" > /dev/null
        printf '%6s Hz, %-9s ' "$rate" "$name:"
        "$LINUX_TOOL" compare-wav "$WORK/linux-$rate-$name.wav" "$WORK/windows-$rate-$name.wav" 1e-6
    done
done

echo "== The same state from both builds"
for name in default changed; do
    case $name in
        default) params=() ;;
        changed) params=("${changed[@]}" block_size=2260 peak_smoother=0.84 window_type=6 windowWidth=1000) ;;
    esac
    "$LINUX_TOOL" write-state "$WORK/linux-$name.state" "${params[@]}"
    run_windows_tool write-state "$(wine_path "$WORK/windows-$name.state")" "${params[@]}"
    cmp "$WORK/linux-$name.state" "$WORK/windows-$name.state"
    echo "$name: the state blobs are byte-identical ($(stat -c %s "$WORK/linux-$name.state") bytes)"

    "$LINUX_TOOL" print-state "$WORK/linux-$name.state" > "$WORK/linux-reads-linux-$name.txt"
    "$LINUX_TOOL" print-state "$WORK/windows-$name.state" > "$WORK/linux-reads-windows-$name.txt"
    run_windows_tool print-state "$(wine_path "$WORK/linux-$name.state")" > "$WORK/windows-reads-linux-$name.txt"
    run_windows_tool print-state "$(wine_path "$WORK/windows-$name.state")" > "$WORK/windows-reads-windows-$name.txt"
    head -n 1 "$WORK/linux-reads-linux-$name.txt" | grep -qx accepted
    for reading in linux-reads-windows windows-reads-linux windows-reads-windows; do
        diff "$WORK/linux-reads-linux-$name.txt" "$WORK/$reading-$name.txt"
    done
    echo "$name: each build reads the other's state to the same 38 values"
done

if [ -n "$CORPUS" ]; then
    wine_replay_states "$WIN_BUILD" "$LINUX_BUILD" "$CORPUS"
fi

echo "== The Windows build passed its tests under Wine"
