#!/bin/sh
# Fails if any C++ source of the project differs from what clang-format makes of it (one
# clang-format process for all files; it names each place that differs).
set -eu
cd "$(dirname "$0")/.."

if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --style=file --dry-run -Werror; then
    echo "not formatted: run clang-format -i on the files named above"
    exit 1
fi
