#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
# the release build's tests on a virtual display (with each benchmark run once, briefly), the
# standalone application end to end on JACK's dummy backend, its window driven with clicks and
# drags and checked by screenshots, the engine tests under AddressSanitizer +
# UndefinedBehaviorSanitizer and under ThreadSanitizer, the JUCE-side thread hand-over tests under
# ThreadSanitizer and under AddressSanitizer + UndefinedBehaviorSanitizer, a bounded fuzzing run of
# the processor's state restoring, and the Windows build (MinGW-w64) under Wine: its tests, the
# same audio, states and decisions on the fuzzer's states as the Linux build, and its standalone
# application at 100 % and 200 %.
#
# Every step prints how long it took. The compilers run through ccache (cmake/CompilerCache.cmake),
# whose cache outlives the clone. Each step builds only the targets it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=$(nproc)
command_start=$(date +%s)
current_step=""

# step <title> <command...>: runs one step and prints its time; a failing step stops the command.
step() {
    local title=$1 start status=0
    shift
    current_step=$title
    start=$(date +%s)
    echo "== $title"
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "== FAILED: $title (after $(($(date +%s) - start)) s, exit status $status)"
        exit "$status"
    fi
    echo "== $title: $(($(date +%s) - start)) s"
    current_step=""
}

# Steps that mostly wait (on real time, on a window, on one core) run in the background beside
# the steps that keep every core busy:
#   background <title> <command...>   starts a step; its output goes to a log of its own
#   collect <title>                   waits for it, prints its output and time, fails if it failed
declare -A background_pid background_log background_start
background_dir=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-test-command.XXXXXX")

background() {
    local title=$1 log
    shift
    log="$background_dir/$(printf '%s' "$title" | tr -c 'A-Za-z0-9' '_').log"
    echo "== In the background: $title"
    background_start[$title]=$(date +%s)
    background_log[$title]=$log
    # A process group of its own, so that a failure elsewhere stops all it started.
    set -m
    (
        status=0
        "$@" || status=$?
        date +%s > "$log.end"
        exit "$status"
    ) > "$log" 2>&1 &
    background_pid[$title]=$!
    set +m
}

collect() {
    local title=$1 status=0
    current_step=$title
    wait "${background_pid[$title]}" || status=$?
    background_pid[$title]=""
    echo "== $title (ran in the background)"
    cat "${background_log[$title]}"
    if [ "$status" -ne 0 ]; then
        echo "== FAILED: $title (after $(($(date +%s) - background_start[$title])) s, exit status $status)"
        exit "$status"
    fi
    local end
    end=$(cat "${background_log[$title]}.end")
    echo "== $title: $((end - background_start[$title])) s, finished $((end - command_start)) s into the command"
    current_step=""
}

report_end() {
    local status=$? title
    for title in "${!background_pid[@]}"; do
        [ -n "${background_pid[$title]}" ] || continue
        kill -TERM -- "-${background_pid[$title]}" 2> /dev/null || true
        echo "== Stopped in the background: $title (its output: ${background_log[$title]})"
    done
    local minutes=$((($(date +%s) - command_start) / 60)) seconds=$((($(date +%s) - command_start) % 60))
    if [ "$status" -eq 0 ]; then
        echo "== All tests passed in ${minutes} min ${seconds} s"
    else
        echo "== The test command failed${current_step:+ in \"$current_step\"} after ${minutes} min ${seconds} s"
    fi
    if [ -s "$background_dir/ccache-before" ]; then
        echo "   ccache in this command: $(ccache_counts | compiles_since "$background_dir/ccache-before")"
    fi
    [ "$status" -eq 0 ] && rm -rf "$background_dir"
}

# The compiler cache's counters, to print what this command found in it.
ccache_counts() { ccache --print-stats 2> /dev/null | grep -E '^(direct_cache_hit|preprocessed_cache_hit|cache_miss)[[:space:]]' || true; }
compiles_since() {
    awk -v before="$1" 'BEGIN { while ((getline line < before) > 0) { split(line, f, "\t"); was[f[1]] = f[2] } }
        { now[$1] = $2 }
        END { hits = now["direct_cache_hit"] + now["preprocessed_cache_hit"] - was["direct_cache_hit"] - was["preprocessed_cache_hit"]
              misses = now["cache_miss"] - was["cache_miss"]
              printf "%d compilations found in the cache, %d compiled\n", hits, misses }'
}
trap report_end EXIT

# Steps may run from a build folder: the script is found from the clone's root.
on_display() { "$root/tests/virtual-display.sh" "$@"; }

#--------------------------------------------------------------------------------------------------
dependencies() {
    ./scripts/install-deps.sh windows
}

# The engine and its tests include no JUCE header; what they link is checked when the build is
# configured (cmake/JuceFreeEngine.cmake). Comments may mention JUCE.
static_checks() {
    if grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*juce' source/engine tests/engine tests/support; then
        echo "source/engine and its tests must not include JUCE"
        return 1
    fi
    ./scripts/check-format.sh
}

release_build() {
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build/release --parallel "$jobs"
}

release_tests() {
    (cd build/release && on_display ctest --output-on-failure --parallel "$jobs")
}

engine_sanitizer_tests() {
    local dir=$1 sanitizers=$2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_ENGINE_ONLY=ON \
          -DSORVANE_BUILD_BENCHMARKS=OFF -DSORVANE_SANITIZERS="$sanitizers"
    cmake --build "$dir" --parallel "$jobs"
    (cd "$dir" && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure --parallel "$jobs")
}

# The JUCE-side sanitizer builds compile only what they run (the shared code and the hand-over
# tests, and the fuzzer in the AddressSanitizer build), at -O1 with line tables only. The
# AddressSanitizer build is clang's, shared by the hand-over tests and the fuzzer.
juce_sanitizer_build() {
    local dir=$1 sanitizers=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_BENCHMARKS=OFF \
          -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 \
          -DSORVANE_SANITIZER_DEBUG_INFO=-g1 -DSORVANE_SANITIZERS="$sanitizers" "$@"
}

threading_tests_tsan() {
    juce_sanitizer_build build/tsan-juce thread
    cmake --build build/tsan-juce --parallel "$jobs" --target sorvane_threading_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        on_display build/tsan-juce/tests/juce/sorvane_threading_tests
}

threading_tests_asan() {
    juce_sanitizer_build build/asan-juce address,undefined \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSORVANE_FUZZ=ON
    cmake --build build/asan-juce --parallel "$jobs" --target sorvane_threading_tests sorvane_state_fuzzer
    ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
        on_display build/asan-juce/tests/juce/sorvane_threading_tests
}

# Seeds: states the processor itself writes, with default and with changed parameters.
fuzz_state_restoring() {
    rm -rf build/asan-juce/corpus
    mkdir -p build/asan-juce/corpus
    build/release/tests/e2e/sorvane_offline write-state build/asan-juce/corpus/default-state
    build/release/tests/e2e/sorvane_offline write-state build/asan-juce/corpus/changed-state \
        cutoff=1200 Regulate=0 bypass=1 block_size=2260 peak_smoother=0.84 window_type=6 windowWidth=1000
    build/asan-juce/tests/fuzz/sorvane_state_fuzzer -max_total_time=60 -timeout=10 -max_len=65536 \
        -print_final_stats=1 build/asan-juce/corpus
}

# windows_standalone <dots per inch>...: each run has a Wine prefix and a virtual display of its own.
windows_standalone() {
    local dpi
    for dpi in "$@"; do
        python3 -B tests/windows/standalone_wine_e2e.py build/windows build/release "$dpi"
    done
}

linux_end_to_end() {
    tests/e2e/standalone-e2e.sh build/release
    tests/e2e/editor-e2e.sh build/release
}

# Beside the Linux steps, with half the cores' compilers: each of JUCE's module sources takes up to
# 1.3 GB to compile, and the Linux builds run as many compilers as there are cores.
windows_build_and_tests() {
    SORVANE_BUILD_JOBS=$((jobs / 2)) ./scripts/build-windows.sh
    tests/windows/wine-tests.sh build/windows build/release
}

#--------------------------------------------------------------------------------------------------
step "Dependencies (apt-get)" dependencies
export SORVANE_DEPS_INSTALLED=1
ccache_counts > "$background_dir/ccache-before"
step "Static checks: the engine stays free of JUCE, formatting" static_checks
# Fetched from Debian and built once per machine (a cache folder outside the clone).
background "Windows libraries from Debian's source packages" ./scripts/build-windows.sh --dependencies-only
step "Release build" release_build
step "Release build's tests (virtual display)" release_tests
# The Linux steps that follow leave cores idle in places (links, configuring, the sanitizer
# builds' tests, the fuzzer's one core). With six cores or more, the Windows build and its tests
# under Wine run beside them once the Windows libraries are there; with fewer, every step keeps
# the cores busy, and the Windows steps follow the Linux ones.
windows_beside=0
if [ "$jobs" -ge 6 ]; then
    windows_beside=1
    collect "Windows libraries from Debian's source packages"
    background "Windows build (MinGW-w64), and its tests under Wine" windows_build_and_tests
fi
step "Engine tests with AddressSanitizer and UndefinedBehaviorSanitizer" engine_sanitizer_tests build/asan address,undefined
step "Engine tests with ThreadSanitizer" engine_sanitizer_tests build/tsan thread
step "Display hand-over tests with ThreadSanitizer" threading_tests_tsan
step "Display hand-over tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" threading_tests_asan
# The fuzzer keeps one core for its minute; the end-to-end runs mostly wait on real time.
background "Standalone application end to end, and its window as a user drives it (JACK dummy backend, virtual displays)" linux_end_to_end
step "Fuzzing the state restoring (libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)" fuzz_state_restoring
collect "Standalone application end to end, and its window as a user drives it (JACK dummy backend, virtual displays)"
if [ "$windows_beside" = 1 ]; then
    collect "Windows build (MinGW-w64), and its tests under Wine"
    # What is left mostly waits on Wine and on the windows, each in a Wine session of its own: with
    # the cores free, side by side.
    background "The Windows standalone application under Wine, at 200 %" windows_standalone 192
    step "The fuzzer's states replayed through both builds (Wine)" \
        tests/windows/replay-states.sh build/windows build/release build/asan-juce/corpus
    step "The Windows standalone application under Wine, at 100 %" windows_standalone 96
    collect "The Windows standalone application under Wine, at 200 %"
else
    collect "Windows libraries from Debian's source packages"
    step "Windows build (MinGW-w64)" ./scripts/build-windows.sh
    step "The Windows build under Wine" tests/windows/wine-tests.sh build/windows build/release build/asan-juce/corpus
    step "The Windows standalone application under Wine, at 100 % and at 200 %" windows_standalone 96 192
fi
