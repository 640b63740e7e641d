#!/usr/bin/env python3
"""The standalone application's window, driven as a user drives it.

The application runs on JACK's dummy backend under a virtual display of its own. The script
clicks with xdotool at places computed from the window's layout rules, takes screenshots with
ImageMagick's import, and reads the parameter values that the application saves when its close
button is clicked (with the offline tool's show-state).

  editor_e2e.py check [build directory]
      Three runs of the application with one settings file:
      1. the six tabs, the NATURAL preset, RMS, Ctrl-click to 1100 by 800 and back, a plain
         click, dragging the corner to the largest size, into the snap zone and out again,
         then the close button;
      2. the restart: size and view restored, PEAK on again, the TBD-B preset, another tab,
         Ctrl-click from 1100 by 800 to 760 by 650, close;
      3. the restart at the compact size.
      Screenshots are compared by sampled pixels and by which areas changed, never as whole
      images; the saved state is compared parameter by parameter.

  editor_e2e.py screenshots <output directory> [build directory]
      Writes PNG pictures of the window's editor area at 760 by 650, 1100 by 800 and 1400 by
      900 with each of the six tabs, while a test signal plays into the application.

Needs what scripts/install-deps.sh installs (Xvfb, xdotool, ImageMagick, jackd2, jack-tools,
sox) and a build of the targets Sorvane_Standalone and sorvane_offline.
Set SORVANE_E2E_KEEP=1 to keep the working directory (screenshots, logs, settings); it is kept
anyway when a check fails.
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

APP_NAME = "Sorvane"
SCREEN = (2560, 1600)  # room to drag the window to its largest size wherever it opens
RATE = 44100
BLOCK = 512

MIN_SIZE = (760, 650)
TOGGLE_SIZE = (1100, 800)
MAX_SIZE = (1400, 900)

TABS = ["Lissajous", "Polar Sample", "Polar Level", "FFT", "Settings", "Info"]
VIEW_PARAMETERS = ["lissajousButton", "polarSampleButton", "polarLevelButton", "spectrumButton",
                   "settingsButton", "infoButton"]
PRESETS = ["Velish", "NATURAL", "TBD-A", "TBD-B"]

# The values the preset buttons set (parameter ID: value in the parameter's own units).
PRESET_VALUES = {
    "NATURAL": {"input": 0, "cutoff": 650, "feedback_param_db": 9.5, "highshelf": 900, "boost_db": 1.5,
                "bypass": 0, "approach": 0, "enable_fc": 1, "focus": 0, "width": 0, "output": 0,
                "wetdry": 60, "block_size": 256, "overlap": 64, "peak_smoother": 0.86,
                "rms_smoother": 0.9, "limiter_release": 0.1, "Regulate": 0},
    "TBD-B": {"input": 0, "cutoff": 700, "feedback_param_db": 14, "highshelf": 950, "boost_db": 1.4,
              "bypass": 0, "approach": 1, "enable_fc": 0, "focus": 0, "width": 0, "output": 0,
              "wetdry": 60, "block_size": 256, "overlap": 64, "peak_smoother": 0.86,
              "rms_smoother": 0.9, "limiter_release": 0.1, "Regulate": 0},
}

# The text colour of a tab or button that is on: ARGB FFC315FF.
ACCENT = (0xC3, 0x15, 0xFF)

# A pixel counts as changed when one of its channels moved by more than this.
CHANGE_THRESHOLD = 24


class Failure(Exception):
    pass


def log(message):
    print(message, flush=True)


def expect(condition, message):
    if not condition:
        raise Failure(message)


# ---------------------------------------------------------------------------------------------
# Images: ImageMagick's import writes binary PPM, read here without further tools.

class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def read_ppm(path):
        with open(path, "rb") as file:
            raw = file.read()
        fields, at = [], 0
        while len(fields) < 4:
            while raw[at:at + 1].isspace():
                at += 1
            if raw[at:at + 1] == b"#":
                at = raw.index(b"\n", at)
                continue
            start = at
            while not raw[at:at + 1].isspace():
                at += 1
            fields.append(raw[start:at])
        expect(fields[0] == b"P6" and fields[3] == b"255", "%s is not an 8-bit binary PPM" % path)
        width, height = int(fields[1]), int(fields[2])
        data = raw[at + 1:at + 1 + width * height * 3]
        expect(len(data) == width * height * 3, "%s is cut short" % path)
        return Image(width, height, data)

    def crop(self, rect):
        x, y, w, h = clip(rect, self.width, self.height)
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3] for r in range(h)]
        return Image(w, h, b"".join(rows))

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def write_png(self, path):
        rows = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as file:
            file.write(b"\x89PNG\r\n\x1a\n")
            file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            file.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            file.write(chunk(b"IEND", b""))


def clip(rect, width, height):
    x, y, w, h = rect
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    return x0, y0, max(0, x1 - x0), max(0, y1 - y0)


def changed_pixels(a, b, rect=None):
    """How many pixels of rect (all of the image by default) differ between a and b."""
    expect((a.width, a.height) == (b.width, b.height), "screenshots of different sizes compared")
    x, y, w, h = clip(rect or (0, 0, a.width, a.height), a.width, a.height)
    count = 0
    for row in range(y, y + h):
        start, end = (row * a.width + x) * 3, (row * a.width + x + w) * 3
        if a.data[start:end] == b.data[start:end]:
            continue
        for at in range(start, end, 3):
            if max(abs(a.data[at] - b.data[at]), abs(a.data[at + 1] - b.data[at + 1]),
                   abs(a.data[at + 2] - b.data[at + 2])) > CHANGE_THRESHOLD:
                count += 1
    return count


def accent_pixels(image, rect):
    """How many pixels of rect have the accent colour's hue: strong red and blue, little green."""
    x, y, w, h = clip(rect, image.width, image.height)
    count = 0
    for row in range(y, y + h):
        line = image.data[(row * image.width + x) * 3:(row * image.width + x + w) * 3]
        for at in range(0, len(line), 3):
            r, g, b = line[at], line[at + 1], line[at + 2]
            if b > 150 and r > 0.55 * b and g < 0.45 * r:
                count += 1
    return count


def bright_pixels(image, rect, level=200):
    """How many pixels of rect are nearly white (text drawn in white)."""
    x, y, w, h = clip(rect, image.width, image.height)
    count = 0
    for row in range(y, y + h):
        line = image.data[(row * image.width + x) * 3:(row * image.width + x + w) * 3]
        for at in range(0, len(line), 3):
            if min(line[at], line[at + 1], line[at + 2]) >= level:
                count += 1
    return count


# ---------------------------------------------------------------------------------------------
# The window's layout: where the tabs, headers and buttons are at a given size (editor pixels).

class Layout:
    def __init__(self, width, height, text_widths):
        self.width, self.height = width, height
        self.text_widths = text_widths  # widths of "FFT", "Settings", "Info" in a plain 12-point font

    def tabs(self):
        w = self.width
        t_fft, t_settings, t_info = self.text_widths
        tab_w = int(((w - 60) // 5) * 0.6 + 4)
        x0 = (w - t_info - 3 * tab_w - t_settings - t_fft - 140) // 2
        return [(x0, 80, tab_w, 28),
                (x0 + tab_w + 10, 80, tab_w, 28),
                (x0 + 2 * (tab_w + 10), 80, tab_w, 28),
                (x0 + 3 * (tab_w + 10), 80, t_fft + 30, 28),
                (x0 + 3 * tab_w + t_fft + 70, 80, t_settings + 30, 28),
                (x0 + 3 * tab_w + t_fft + t_settings + 110, 80, t_info + 30, 28)]

    def tab_row(self):
        return (0, 78, self.width, 32)

    def header(self):
        scale = self.height / 650.0
        w = int(200 * scale)
        return ((self.width - w) // 2, 125, w, int(20 * scale))

    def shift(self):
        return (self.width - 760) // 2

    def preset_button(self, name):
        return (self.shift() + 139, 190 + 50 * PRESETS.index(name), 100, 28)

    def peak_button(self):
        return (self.shift() + 272, 190, 100, 28)

    def rms_button(self):
        return (self.shift() + 272, 240, 100, 28)

    def free_spot(self):
        """A point of the editor itself, outside every child: for Ctrl-clicks."""
        return (8, self.height // 2)

    def corner(self):
        """A point inside the editor's corner resizer (18 by 18 at the bottom right)."""
        return (self.width - 6, self.height - 6)

    def wordmark(self):
        """Where paint draws the wordmark: 7 % of its 1920 by 389 pixels, centred, 10 px from the top."""
        return (int((self.width - 0.07 * 1920) * 0.5), 10, int(0.07 * 1920), int(0.07 * 389))

    def meters(self):
        """The two meter columns with their scales and read-outs, as the compact layout has them."""
        return [(26, 178, 84, 245), (650, 178, 84, 245)]

    def top_knobs(self):
        return [(30, 56, 80, 80), (655, 56, 80, 80)]


def centre(rect):
    x, y, w, h = rect
    return (x + w // 2, y + h // 2)


# ---------------------------------------------------------------------------------------------
# Processes

class Processes:
    """The processes this script starts; stopped by their ids, newest first."""

    def __init__(self):
        self.running = []

    def start(self, arguments, log_path, env=None, pass_fds=()):
        log_file = open(log_path, "ab")
        process = subprocess.Popen(arguments, stdout=log_file, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   env=env, pass_fds=pass_fds)
        log_file.close()
        self.running.append(process)
        return process

    def stop(self, process, timeout=5.0):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self.running:
            self.running.remove(process)

    def stop_all(self):
        for process in reversed(list(self.running)):
            self.stop(process)


def wait_until(seconds, predicate, interval=0.1):
    deadline = time.monotonic() + seconds
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def tail(path, lines=20):
    try:
        with open(path, errors="replace") as file:
            return "".join(file.readlines()[-lines:])
    except OSError:
        return ""


def start_display(processes, work, screen):
    """Starts a virtual display of the given size (Xvfb, which picks a free display number) and
    gives its DISPLAY value. The server does not reset when its last client leaves (a connection
    arriving during a reset is dropped, as when the application starts again)."""
    read_end, write_end = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % screen,
                     "-nolisten", "tcp", "-noreset"], os.path.join(work, "xvfb.log"), pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        try:
            number += os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.05)
    os.close(read_end)
    expect(number.strip().isdigit(), "Xvfb did not start:\n" + tail(os.path.join(work, "xvfb.log")))
    return ":" + number.strip().decode()


def run_command(arguments, env, check=True):
    """Runs a command to its end and gives what it printed (Windows line ends made plain)."""
    result = subprocess.run(arguments, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and result.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(arguments), result.returncode, result.stderr.strip()))
    return result.stdout.replace("\r", "")


class Environment:
    """A virtual display and a JACK server of this script's own."""

    def __init__(self, work, processes):
        self.work, self.processes = work, processes
        self.env = dict(os.environ)

    def start(self):
        self.env["DISPLAY"] = start_display(self.processes, self.work, SCREEN)

        self.env["JACK_DEFAULT_SERVER"] = "sorvane-editor-e2e-%d" % os.getpid()
        self.env["JACK_NO_AUDIO_RESERVATION"] = "1"
        self.processes.start(["jackd", "-n", self.env["JACK_DEFAULT_SERVER"], "-S", "-d", "dummy", "-r", str(RATE),
                              "-p", str(BLOCK)], os.path.join(self.work, "jackd.log"), env=self.env)
        ok = subprocess.run(["jack_wait", "-w", "-t", "10"], env=self.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode == 0
        expect(ok, "the JACK server did not start:\n" + tail(os.path.join(self.work, "jackd.log")))

    def run(self, arguments, check=True):
        return run_command(arguments, self.env, check)

    def jack_ports(self):
        return self.run(["jack_lsp"], check=False).split("\n")


# ---------------------------------------------------------------------------------------------
# The application and its window

def scaled(rect_or_point, scale):
    return tuple(int(round(v * scale)) for v in rect_or_point)


class WindowedApplication:
    """One run of the standalone application, seen from outside through its X11 window: found by
    its name, measured, clicked and photographed with xdotool and ImageMagick. Points and sizes
    are editor pixels at 100 %; the window holds them times `scale` in device pixels, inside the
    frame (left, top, right, bottom, in device pixels) that the standalone draws around its
    editor, which `start` of a subclass measures."""

    scale = 1.0
    click_settle = 0.6  # seconds for a click's repaint
    shot_interval = 0.2  # seconds between the pictures that must agree
    quit_timeout = 20

    def __init__(self, environment, binary, name):
        self.environment, self.binary, self.name = environment, binary, name
        self.work = environment.work
        self.log_path = os.path.join(self.work, name + "-app.log")
        self.process = None
        self.window = None
        self.frame = None
        self.shots = 0

    # -- running

    def find_window(self):
        if self.process.poll() is not None:
            raise Failure("%s: the application exited with status %d before showing its window%s"
                          % (self.name, self.process.returncode, self.log_tail()))
        output = self.environment.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % APP_NAME], check=False)
        windows = output.split()
        return windows[0] if windows else None

    def log_tail(self):
        text = tail(self.log_path)
        return "\n---- application log:\n" + text if text else ""

    def geometry(self):
        output = self.environment.run(["xdotool", "getwindowgeometry", "--shell", self.window])
        values = dict(line.split("=", 1) for line in output.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def stable_geometry(self):
        first = self.geometry()
        time.sleep(0.3)
        return first if self.geometry() == first else None

    def measure_frame(self, editor_size, top_at_most):
        """The frame around an editor of the given size (editor pixels), measured from the window:
        equal at the sides and bottom, a title bar of at least 15 and at most top_at_most editor
        pixels at the top."""
        width, height = wait_until(10, self.stable_geometry)
        editor = scaled(editor_size, self.scale)
        side = (width - editor[0]) // 2
        top = height - editor[1] - side
        expect(width - editor[0] == 2 * side and 0 <= side <= 12 * self.scale
               and 15 * self.scale <= top <= top_at_most * self.scale,
               "%s: a window of %d by %d device pixels does not hold an editor of %d by %d (%d by %d at %d %%)"
               % (self.name, width, height, editor_size[0], editor_size[1], editor[0], editor[1],
                  round(self.scale * 100)))
        log("   %s: window %d by %d device pixels: an editor of %d by %d at %d %%, a frame of %d px at the sides"
            " and bottom and %d px at the top" % (self.name, width, height, editor_size[0], editor_size[1],
                                                 round(self.scale * 100), side, top))
        return (side, top, side, side)

    def editor_size(self):
        """The editor's size in device pixels."""
        left, top, right, bottom = self.frame
        width, height = self.geometry()
        return (width - left - right, height - top - bottom)

    def expect_size(self, size, when):
        wanted = scaled(size, self.scale)
        reached = wait_until(5, lambda: self.editor_size() == wanted and self.stable_geometry())
        actual = self.editor_size()
        expect(reached and actual == wanted, "%s: %s the editor is %d by %d device pixels, expected %d by %d"
               % (self.name, when, actual[0], actual[1], wanted[0], wanted[1]))

    def click_to_quit(self, x, y):
        """Clicks the title bar's close button at (x, y) in the window's pixels and waits for the
        application to exit, which it must do with status 0."""
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        try:
            status = self.process.wait(self.quit_timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the application did not quit within %d s of its close button"
                          % (self.name, self.quit_timeout))
        self.environment.processes.running.remove(self.process)
        expect(status == 0, "%s: the application exited with status %d%s" % (self.name, status, self.log_tail()))

    # -- input

    def xdotool(self, *arguments):
        self.environment.run(["xdotool"] + list(arguments))

    def to_window(self, point):
        left, top, _, _ = self.frame
        x, y = scaled(point, self.scale)
        return (str(x + left), str(y + top))

    def click(self, point, ctrl=False, settle=None):
        x, y = self.to_window(point)
        if ctrl:
            self.xdotool("mousemove", "--window", self.window, x, y, "keydown", "Control_L", "click", "1",
                         "keyup", "Control_L")
        else:
            self.xdotool("mousemove", "--window", self.window, x, y, "click", "1")
        time.sleep(self.click_settle if settle is None else settle)

    # -- screenshots

    def window_shot(self, label):
        """The whole window, as an Image; the PPM stays in the working directory."""
        self.shots += 1
        path = os.path.join(self.work, "%s-%02d-%s.ppm" % (self.name, self.shots, label.replace(" ", "-")))
        self.environment.run(["import", "-silent", "-window", self.window, "-depth", "8", "ppm:" + path])
        return Image.read_ppm(path)

    def screenshot(self, label, settle=True):
        """The editor area of the window, in device pixels. With settle, pictures are taken until
        two in a row are alike (at most four), so that a repaint still pending does not count."""
        left, top, right, bottom = self.frame
        previous = None
        for _ in range(4 if settle else 1):
            whole = self.window_shot(label)
            image = whole.crop((left, top, whole.width - left - right, whole.height - top - bottom))
            if previous is not None and previous.data == image.data:
                break
            previous = image
            time.sleep(self.shot_interval)
        return image


class Application(WindowedApplication):
    """One run of the standalone application on the Linux build, with JACK."""

    FRAME = None  # the frame, measured once from the first window and the same for every run

    def __init__(self, environment, binary, home, name):
        super().__init__(environment, binary, name)
        self.home = home

    def start(self, expected_size=None):
        env = dict(self.environment.env)
        env["HOME"] = self.home

        # A window that does not appear within 30 s gets one more try with a new process.
        for attempt in (1, 2):
            self.process = self.environment.processes.start([self.binary], self.log_path, env=env)
            self.window = wait_until(30, self.find_window, 0.2)
            if self.window or attempt == 2:
                break
            log("   %s: no window after 30 s, starting the application once more%s" % (self.name, self.log_tail()))
            self.environment.processes.stop(self.process)

        expect(self.window, "%s: no window named %s appeared within 30 s%s" % (self.name, APP_NAME, self.log_tail()))
        ports = wait_until(20, lambda: "%s:out_2" % APP_NAME in self.environment.jack_ports())
        expect(ports, "%s: the application did not open its JACK ports%s" % (self.name, self.log_tail()))

        if Application.FRAME is None:
            # The first window is known to hold the editor at its smallest size.
            expect(expected_size == MIN_SIZE, "the frame must be measured at 760 by 650")
            Application.FRAME = self.measure_frame(MIN_SIZE, 60)
        self.frame = Application.FRAME

        if expected_size is not None:
            self.expect_size(expected_size, "on opening")

        # Let the editor paint and its opening timer (2.8 s of repaints) run out.
        time.sleep(3.2)

    def quit(self):
        """Quits as a user does, with the close button of the window's title bar."""
        width, _ = self.geometry()
        self.click_to_quit(width - 16, 16)

    def park_pointer(self, layout):
        """Moves the pointer onto the editor's free spot, so that no button shows its hover look."""
        x, y = self.to_window(layout.free_spot())
        self.xdotool("mousemove", "--window", self.window, x, y)
        time.sleep(0.2)

    def drag_corner(self, size_now, dx, dy, steps=12):
        """Drags the editor's corner resizer by (dx, dy) pixels, in steps, as a hand would."""
        x, y = self.to_window((size_now[0] - 6, size_now[1] - 6))
        self.xdotool("mousemove", "--window", self.window, x, y, "mousedown", "1")
        time.sleep(0.2)
        done_x = done_y = 0
        for step in range(1, steps + 1):
            to_x, to_y = dx * step // steps, dy * step // steps
            self.xdotool("mousemove_relative", "--", str(to_x - done_x), str(to_y - done_y))
            done_x, done_y = to_x, to_y
            time.sleep(0.08)
        time.sleep(0.3)
        self.xdotool("mouseup", "1")
        time.sleep(0.6)


# ---------------------------------------------------------------------------------------------
# Settings file and saved state

def write_settings(home, state=None):
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    path = os.path.join(config, APP_NAME + ".settings")
    state_line = '  <VALUE name="filterState" val="%s"/>\n' % state if state else ""
    with open(path, "w") as file:
        file.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                   '  <VALUE name="audioSetup">\n'
                   '    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"\n'
                   '                 audioDeviceRate="%d.0" audioDeviceBufferSize="%d"\n'
                   '                 audioDeviceInChans="11" audioDeviceOutChans="11"/>\n'
                   '  </VALUE>\n'
                   '  <VALUE name="shouldMuteInput" val="0"/>\n%s</PROPERTIES>\n' % (RATE, BLOCK, state_line))
    return path


def saved_state(environment, tool, settings):
    """The parameter values in the state that the application saved in its settings file."""
    output = environment.run([tool, "show-state", settings])
    values = {}
    for line in output.split("\n"):
        if "=" in line:
            key, value = line.split("=", 1)
            values[key] = float(value)
    expect(values.get("params-in-state") == 38, "the saved state does not hold all 38 parameters: %s" % output)
    return values


def expect_values(state, expected, when):
    wrong = ["%s is %g, expected %g" % (key, state.get(key, float("nan")), value)
             for key, value in expected.items()
             if not abs(state.get(key, float("nan")) - value) <= 1e-3 + 1e-5 * abs(value)]
    expect(not wrong, "%s: the saved state has %s" % (when, "; ".join(wrong)))


def view_values(tab_on):
    return {parameter: (1 if index == tab_on else 0) for index, parameter in enumerate(VIEW_PARAMETERS)}


# ---------------------------------------------------------------------------------------------
# Checks on screenshots

def expect_tab_on(image, layout, index, when):
    """The tab that is on shows its text in the accent colour; the other five do not."""
    counts = [accent_pixels(image, rect) for rect in layout.tabs()]
    expect(counts[index] >= 8 and all(count == 0 for i, count in enumerate(counts) if i != index),
           "%s: the tab \"%s\" should be the one on; accent-coloured pixels per tab: %s"
           % (when, TABS[index], dict(zip(TABS, counts))))


def expect_button_on(image, on_rect, off_rect, on_name, off_name, when):
    on, off = accent_pixels(image, on_rect), accent_pixels(image, off_rect)
    expect(on >= 8 and off == 0, "%s: %s should be on and %s off; accent-coloured pixels %d and %d"
           % (when, on_name, off_name, on, off))


def expect_wordmark(image, layout, when):
    """The white wordmark shows where paint puts it, and nothing as bright lies just beside it."""
    x, y, w, h = layout.wordmark()
    inside = bright_pixels(image, (x, y, w, h))
    beside = bright_pixels(image, (x - 60, y, 50, h)) + bright_pixels(image, (x + w + 10, y, 50, h))
    expect(inside >= 100 and beside == 0, "%s: the wordmark is not at %s (%d white pixels there, %d beside it)"
           % (when, (x, y, w, h), inside, beside))


def compact_meters_like(reference, image, layout, when):
    """The meters, scales and read-outs are back at their compact places: their columns look as
    in a screenshot taken at 760 by 650 before any other size (the proportional layout at 760
    by 650 places the output scale elsewhere)."""
    for rect in layout.meters():
        changed = changed_pixels(reference, image, rect)
        expect(changed == 0, "%s: the meter column at %s differs from the compact layout's (%d pixels)"
               % (when, rect, changed))


def check_run_1(environment, tool, binary, home, widths):
    log("== Run 1: tabs, a preset, RMS, Ctrl-click, dragging the corner, close")
    settings = write_settings(home)
    app = Application(environment, binary, home, "run1")
    app.start(MIN_SIZE)
    layout = Layout(760, 650, widths)
    app.park_pointer(layout)

    opening = app.screenshot("opening")
    expect_tab_on(opening, layout, TABS.index("Polar Level"), "on opening with the default state")
    expect_wordmark(opening, layout, "at 760 by 650")
    log("   opens at 760 by 650 with the Polar Level tab on")

    # The six tabs, each clicked once.
    shots = []
    for index, tab in enumerate(TABS):
        app.click(centre(layout.tabs()[index]))
        app.park_pointer(layout)
        shot = app.screenshot("tab-" + tab)
        expect_tab_on(shot, layout, index, "after clicking \"%s\"" % tab)
        shots.append(shot)

    # One header for the three scopes, its own for the spectrum, the settings and the info panel.
    headers = [shot.crop(layout.header()).data for shot in shots]
    expect(headers[0] == headers[1] == headers[2],
           "the header differs between the three scope views, which share \"Sound Field\"")
    for index in (3, 4, 5):
        expect(headers[index] not in headers[:index],
               "after clicking \"%s\" the header area looks like that of an earlier view" % TABS[index])
    for index, shot in enumerate(shots):
        expect(bright_pixels(shot, layout.header()) >= 10, "after clicking \"%s\" no header text shows" % TABS[index])

    # Each view fills the middle area in its own way.
    middle = (110, 118, 540, 340)
    middles = [shot.crop(middle).data for shot in shots]
    for index in range(6):
        for other in range(index):
            expect(changed_pixels(shots[index], shots[other], middle) > 200,
                   "the middle area looks the same for \"%s\" and \"%s\"" % (TABS[other], TABS[index]))
    del middles

    # The settings panel shows the preset and PEAK/RMS buttons only with its tab on.
    settings_shot = shots[TABS.index("Settings")]
    for name in PRESETS:
        rect = layout.preset_button(name)
        expect(bright_pixels(settings_shot, rect) >= 10, "the settings panel shows no text on the \"%s\" button" % name)
    expect_button_on(settings_shot, layout.peak_button(), layout.rms_button(), "PEAK", "RMS", "with the settings panel open")
    lissajous_shot = shots[TABS.index("Lissajous")]
    expect(accent_pixels(lissajous_shot, layout.peak_button()) == 0,
           "the PEAK button shows while the Lissajous view is on")

    # Switching views leaves the meters, the top knobs and the title alone.
    # The info panel's right column (products) is laid out 380 px wide from x 391, so at 760 by
    # 650 a long line of it may reach into the output meters' column: that column is not
    # required to stay for the info view, only reported.
    steady = layout.meters() + layout.top_knobs() + [(0, 0, 760, 76)]
    output_meters = layout.meters()[1]
    for index in range(1, 6):
        for rect in steady:
            changed = changed_pixels(shots[0], shots[index], rect)
            if TABS[index] == "Info" and rect == output_meters:
                if changed:
                    log("   note: the info panel's text reaches into the output meters' column (%d pixels)" % changed)
                continue
            expect(changed == 0, "clicking \"%s\" changed the window at %s, outside the middle area (%d pixels)"
                   % (TABS[index], rect, changed))
    log("   each tab turns itself on, shows its header and its own middle area")

    # The NATURAL preset, from the settings panel.
    app.click(centre(layout.tabs()[TABS.index("Settings")]))
    before = app.screenshot("settings-again")
    app.click(centre(layout.preset_button("NATURAL")))
    app.park_pointer(layout)
    after = app.screenshot("preset-NATURAL")
    changed_knobs = {"Feedback": (140, 465, 100, 100), "Wet/Dry": (330, 465, 100, 100),
                     "Boost": (520, 465, 100, 100), "Cutoff": (55, 530, 80, 80), "High Shelf": (625, 530, 80, 80)}
    same_knobs = {"Focus": (245, 530, 80, 80), "Width": (435, 530, 80, 80), "Input": (30, 56, 80, 80),
                  "Output": (655, 56, 80, 80)}
    for name, rect in changed_knobs.items():
        expect(changed_pixels(before, after, rect) >= 5, "NATURAL did not change the %s knob" % name)
    for name, rect in same_knobs.items():
        expect(changed_pixels(before, after, rect) == 0, "NATURAL changed the %s knob, which it leaves at 0" % name)
    for name in PRESETS:
        expect(bright_pixels(after, layout.preset_button(name)) >= 10,
               "the settings panel closed after the NATURAL click (no \"%s\" button)" % name)
    header_after_preset = "Settings" if after.crop(layout.header()).data == headers[4] else (
        "Sound Field" if after.crop(layout.header()).data == headers[0] else "another")
    log("   NATURAL moves the five knobs it changes and leaves the others; header after it: %s"
        % header_after_preset)

    # RMS.
    app.click(centre(layout.rms_button()))
    app.park_pointer(layout)
    shot = app.screenshot("rms")
    expect_button_on(shot, layout.rms_button(), layout.peak_button(), "RMS", "PEAK", "after clicking RMS")
    log("   RMS turns on and PEAK off")

    # Ctrl-click to 1100 by 800 and back.
    app.click(layout.free_spot(), ctrl=True)
    app.expect_size(TOGGLE_SIZE, "after a Ctrl-click at 760 by 650")
    big = Layout(1100, 800, widths)
    app.park_pointer(big)
    shot = app.screenshot("ctrl-1100x800")
    expect_tab_on(shot, big, TABS.index("Settings"), "at 1100 by 800")
    expect_wordmark(shot, big, "at 1100 by 800")
    expect_button_on(shot, big.rms_button(), big.peak_button(), "RMS", "PEAK", "at 1100 by 800 (moved with the panel)")
    for name in PRESETS:
        expect(bright_pixels(shot, big.preset_button(name)) >= 10,
               "at 1100 by 800 the \"%s\" button is not where the layout puts it" % name)
    app.click(big.free_spot(), ctrl=True)
    app.expect_size(MIN_SIZE, "after a Ctrl-click at 1100 by 800")
    app.park_pointer(layout)
    shot = app.screenshot("ctrl-760x650")
    expect_tab_on(shot, layout, TABS.index("Settings"), "back at 760 by 650")
    expect_button_on(shot, layout.rms_button(), layout.peak_button(), "RMS", "PEAK", "back at 760 by 650")
    compact_meters_like(shots[0], shot, layout, "after the Ctrl-click back to 760 by 650")
    app.click(layout.free_spot())
    app.expect_size(MIN_SIZE, "after a click without Ctrl")
    log("   Ctrl-click: 760 by 650 -> 1100 by 800 -> 760 by 650; a plain click keeps the size")

    # Dragging the corner: to the largest size, into the snap zone, and to the largest again.
    app.click(centre(layout.tabs()[TABS.index("Lissajous")]))
    app.drag_corner(MIN_SIZE, 700, 320)
    app.expect_size(MAX_SIZE, "after dragging the corner far out")
    largest = Layout(1400, 900, widths)
    app.park_pointer(largest)
    shot = app.screenshot("drag-1400x900")
    expect_tab_on(shot, largest, TABS.index("Lissajous"), "at 1400 by 900")
    expect(bright_pixels(shot, largest.header()) >= 10, "at 1400 by 900 no header text where the layout puts it")
    app.drag_corner(MAX_SIZE, 763 - 1400, 651 - 900)
    app.expect_size(MIN_SIZE, "after dragging the corner to 763 by 651 (the snap zone)")
    shot = app.screenshot("drag-snap")
    expect_tab_on(shot, layout, TABS.index("Lissajous"), "after snapping to 760 by 650")
    compact_meters_like(shots[0], shot, layout, "after snapping to 760 by 650")
    expect(changed_pixels(shots[0], shot, middle) == 0,
           "after snapping to 760 by 650 the Lissajous view does not look as it did at 760 by 650 before")
    app.drag_corner(MIN_SIZE, 800, 400)
    app.expect_size(MAX_SIZE, "after dragging the corner out again")
    log("   dragging the corner: 1400 by 900 (the limit), 763 by 651 snaps to 760 by 650, 1400 by 900")

    app.quit()
    state = saved_state(environment, tool, settings)
    expect_values(state, {"windowWidth": 1100, "windowHeight": 800}, "after closing at 1400 by 900")
    expect_values(state, view_values(TABS.index("Lissajous")), "after closing with the Lissajous view")
    expect_values(state, PRESET_VALUES["NATURAL"], "after the NATURAL preset")
    log("   saved: window 1100 by 800, the Lissajous view, the 18 NATURAL values")
    return settings


def check_run_2(environment, tool, binary, home, widths, settings):
    log("== Run 2: the restart")
    app = Application(environment, binary, home, "run2")
    app.start(TOGGLE_SIZE)
    big = Layout(1100, 800, widths)
    app.park_pointer(big)
    shot = app.screenshot("opening")
    expect_tab_on(shot, big, TABS.index("Lissajous"), "on reopening")
    log("   reopens at 1100 by 800 (the largest size that is remembered) with the Lissajous tab on")

    app.click(centre(big.tabs()[TABS.index("Settings")]))
    app.park_pointer(big)
    before = app.screenshot("settings")
    expect_button_on(before, big.peak_button(), big.rms_button(), "PEAK", "RMS",
                     "after reopening (the PEAK/RMS choice is not saved)")
    app.click(centre(big.preset_button("TBD-B")))
    app.park_pointer(big)
    after = app.screenshot("preset-TBD-B")
    # Check boxes of the proportional layout at 1100 by 800: Approach and FC Enable.
    shift = big.shift()
    base = 90 - 50
    yb = 800 - 20 - base - 105
    for name, rect in {"Approach": (shift + 53, yb, 110, 30), "FC Enable": (shift + 625, yb, 110, 30)}.items():
        expect(changed_pixels(before, after, rect) >= 5, "TBD-B did not change the %s check box" % name)
    log("   PEAK is on again; TBD-B flips the Approach and FC Enable boxes")

    app.click(centre(big.tabs()[TABS.index("Polar Sample")]))
    app.click(big.free_spot(), ctrl=True)
    app.expect_size(MIN_SIZE, "after a Ctrl-click at 1100 by 800")
    app.quit()
    state = saved_state(environment, tool, settings)
    expect_values(state, {"windowWidth": 760, "windowHeight": 650}, "after closing at 760 by 650")
    expect_values(state, view_values(TABS.index("Polar Sample")), "after closing with the Polar Sample view")
    expect_values(state, PRESET_VALUES["TBD-B"], "after the TBD-B preset")
    log("   saved: window 760 by 650, the Polar Sample view, the 18 TBD-B values")


def check_run_3(environment, tool, binary, home, widths, settings):
    log("== Run 3: the restart at the compact size")
    app = Application(environment, binary, home, "run3")
    app.start(MIN_SIZE)
    layout = Layout(760, 650, widths)
    app.park_pointer(layout)
    shot = app.screenshot("opening")
    expect_tab_on(shot, layout, TABS.index("Polar Sample"), "on reopening at 760 by 650")
    app.quit()
    state = saved_state(environment, tool, settings)
    expect_values(state, {"windowWidth": 760, "windowHeight": 650}, "after the third run")
    expect_values(state, view_values(TABS.index("Polar Sample")), "after the third run")
    log("   reopens at 760 by 650 with the Polar Sample tab on; the state is unchanged")


# ---------------------------------------------------------------------------------------------
# Screenshots for the notes

def play_signal(environment, processes, seconds):
    """Plays a stereo test signal into the application: left noise, right a slow sweep."""
    work = environment.work
    signal_path = os.path.join(work, "signal.wav")
    environment.run(["sox", "-D", "-n", "-r", str(RATE), "-c", "2", "-b", "16", signal_path, "synth", str(seconds),
                     "pinknoise", "sine", "60-6000", "gain", "-12"])
    for channel in (1, 2):
        environment.run(["jack_disconnect", "system:capture_%d" % channel, "%s:in_%d" % (APP_NAME, channel)],
                        check=False)
    env = dict(environment.env)
    env["JACK_PLAY_CONNECT_TO"] = APP_NAME + ":in_%d"
    processes.start(["jack-play", "-c", "3", "-n", "feeder", "-u", signal_path], os.path.join(work, "play.log"),
                    env=env)


def take_screenshots(environment, processes, binary, home, widths, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_settings(home)
    app = Application(environment, binary, home, "pictures")
    app.start(MIN_SIZE)
    play_signal(environment, processes, 120)
    written = []
    for size in (MIN_SIZE, TOGGLE_SIZE, MAX_SIZE):
        if size == TOGGLE_SIZE:
            app.click(Layout(760, 650, widths).free_spot(), ctrl=True)
        elif size == MAX_SIZE:
            app.drag_corner(TOGGLE_SIZE, 400, 200)
        app.expect_size(size, "for the pictures")
        layout = Layout(size[0], size[1], widths)
        for index, tab in enumerate(TABS):
            app.click(centre(layout.tabs()[index]))
            app.park_pointer(layout)
            time.sleep(1.0)
            image = app.screenshot("%dx%d-%s" % (size[0], size[1], tab), settle=False)
            path = os.path.join(out_dir, "%dx%d-%d-%s.png" % (size[0], size[1], index + 1,
                                                                tab.lower().replace(" ", "-")))
            image.write_png(path)
            written.append(path)
    app.quit()
    for path in written:
        log("   " + path)
    log("== %d pictures written to %s" % (len(written), out_dir))


# ---------------------------------------------------------------------------------------------

def main(arguments):
    usage = "usage: editor_e2e.py check [build directory] | screenshots <output directory> [build directory]"
    if not arguments or arguments[0] not in ("check", "screenshots") or (
            arguments[0] == "screenshots" and len(arguments) < 2):
        print(usage, file=sys.stderr)
        return 2

    root = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    mode = arguments[0]
    out_dir = os.path.abspath(arguments[1]) if mode == "screenshots" else None
    rest = arguments[2:] if mode == "screenshots" else arguments[1:]
    build = os.path.realpath(rest[0] if rest else os.path.join(root, "build", "release"))
    binary = os.path.join(build, "source", "Sorvane_artefacts", "Release", "Standalone", APP_NAME)
    tool = os.path.join(build, "tests", "e2e", "sorvane_offline")
    for program in (binary, tool):
        if not os.access(program, os.X_OK):
            print("missing %s: build the targets Sorvane_Standalone and sorvane_offline first" % program)
            return 1
    for program in ("Xvfb", "xdotool", "import", "jackd", "jack_wait", "jack_lsp", "sox", "jack-play"):
        if shutil.which(program) is None:
            print("missing the program %s: run scripts/install-deps.sh" % program)
            return 1

    work = tempfile.mkdtemp(prefix="sorvane-editor-e2e.")
    processes = Processes()
    failed = True
    started = time.monotonic()
    try:
        environment = Environment(work, processes)
        environment.start()
        widths = [int(line) for line in environment.run([tool, "text-widths", "12", "FFT", "Settings", "Info"]).split()]
        expect(len(widths) == 3 and all(w > 0 for w in widths), "cannot measure the tab texts")
        home = os.path.join(work, "home")
        if mode == "check":
            settings = check_run_1(environment, tool, binary, home, widths)
            check_run_2(environment, tool, binary, home, widths, settings)
            check_run_3(environment, tool, binary, home, widths, settings)
            log("== Editor end-to-end test passed (%.0f s)" % (time.monotonic() - started))
        else:
            take_screenshots(environment, processes, binary, home, widths, out_dir)
        failed = False
    except Failure as failure:
        log("FAILED: %s" % failure)
    finally:
        processes.stop_all()
        if failed or os.environ.get("SORVANE_E2E_KEEP") == "1":
            log("working directory kept: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
