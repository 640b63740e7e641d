#!/bin/sh
# Runs a command on a virtual display of its own, and gives the command's exit status:
#
#   tests/virtual-display.sh [--screen <width>x<height>x<depth>] <command> [<argument>...]
#
# Xvfb picks a free display number itself (-displayfd), so runs started together never share a
# display or fail to start on one another's number. The server stays as it is for the whole run
# (-noreset): by default an X server resets when its last client leaves, and a connection that
# arrives during the reset is dropped. Tests started in parallel connect and leave all the time; a
# test process that connected in such a moment could not open the display, or, when the machine
# was busy enough to hold it between its connection and its first request, was killed by SIGPIPE.
set -eu

screen=1920x1080x24
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] <command> [<argument>...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
server=$!

stop_server() {
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

tries=0
until [ -s "$work/display" ]; do
    if ! kill -0 "$server" 2> /dev/null || [ "$tries" -ge 600 ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
