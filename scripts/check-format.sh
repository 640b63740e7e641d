#!/bin/sh
# Fails if any C++ source of the project differs from what clang-format makes of it.
set -eu
cd "$(dirname "$0")/.."

status=0
for f in $(git ls-files '*.cpp' '*.h'); do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
        echo "not formatted: $f (run: clang-format -i $f)"
        status=1
    fi
done
exit $status
