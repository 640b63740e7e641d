#!/bin/sh
# Installs what is needed, builds everything and runs the whole test suite:
# the release build's tests under a virtual display, then the engine tests under
# AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer.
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

echo "== All tests passed"
