#!/bin/sh
# Installs what is needed, builds everything and runs the whole test suite:
# the release build's tests under a virtual display, then the engine tests under
# AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer, then the JUCE-side
# thread hand-over tests under ThreadSanitizer and AddressSanitizer.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

echo "== The signal engine stays free of JUCE"
if grep -rniq juce source/engine; then
    grep -rni juce source/engine
    echo "source/engine must not depend on JUCE"
    exit 1
fi

echo "== Formatting"
./scripts/check-format.sh

echo "== Release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$jobs"
(cd build/release && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs")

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

# The JUCE-side sanitizer builds compile only the hand-over test executable (JUCE's modules once
# per build), at -O1 with line tables only, which keeps them to a few minutes on two cores.
juce_sanitizer_build() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_BUILD_BENCHMARKS=OFF \
          -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 \
          -DSORVANE_SANITIZER_DEBUG_INFO=-g1 -DSORVANE_SANITIZERS="$2"
    cmake --build "$1" --parallel "$jobs" --target sorvane_threading_tests
}

echo "== Display hand-over tests with ThreadSanitizer"
juce_sanitizer_build build/tsan-juce thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" build/tsan-juce/tests/juce/sorvane_threading_tests

echo "== Display hand-over tests with AddressSanitizer"
juce_sanitizer_build build/asan-juce address
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" build/asan-juce/tests/juce/sorvane_threading_tests

echo "== All tests passed"
