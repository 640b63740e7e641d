#!/usr/bin/env python3
"""What the Windows build's window costs under Wine: the application's CPU share per view, shown,
and with its window minimised, on a virtual display at 760 by 650.

Wine's audio runs on a null ALSA device (as in standalone_wine_e2e.py), so the input is silent:
the shown views are the "still" case of tests/perf/window-perf.sh. The window is minimised with
the minimise button of its title bar, as a user does it. The share is the CPU time of the
application's process (user and system, from /proc) over the measured seconds, in per cent of
one core; Wine's server process, which every Windows program under Wine talks to, is given
beside it.

  wine_window_perf.py <Windows build> <Linux build> [seconds per measurement]

An on-demand measurement, not a test: it fails only when the application cannot be driven.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from editor_e2e import APP_NAME, MIN_SIZE, TABS, Failure, Layout, Processes, centre, expect, log  # noqa: E402
from standalone_wine_e2e import WineApplication, WineEnvironment, close_button_red  # noqa: E402

SETTLE_SECONDS = 3


def process_ids(pattern):
    result = subprocess.run(["pgrep", "-f", pattern], stdout=subprocess.PIPE, text=True)
    return [int(p) for p in result.stdout.split()]


def cpu_seconds(pids):
    ticks = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as file:
                fields = file.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return ticks / os.sysconf("SC_CLK_TCK")


def shares(groups, seconds):
    """Per cent of one core that each group of processes takes over the same next `seconds`."""
    start_cpu, start = [cpu_seconds(pids) for pids in groups], time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return [100.0 * (cpu_seconds(pids) - cpu) / elapsed for pids, cpu in zip(groups, start_cpu)]


def minimise(app):
    """Clicks the minimise button of the title bar: the bright, yellowish mark left of the red
    close cross."""
    red, yellow = app.title_bar_points(close_button_red, lambda r, g, b: r > 120 and g > 100 and b < 90)
    expect(red, "no close button in the title bar")
    close_left = min(p[0] for p in red)
    marks = [p for p in yellow if close_left - 120 <= p[0] < close_left]
    expect(marks, "no minimise button left of the close button")
    x = sum(p[0] for p in marks) // len(marks)
    y = sum(p[1] for p in marks) // len(marks)
    app.xdotool("mousemove", "--window", app.window, str(x), str(y), "click", "1")


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__.split("\n\n")[-2], file=sys.stderr)
        return 2
    windows_build, _ = (os.path.realpath(a) for a in arguments[:2])
    seconds = float(arguments[2]) if len(arguments) == 3 else 10.0
    binary = os.path.join(windows_build, "source", "Sorvane_artefacts", "Release", "Standalone", APP_NAME + ".exe")
    tool = os.path.join(windows_build, "tests", "e2e", "sorvane_offline.exe")

    work = tempfile.mkdtemp(prefix="sorvane-wine-perf.")
    processes = Processes()
    environment = WineEnvironment(work, processes, 96)
    try:
        environment.start()
        widths = [int(w) for w in environment.run(["wine", tool, "text-widths", "12", "FFT", "Settings", "Info"]).split()]
        app = WineApplication(environment, binary, "perf")
        app.start(MIN_SIZE)
        layout = Layout(MIN_SIZE[0], MIN_SIZE[1], widths)
        pids = process_ids(APP_NAME + ".exe")
        server = process_ids("wineserver")
        expect(pids, "cannot find the application's process")
        log("== Wine %s, %d cores, load average %s; %g s per measurement, silent input"
            % (environment.run(["wine", "--version"]).strip(), os.cpu_count(),
               open("/proc/loadavg").read().split()[0], seconds))
        log("%-14s %12s %12s" % ("view", "application", "wineserver"))
        for index, tab in enumerate(TABS):
            app.click(centre(layout.tabs()[index]))
            app.park_pointer()
            time.sleep(SETTLE_SECONDS)
            log("%-14s %11.1f%% %11.1f%%" % (tab + " shown", *shares((pids, server), seconds)))
        # The heaviest display, minimised.
        app.click(centre(layout.tabs()[TABS.index("Polar Level")]))
        time.sleep(SETTLE_SECONDS)
        minimise(app)
        time.sleep(SETTLE_SECONDS)
        log("%-14s %11.1f%% %11.1f%%" % ("minimised", *shares((pids, server), seconds)))
        return 0
    except Failure as failure:
        log("FAILED: %s" % failure)
        return 1
    finally:
        processes.stop_all()
        environment.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
