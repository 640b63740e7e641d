#!/bin/sh
# ctest's way of running a Windows test program under Wine: tests/windows/wine-tests.sh runs Wine
# with WINEDEBUG=-all, which also silences Wine about a program that ends before it has written
# anything (or whose buffered output is lost with it). The exit status is then what there is to go
# by, so a failing program's is printed.
wine "$@"
status=$?
if [ "$status" -ne 0 ]; then
    echo "under-wine.sh: $1 ended with exit status $status" >&2
fi
exit "$status"
