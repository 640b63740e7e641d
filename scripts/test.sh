#!/bin/sh
# Installs what is needed, builds everything and runs the whole test suite:
# the release build's tests under a virtual display, the standalone application end to end on
# JACK's dummy backend, its window driven with clicks and drags and checked by screenshots, the
# engine tests under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer,
# the JUCE-side thread hand-over tests under ThreadSanitizer and under AddressSanitizer +
# UndefinedBehaviorSanitizer, a bounded fuzzing run of the processor's state restoring, and the
# Windows build (MinGW-w64) under Wine: its tests, the same audio, states and decisions on the
# fuzzer's states as the Linux build, and its standalone application at 100 % and 200 %.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

# The engine and its tests include no JUCE header; what they link is checked when the build is
# configured (cmake/JuceFreeEngine.cmake). Comments may mention JUCE.
echo "== The signal engine stays free of JUCE"
if grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*juce' source/engine tests/engine tests/support; then
    echo "source/engine and its tests must not include JUCE"
    exit 1
fi

echo "== Formatting"
./scripts/check-format.sh

echo "== Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$jobs"
(cd build/release && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs")

echo "== Standalone application end to end (JACK dummy backend, virtual display)"
tests/e2e/standalone-e2e.sh build/release

echo "== The standalone application's window as a user drives it (virtual display, JACK dummy backend)"
tests/e2e/editor-e2e.sh build/release

echo "== Engine tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_ENGINE_ONLY=ON \
      -DSORVANE_BUILD_BENCHMARKS=OFF -DSORVANE_SANITIZERS=address,undefined
cmake --build build/asan --parallel "$jobs"
(cd build/asan && ctest --output-on-failure --parallel "$jobs")

echo "== Engine tests with ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_ENGINE_ONLY=ON \
      -DSORVANE_BUILD_BENCHMARKS=OFF -DSORVANE_SANITIZERS=thread
cmake --build build/tsan --parallel "$jobs"
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure --parallel "$jobs")

# The JUCE-side sanitizer builds compile only what they run (JUCE's modules once per build), at
# -O1 with line tables only, which keeps them to a few minutes on two cores. The AddressSanitizer
# build is clang's, shared by the hand-over tests and the fuzzer.
juce_sanitizer_build() {
    dir=$1 sanitizers=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_BENCHMARKS=OFF \
          -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 \
          -DSORVANE_SANITIZER_DEBUG_INFO=-g1 -DSORVANE_SANITIZERS="$sanitizers" "$@"
}

echo "== Display hand-over tests with ThreadSanitizer"
juce_sanitizer_build build/tsan-juce thread
cmake --build build/tsan-juce --parallel "$jobs" --target sorvane_threading_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" build/tsan-juce/tests/juce/sorvane_threading_tests

echo "== Display hand-over tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang)"
juce_sanitizer_build build/asan-juce address,undefined \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSORVANE_FUZZ=ON
cmake --build build/asan-juce --parallel "$jobs" --target sorvane_threading_tests sorvane_state_fuzzer
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" build/asan-juce/tests/juce/sorvane_threading_tests

echo "== Fuzzing the state restoring (libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)"
# Seeds: states the processor itself writes, with default and with changed parameters.
rm -rf build/asan-juce/corpus
mkdir -p build/asan-juce/corpus
build/release/tests/e2e/sorvane_offline write-state build/asan-juce/corpus/default-state
build/release/tests/e2e/sorvane_offline write-state build/asan-juce/corpus/changed-state \
    cutoff=1200 Regulate=0 bypass=1 block_size=2260 peak_smoother=0.84 window_type=6 windowWidth=1000
build/asan-juce/tests/fuzz/sorvane_state_fuzzer -max_total_time=60 -timeout=10 -max_len=65536 \
    -print_final_stats=1 build/asan-juce/corpus

echo "== Windows build (MinGW-w64, dependencies from Debian's source packages)"
./scripts/build-windows.sh

echo "== The Windows build under Wine"
tests/windows/wine-tests.sh build/windows build/release build/asan-juce/corpus

echo "== The Windows standalone application under Wine, at 100 % and at 200 %"
python3 -B tests/windows/standalone_wine_e2e.py build/windows build/release 96
python3 -B tests/windows/standalone_wine_e2e.py build/windows build/release 192

echo "== All tests passed"
