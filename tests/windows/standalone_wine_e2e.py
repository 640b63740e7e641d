#!/usr/bin/env python3
"""The Windows build's standalone application under Wine, driven as a user drives it.

Wine runs in a prefix of this script's own with its audio on a null ALSA device (a HOME of its
own whose .asoundrc says so), so that no sound card is needed, on a virtual display; the screen
has the resolution given (96 dots per inch is 100 %, 192 is 200 %). Two runs of the application:

1. It starts without settings, at 760 by 650 (times the screen's scale in device pixels) with
   the Polar Level view (at 200 %, its grid drawn with lines one device pixel wide); each of the
   six tabs is clicked and turns itself on; the Cutoff value box takes a click and a typed value;
   a Ctrl-click takes the window to 1100 by 800; the FFT tab is clicked; the close button of the
   window's title bar quits it, and it writes its settings to
   %APPDATA%\\Sorvane\\Sorvane.settings: the input still muted (JUCE's standalone default; it
   writes the audio device's setup only once one has been chosen in its dialog) and the state
   with the typed value, the size and the view.
2. Started again, it opens at 1100 by 800 with the FFT view, and quits by its close button.

  standalone_wine_e2e.py <Windows build> <Linux build> [<LogPixels>]

The Linux build's offline tool reads the saved state. Needs Wine, Xvfb, xdotool and ImageMagick
(scripts/build-windows.sh and scripts/install-deps.sh install them). SORVANE_E2E_KEEP=1 keeps
the working directory (screenshots, logs, settings).
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from editor_e2e import (APP_NAME, MIN_SIZE, TABS, TOGGLE_SIZE, Failure, Image, Layout, Processes,  # noqa: E402
                        WindowedApplication, centre, changed_pixels, expect, expect_values, log, run_command, scaled,
                        start_display, view_values, wait_until)

SCREEN = (3840, 2400)  # room for the largest window at 200 %

# Where the Cutoff knob's value box lies in the compact layout (editor pixels at 100 %).
CUTOFF_VALUE_BOX = (95, 600)
TYPED_CUTOFF = 1234


def close_button_red(r, g, b):
    return r > 120 and g < 80 and b < 80


class WineEnvironment:
    """A virtual display and a Wine prefix of this script's own."""

    def __init__(self, work, processes, log_pixels):
        self.work, self.processes, self.log_pixels = work, processes, log_pixels
        self.env = dict(os.environ)
        self.home = os.path.join(work, "home")

    def start(self):
        display = start_display(self.processes, self.work, SCREEN)

        os.makedirs(self.home, exist_ok=True)
        with open(os.path.join(self.home, ".asoundrc"), "w") as file:
            file.write("pcm.!default { type null }\n")

        self.env.update({"DISPLAY": display, "HOME": self.home,
                         "WINEPREFIX": os.path.join(self.work, "prefix"), "WINEDEBUG": "-all",
                         "WINEDLLOVERRIDES": "mscoree,mshtml="})
        self.run(["wineboot", "--init"])
        self.run(["wineserver", "-w"])
        self.run(["wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                  "/d", str(self.log_pixels), "/f"])
        self.run(["wineserver", "-w"])

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, arguments, check=True):
        return run_command(arguments, self.env, check)

    def settings_file(self):
        found = glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming",
                                       APP_NAME, APP_NAME + ".settings"))
        return found[0] if found else None


class WineApplication(WindowedApplication):
    """One run of the standalone application under Wine. The window holds the editor at the
    screen's scale (LogPixels / 96)."""

    click_settle = 0.8
    shot_interval = 0.25
    quit_timeout = 30

    def __init__(self, environment, binary, name):
        super().__init__(environment, binary, name)
        self.scale = environment.log_pixels / 96.0

    def start(self, expected_size):
        self.process = self.environment.processes.start(["wine", self.binary], self.log_path, env=self.environment.env)
        self.window = wait_until(60, self.find_window, 0.2)
        expect(self.window, "%s: no window named %s appeared within 60 s%s" % (self.name, APP_NAME, self.log_tail()))

        # The frame around the editor holds the title bar, the border and the notice that the
        # input is muted.
        self.frame = self.measure_frame(expected_size, 80)

        # Let the editor paint and its opening timer (2.8 s of repaints) run out.
        time.sleep(3.5)

    def park_pointer(self):
        x, y = self.to_window((8, 325))
        self.xdotool("mousemove", "--window", self.window, x, y)
        time.sleep(0.3)

    def title_bar_points(self, *colour_tests):
        """From one picture of the window, the points of the right half of its title bar (in the
        window's pixels) whose colour each test accepts, a list per test."""
        whole = self.window_shot("title-bar")
        left = whole.width // 2
        bar = whole.crop((left, 0, left, self.frame[1]))
        pixels = [(left + x, y, bar.pixel(x, y)) for y in range(bar.height) for x in range(bar.width)]
        return [[(x, y) for x, y, colour in pixels if test(*colour)] for test in colour_tests]

    def quit(self):
        """Quits as a user does, with the close button of the window's title bar: the red cross at
        its right end, found in a picture of the title bar."""
        points, = self.title_bar_points(close_button_red)
        expect(len(points) >= 6, "%s: no close button (red cross) in the title bar" % self.name)
        self.click_to_quit(sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))


def saved_state(linux_tool, settings):
    output = subprocess.run([linux_tool, "show-state", settings], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    expect(output.returncode == 0, "the saved settings hold no state: %s" % output.stderr.strip())
    values = {}
    for line in output.stdout.split("\n"):
        if "=" in line:
            key, value = line.split("=", 1)
            values[key] = float(value)
    expect(values.get("params-in-state") == 38, "the saved state does not hold all 38 parameters")
    return values


def luminance(image, x, y):
    r, g, b = image.pixel(x, y)
    return (299 * r + 587 * g + 114 * b) // 1000


def one_pixel_lines(image, rect, step=24):
    """How many pixels of rect are a line one device pixel high: lighter or darker than both the
    pixel above and the one below by at least `step` levels. A picture magnified to twice its size
    has none: each of its pixels comes in a pair (or, smoothed, in a ramp of two)."""
    x0, y0, w, h = rect
    count = 0
    for x in range(x0, x0 + w):
        above, here = luminance(image, x, y0), luminance(image, x, y0 + 1)
        for y in range(y0 + 1, y0 + h - 1):
            below = luminance(image, x, y + 1)
            if (here - above >= step and here - below >= step) or (above - here >= step and below - here >= step):
                count += 1
            above, here = here, below
    return count


def magnified(image, rect):
    """The rect of a picture as a window would show it had it been drawn at half the scale and
    magnified twice: each 2 by 2 block of device pixels takes the blocks' mean."""
    x0, y0, w, h = rect
    data = bytearray(image.data)
    for y in range(y0, y0 + h - 1, 2):
        for x in range(x0, x0 + w - 1, 2):
            ats = [((y + dy) * image.width + x + dx) * 3 for dy in (0, 1) for dx in (0, 1)]
            for channel in range(3):
                mean = sum(image.data[at + channel] for at in ats) // 4
                for at in ats:
                    data[at + channel] = mean
    return Image(image.width, image.height, bytes(data))


def expect_sharp_grid(image, scale):
    """On a screen at 200 %, the polar scope's grid (its rings are half an editor pixel wide) is
    drawn on the device's pixels, as juce::Graphics draws it: its rings are lines one device pixel
    wide, which a picture drawn at 100 % and magnified could not show."""
    middle = scaled((110, 118, 540, 340), scale)
    lines = one_pixel_lines(image, middle)
    blurred = one_pixel_lines(magnified(image, middle), middle)
    expect(lines >= 100 and blurred * 10 <= lines,
           "at %d %% the scope's grid shows %d pixels of lines one device pixel wide (%d once magnified from "
           "half the scale): it is not drawn at the screen's resolution" % (round(scale * 100), lines, blurred))
    log("   the scope's grid is drawn on the device's pixels: %d pixels of lines one device pixel wide (%d in the "
        "same picture magnified from half the scale)" % (lines, blurred))


def tab_text_accent(image, rect):
    """How many pixels of rect have the accent colour at the strength of a tab's text: brighter
    than the accent of the backdrop's line through the tab row, which at 200 % is drawn from the
    background image's own pixels and comes out at about 170 of 255 in blue."""
    x, y, w, h = rect
    count = 0
    for row in range(y, y + h):
        for column in range(x, x + w):
            r, g, b = image.pixel(column, row)
            if b >= 210 and r > 0.55 * b and g < 0.45 * r:
                count += 1
    return count


def expect_tab_on(image, layout, index, scale, when):
    counts = [tab_text_accent(image, scaled(rect, scale)) for rect in layout.tabs()]
    expect(counts[index] >= 8 and all(count == 0 for i, count in enumerate(counts) if i != index),
           "%s: the tab \"%s\" should be the one on; accent-coloured pixels of text strength per tab: %s"
           % (when, TABS[index], dict(zip(TABS, counts))))


def run_1(environment, binary, linux_tool, widths):
    log("== Run 1: every tab, a value typed into a value box, Ctrl-click to 1100 by 800, the FFT tab, close")
    app = WineApplication(environment, binary, "run1")
    app.start(MIN_SIZE)
    scale = app.scale
    layout = Layout(760, 650, widths)
    app.park_pointer()
    opening = app.screenshot("opening")
    expect_tab_on(opening, layout, TABS.index("Polar Level"), scale, "on opening without settings")
    if scale == 2.0:
        expect_sharp_grid(opening, scale)

    shots = []
    for index, tab in enumerate(TABS):
        app.click(centre(layout.tabs()[index]))
        app.park_pointer()
        shot = app.screenshot("tab-" + tab)
        expect_tab_on(shot, layout, index, scale, "after clicking \"%s\"" % tab)
        shots.append(shot)
    middle = scaled((110, 118, 540, 340), scale)
    for index in range(6):
        for other in range(index):
            expect(changed_pixels(shots[index], shots[other], middle) > 200 * scale * scale,
                   "the middle area looks the same for \"%s\" and \"%s\"" % (TABS[other], TABS[index]))
    log("   each of the six tabs turns itself on and shows its own view")

    # A value typed into the Cutoff knob's value box.
    app.click(CUTOFF_VALUE_BOX)
    app.xdotool("type", "--delay", "60", str(TYPED_CUTOFF))
    app.xdotool("key", "Return")
    time.sleep(0.8)
    log("   typed %d into the Cutoff value box" % TYPED_CUTOFF)

    app.click(layout.free_spot(), ctrl=True)
    app.expect_size(TOGGLE_SIZE, "after a Ctrl-click at 760 by 650")
    big = Layout(TOGGLE_SIZE[0], TOGGLE_SIZE[1], widths)
    app.click(centre(big.tabs()[TABS.index("FFT")]))
    app.park_pointer()
    expect_tab_on(app.screenshot("big-FFT"), big, TABS.index("FFT"), scale, "at 1100 by 800 after clicking \"FFT\"")
    log("   Ctrl-click to 1100 by 800, then the FFT tab")

    app.quit()
    settings = environment.settings_file()
    expect(settings, "the application wrote no settings under %APPDATA%\\" + APP_NAME)
    with open(settings, encoding="utf-8", errors="replace") as file:
        text = file.read()
    muted = re.search(r'<VALUE name="shouldMuteInput" val="([^"]*)"', text)
    expect(muted and muted.group(1) == "1",
           "the settings do not keep the input muted: %s" % (muted.group(0) if muted else "no shouldMuteInput"))
    state = saved_state(linux_tool, settings)
    expected = {"cutoff": TYPED_CUTOFF, "windowWidth": TOGGLE_SIZE[0], "windowHeight": TOGGLE_SIZE[1]}
    expected.update(view_values(TABS.index("FFT")))
    expect_values(state, expected, "after run 1")
    log("   quit by the close button; %s holds the muted input, cutoff %d, 1100 by 800 and the FFT view"
        % (os.path.relpath(settings, environment.env["WINEPREFIX"]), TYPED_CUTOFF))


def run_2(environment, binary, widths):
    log("== Run 2: the restart")
    app = WineApplication(environment, binary, "run2")
    app.start(TOGGLE_SIZE)
    app.expect_size(TOGGLE_SIZE, "on opening again")
    big = Layout(TOGGLE_SIZE[0], TOGGLE_SIZE[1], widths)
    app.park_pointer()
    expect_tab_on(app.screenshot("reopened"), big, TABS.index("FFT"), app.scale, "on opening again")
    log("   opens at 1100 by 800 with the FFT view, as it was left")
    app.quit()


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__.split("\n\n")[-2], file=sys.stderr)
        return 2
    windows_build, linux_build = (os.path.realpath(a) for a in arguments[:2])
    log_pixels = int(arguments[2]) if len(arguments) == 3 else 96
    binary = os.path.join(windows_build, "source", "Sorvane_artefacts", "Release", "Standalone", APP_NAME + ".exe")
    windows_tool = os.path.join(windows_build, "tests", "e2e", "sorvane_offline.exe")
    linux_tool = os.path.join(linux_build, "tests", "e2e", "sorvane_offline")
    for path in (binary, windows_tool, linux_tool):
        if not os.path.exists(path):
            print("missing %s: build both builds first" % path)
            return 1
    for program in ("wine", "wineserver", "wineboot", "Xvfb", "xdotool", "import"):
        if shutil.which(program) is None:
            print("missing the program %s" % program)
            return 1

    work = tempfile.mkdtemp(prefix="sorvane-wine-e2e.")
    processes = Processes()
    environment = WineEnvironment(work, processes, log_pixels)
    failed = True
    started = time.monotonic()
    try:
        log("== Wine prefix and virtual display (%d dots per inch)" % log_pixels)
        environment.start()
        # The tab row is laid out from text widths in the fonts the Windows build draws with.
        widths = [int(w) for w in environment.run(["wine", windows_tool, "text-widths", "12", "FFT", "Settings",
                                                   "Info"]).split()]
        expect(len(widths) == 3 and all(w > 0 for w in widths), "cannot measure the tab texts")
        run_1(environment, binary, linux_tool, widths)
        run_2(environment, binary, widths)
        log("== The standalone application under Wine passed (%.0f s)" % (time.monotonic() - started))
        failed = False
    except Failure as failure:
        log("FAILED: %s" % failure)
    finally:
        processes.stop_all()
        environment.stop()
        if failed or os.environ.get("SORVANE_E2E_KEEP") == "1":
            log("working directory kept: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
