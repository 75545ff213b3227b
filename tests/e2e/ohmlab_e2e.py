#!/usr/bin/env python3
"""End-to-end runs of the built Ohmlab against a real X server.

    ohmlab_e2e.py SCENARIO OHMLAB --shots DIR

SCENARIO is one of: lesson, close-during-slide, display-mode. Run it under
tests/xorg/with-xorg.sh, which provides DISPLAY on an Xorg dummy server at
1280x1024 and no window manager. The program is driven only by real input
events (xdotool) and judged only by screenshots (xwd) and what the server
reports (xrandr, xdotool, xwininfo).

Every step prints one line. Screenshots of the steps go to DIR; they are
removed when the scenario passes (kept when OHMLAB_E2E_KEEP_SHOTS is set) and
kept, their paths printed, when it fails.
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from fractions import Fraction

TITLE = "Измерение сопротивления"
START_SIZE = (1280, 1024)
LAB_SIZE = (1024, 768)
CLIENT_SIZE = (992, 657)

# Places in the window's client area (x, y, width, height).
BUTTON4 = (5, 622, 120, 25)      # "Заставка"
BUTTON1 = (141, 622, 120, 25)    # "Ход работы"
BUTTON2 = (277, 622, 120, 25)    # "Эксперимент"
BUTTON3 = (413, 622, 120, 25)    # "Калькулятор"
BUTTON5 = (840, 622, 120, 25)    # "Закрыть"

# The title screen: GroupBox2 at (8, 104) in P1, P1 at (0, 0).
TITLE_BOX = (8, 104)
IMAGE1 = (TITLE_BOX[0] + 320, TITLE_BOX[1] + 18, 491, 125)   # the lettering
SHAPE1 = (TITLE_BOX[0] + 80, TITLE_BOX[1] + 8, 221, 222)     # the frame
IMAGE2 = (TITLE_BOX[0] + 82, TITLE_BOX[1] + 13, 211, 212)    # the photograph

# The procedure screen: Image3 at (16, 16) in GroupBox1, GroupBox1 at (16, 8)
# in P2, P2 at (-8, 0).
IMAGE3 = (-8 + 16 + 16, 0 + 8 + 16, 716, 478)
SHEET_VRULES = (27, 184, 366, 539, 690)
SHEET_HRULES = (352, 375, 397, 419)

# The experiment screen: P3 at (0, 0); GroupBox3 (the bench) at (8, 8) and
# GroupBox4 (the quiz) at (8, 504) in P3.
G3 = (8, 8)
G4 = (8, 504)


def in_g3(x, y, w=0, h=0):
    return (G3[0] + x, G3[1] + y, w, h)


def in_g4(x, y, w=0, h=0):
    return (G4[0] + x, G4[1] + y, w, h)


IMG_VKL = in_g3(56, 208, 65, 60)
IMG_KL = [in_g3(228 + 26 * k, 414, 16, 16) for k in range(5)]
# Middle of the switch plate's round button: plate drawn at (30, 180) on the
# bench, the bench at (8, 16) in GroupBox3, the button centred near (51, 51).
SWITCH_BUTTON = in_g3(8 + 30 + 51 - 6, 16 + 180 + 51 - 6, 12, 12)
# A clean spot of the ammeter's light grey face, away from the needle's path.
AMMETER_FACE = in_g3(8 + 35 + 100, 16 + 22, 1, 1)

EDIT1 = (890, 31, 77, 36)
EDIT2 = (890, 79, 77, 36)
EDIT3 = (890, 135, 77, 36)
BUTTON8 = (848, 190, 120, 26)    # "Проверить", resistance
LBL_PRAV_R = (672, 196, 145, 18)

ED_C_A = in_g4(280, 7, 65, 36)
ED_PRED_A = in_g4(280, 39, 65, 36)
ED_C_V = in_g4(696, 7, 73, 36)
ED_PRED_V = in_g4(696, 39, 73, 36)
BUTTON6 = in_g4(832, 38, 120, 26)   # "Проверить", quiz
BUTTON7 = in_g4(832, 70, 120, 26)   # "Сброс", quiz
LBL_PRAV = in_g4(824, 12, 129, 18)

# Needles: top edge at 72 in GroupBox3, left edge at zero + offset; the tip
# (columns 4..5 of the needle) is near-black in the needle's top rows.
NEEDLE_TOP = 72
NEEDLE_TIP_ROWS = 9
NEEDLES = {
    # name: (zero left edge, face x range in GroupBox3, unit divisor, unit)
    "ammeter": (63, (8 + 35 + 13, 8 + 35 + 184), 300, "A"),
    "voltmeter": (398, (8 + 370 + 13, 8 + 370 + 184), 15, "V"),
}
FULL_SCALE = 150

# Readings at the rest offset of each rheostat position.
POSITION_OFFSET = [150, 120, 90, 60, 30]
POSITION_READING = [("0,5", "10"), ("0,4", "8"), ("0,3", "6"), ("0,2", "4"), ("0,1", "2")]

GREEN = (0, 128, 0)
RED = (255, 0, 0)


class Failure(Exception):
    pass


T0 = time.monotonic()


def step(text):
    print(f"[{time.monotonic() - T0:6.2f}s] {text}", flush=True)


def run(args, timeout=10, check=True):
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired as exc:
        raise Failure(f"{' '.join(args)} did not finish in {timeout}s") from exc
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def wait_for(what, probe, timeout, interval=0.02):
    """Polls probe() until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


def screen_mode():
    """Current root size and the refresh rate of the active mode, from xrandr."""
    out = run(["xrandr", "--current"])
    size = None
    rate = None
    for line in out.splitlines():
        if line.startswith("Screen ") and "current" in line:
            part = line.split("current", 1)[1].split(",", 1)[0]
            w, h = part.replace(" ", "").split("x")
            size = (int(w), int(h))
        elif line.startswith("   ") and "*" in line:
            for word in line.split()[1:]:
                if "*" in word:
                    rate = float(word.rstrip("*+"))
    if size is None:
        raise Failure(f"xrandr reported no current size:\n{out}")
    return size, rate


def root_depth():
    for line in run(["xwininfo", "-root"]).splitlines():
        if line.strip().startswith("Depth:"):
            return int(line.split(":")[1])
    raise Failure("xwininfo reported no root depth")


def fmt_size(size):
    return f"{size[0]} x {size[1]}"


def decimal_text(value):
    """A reading as the lab writes it: decimal comma, no trailing zeros."""
    value = Fraction(value)
    if value.denominator == 1:
        return str(value.numerator)
    text = f"{float(value):.6f}".rstrip("0").rstrip(".")
    return text.replace(".", ",")


class Shot:
    """One screenshot of the root window, as RGB bytes."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True,
                              timeout=10, check=True).stdout
        fields = struct.unpack(">25I", data[:100])
        header_size, _, fmt, _, width, height = fields[:6]
        byte_order, bpp, bytes_per_line = fields[7], fields[11], fields[12]
        red_mask, ncolors = fields[14], fields[19]
        # After a mode change the server hands out packed 24-bit pixels in
        # lines still as long as 32-bit ones: trust the pixel size and the
        # line length each on its own.
        step_bytes = bpp // 8
        if fmt != 2 or bpp not in (24, 32) or bytes_per_line < step_bytes * width:
            raise Failure(f"unexpected xwd image (format {fmt}, {bpp} bits per pixel, "
                          f"{bytes_per_line} bytes per line of {width})")
        start = header_size + 12 * ncolors
        pixels = data[start:start + bytes_per_line * height]
        if len(pixels) != bytes_per_line * height:
            raise Failure("xwd image is cut short")
        if bytes_per_line != step_bytes * width:
            pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + step_bytes * width]
                              for y in range(height))
        # Byte positions of red, green and blue in one pixel.
        if (byte_order == 0) == (red_mask == 0xFF0000):
            r, g, b = 2, 1, 0
        else:
            r, g, b = (1, 2, 3) if step_bytes == 4 else (0, 1, 2)
        rgb = bytearray(3 * width * height)
        rgb[0::3] = pixels[r::step_bytes]
        rgb[1::3] = pixels[g::step_bytes]
        rgb[2::3] = pixels[b::step_bytes]
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def px(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def region(self, x, y, w, h):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                yield self.px(xx, yy)

    def count(self, rect, test):
        return sum(1 for p in self.region(*rect) if test(p))

    def save_png(self, path):
        row = 3 * self.width
        raw = b"".join(b"\x00" + self.rgb[y * row:(y + 1) * row] for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 1)))
            f.write(chunk(b"IEND", b""))


def near(p, colour, tol):
    return all(abs(a - b) <= tol for a, b in zip(p, colour))


def near_black(p):
    return max(p) < 48


def is_white(p):
    return min(p) >= 245


def bluish(p):
    r, g, b = p
    return b >= 120 and b > r + 50 and b > g + 15


class Lab:
    """The running program, seen from outside."""

    def __init__(self, exe, shots_dir, env):
        self.exe = exe
        self.shots_dir = shots_dir
        self.env = env
        self.proc = None
        self.window = None
        self.origin = None
        self.shot_no = 0
        self.saved = []

    # --- process and window -------------------------------------------------
    def start(self):
        step(f"start {self.exe}")
        self.proc = subprocess.Popen([self.exe], env=self.env, stdin=subprocess.DEVNULL)
        self.window = wait_for("the window titled \"" + TITLE + "\"", self._find_window, 20, 0.05)
        geometry = run(["xdotool", "getwindowgeometry", "--shell", self.window])
        values = dict(line.split("=", 1) for line in geometry.split())
        self.origin = (int(values["X"]), int(values["Y"]))
        size = (int(values["WIDTH"]), int(values["HEIGHT"]))
        step(f"window {self.window} at {self.origin[0]},{self.origin[1]} size {size[0]}x{size[1]}")
        if size != CLIENT_SIZE:
            raise Failure(f"window is {size[0]}x{size[1]}, expected {CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}")

    def _find_window(self):
        if self.proc.poll() is not None:
            raise Failure(f"the program ended before its window showed (exit {self.proc.returncode})")
        out = run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False)
        ids = out.split()
        return ids[0] if ids else None

    def window_exists(self):
        out = run(["xdotool", "search", "--name", TITLE], check=False)
        return bool(out.split())

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired as exc:
            raise Failure(f"the program did not end within {timeout}s") from exc

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)

    # --- input --------------------------------------------------------------
    def at(self, rect):
        """Screen point at the middle of a client-area rectangle."""
        x, y, w, h = rect
        return self.origin[0] + x + w // 2, self.origin[1] + y + h // 2

    def click(self, rect):
        # Press and release by hand: "click" holds the button for 100 ms.
        x, y = self.at(rect)
        run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"])

    def type_into(self, rect, text):
        self.click(rect)
        run(["xdotool", "type", "--delay", "15", text])

    def keys(self, *names):
        run(["xdotool", "key", "--delay", "15", *names])

    # --- looking ------------------------------------------------------------
    def shot(self):
        return Shot()

    def keep(self, shot, name):
        self.shot_no += 1
        path = os.path.join(self.shots_dir, f"{self.shot_no:02d}-{name}.png")
        shot.save_png(path)
        self.saved.append(path)
        return path

    def rect(self, rect):
        x, y, w, h = rect
        return self.origin[0] + x, self.origin[1] + y, max(w, 1), max(h, 1)

    def count(self, shot, rect, test):
        return shot.count(self.rect(rect), test)

    def needle(self, shot, name):
        """Offset of a needle from its zero, from the tip's near-black columns."""
        zero, (x0, x1), _, _ = NEEDLES[name]
        ox, oy = self.origin[0] + G3[0], self.origin[1] + G3[1]
        dark = []
        for x in range(x0, x1 + 1):
            rows = sum(1 for y in range(NEEDLE_TOP, NEEDLE_TOP + NEEDLE_TIP_ROWS)
                       if near_black(shot.px(ox + x, oy + y)))
            if rows >= NEEDLE_TIP_ROWS - 2:
                dark.append(x)
        if len(dark) != 2 or dark[1] != dark[0] + 1:
            return None
        return dark[0] - 4 - zero

    def needles(self, shot):
        return self.needle(shot, "ammeter"), self.needle(shot, "voltmeter")

    def switch_state(self, shot):
        """'on' when the switch's round button shows green, 'off' when dark red."""
        pixels = list(shot.region(*self.rect(SWITCH_BUTTON)))
        r = sum(p[0] for p in pixels) / len(pixels)
        g = sum(p[1] for p in pixels) / len(pixels)
        if g > r + 40:
            return "on"
        if r > g + 40:
            return "off"
        return None

    def lit_position(self, shot):
        """Which rheostat button shows lit (light green), if exactly one."""
        lit = []
        for k, target in enumerate(IMG_KL):
            x, y, w, h = target
            inner = (x + 4, y + 4, w - 8, h - 8)
            greenish = self.count(shot, inner, lambda p: p[1] > p[0] + 25 and p[1] > p[2] + 25)
            if greenish >= (w - 8) * (h - 8) * 3 // 4:
                lit.append(k)
        return lit[0] if len(lit) == 1 else None

    def verdict(self, shot, rect):
        green = self.count(shot, rect, lambda p: near(p, GREEN, 24))
        red = self.count(shot, rect, lambda p: near(p, RED, 24))
        return green, red

    def bench_showing(self, shot):
        return near(shot.px(*self.rect(AMMETER_FACE)[:2]), (238, 238, 238), 12)

    def title_showing(self, shot):
        return self.count(shot, IMAGE1, bluish) > 2000

    def wait_shot(self, what, test, timeout=10):
        """Polls screenshots until test(shot) holds; returns that shot."""
        found = []

        def probe():
            s = self.shot()
            if test(s):
                found.append(s)
                return True
            found[:] = [s]
            return False

        try:
            wait_for(what, probe, timeout, 0.02)
        except Failure:
            if found:
                self.keep(found[-1], "timeout")
            raise
        return found[-1]

    def wait_rest(self, what, test, timeout=10):
        """Polls until two screenshots in a row show the same needle offsets
        and test(shot, offsets) holds; returns (shot, offsets)."""
        last = [None, None]

        def probe():
            s = self.shot()
            offsets = self.needles(s)
            previous = last[1]
            last[0], last[1] = s, offsets
            if None in offsets or offsets != previous:
                return False
            return (s, offsets) if test(s, offsets) else False

        try:
            return wait_for(what, probe, timeout, 0.02)
        except Failure as exc:
            if last[0] is not None:
                self.keep(last[0], "timeout")
            raise Failure(f"{exc} (last needle offsets seen: {last[1]})") from exc


def reading(name, offset):
    _, _, divisor, _ = NEEDLES[name]
    return decimal_text(Fraction(offset, divisor))


# --- scenarios ---------------------------------------------------------------

def expect_mode(size, when):
    now, rate = screen_mode()
    step(f"xrandr {when}: {fmt_size(now)}" + (f" at {rate:.2f} Hz" if rate else ""))
    if now != size:
        raise Failure(f"xrandr {when} reports {fmt_size(now)}, expected {fmt_size(size)}")
    return rate


def wait_mode(size, when, timeout=5):
    wait_for(f"xrandr to report {fmt_size(size)} {when}",
             lambda: screen_mode()[0] == size, timeout, 0.05)
    return expect_mode(size, when)


def check_title(lab, shot, when):
    blue = lab.count(shot, IMAGE1, bluish)
    if blue < 2000:
        raise Failure(f"{when}: only {blue} blue pixels in the title lettering's area")
    # The photograph is round: its corners show white, its middle the dark
    # photograph; the frame's outline shows round it.
    x, y, w, h = IMAGE2
    corners = [(x + 2, y + 2), (x + w - 3, y + 2), (x + 2, y + h - 3), (x + w - 3, y + h - 3)]
    for cx, cy in corners:
        p = shot.px(*lab.rect((cx, cy, 1, 1))[:2])
        if not is_white(p):
            raise Failure(f"{when}: photograph corner ({cx},{cy}) is {p}, not white")
    disc = lab.count(shot, (x + w // 2 - 40, y + h // 2 - 40, 80, 80), lambda p: max(p) < 90)
    if disc < 2000:
        raise Failure(f"{when}: the photograph's middle is not dark ({disc} dark pixels of 6400)")
    sx, sy, sw, sh = SHAPE1
    frame = [shot.px(*lab.rect((sx, sy + sh // 2, 1, 1))[:2]),
             shot.px(*lab.rect((sx + sw - 1, sy + sh // 2, 1, 1))[:2]),
             shot.px(*lab.rect((sx + sw // 2, sy, 1, 1))[:2]),
             shot.px(*lab.rect((sx + sw // 2, sy + sh - 1, 1, 1))[:2])]
    if any(is_white(p) for p in frame):
        raise Failure(f"{when}: the photograph's frame is missing (outline pixels {frame})")
    inside = shot.px(*lab.rect((sx + 1, sy + sh // 2, 1, 1))[:2])
    if not is_white(inside):
        raise Failure(f"{when}: the frame's fill beside the photograph is {inside}, not white")
    step(f"{when}: title lettering ({blue} blue pixels), round photograph in its frame")


def check_sheet(lab, shot):
    x, y, w, h = IMAGE3
    ink = lab.count(shot, IMAGE3, lambda p: max(p) < 40)
    if ink < 5000:
        raise Failure(f"procedure sheet: only {ink} near-black pixels in the sheet area")
    top, bottom = SHEET_HRULES[0], SHEET_HRULES[-1]
    left, right = SHEET_VRULES[0], SHEET_VRULES[-1]
    for ry in SHEET_HRULES:
        dark = lab.count(shot, (x + left, y + ry, right - left + 1, 1), lambda p: max(p) < 100)
        if dark < (right - left) * 9 // 10:
            raise Failure(f"procedure sheet: table rule at row {ry} has {dark} dark pixels "
                          f"of {right - left + 1}")
    for rx in SHEET_VRULES:
        dark = lab.count(shot, (x + rx, y + top, 1, bottom - top + 1), lambda p: max(p) < 100)
        if dark < (bottom - top) * 9 // 10:
            raise Failure(f"procedure sheet: table rule at column {rx} has {dark} dark pixels "
                          f"of {bottom - top + 1}")
    step(f"procedure sheet: {ink} ink pixels, table rules at rows {SHEET_HRULES} "
         f"and columns {SHEET_VRULES}")


def empty_field(lab, shot, rect):
    """An answer field shows no text: no near-black pixels inside its frame."""
    x, y, w, h = rect
    return lab.count(shot, (x + 4, y + 4, w - 8, h - 8), near_black) == 0


def expect_verdict(lab, rect, colour, what):
    want = "green" if colour == GREEN else "red"

    def test(s):
        green, red = lab.verdict(s, rect)
        return (green >= 20 and red == 0) if colour == GREEN else (red >= 20 and green == 0)

    shot = lab.wait_shot(f"{what} to show {want}", test, 5)
    green, red = lab.verdict(shot, rect)
    lab.keep(shot, f"verdict-{want}")
    step(f"{what}: {want} ({green} green, {red} red pixels)")


def scenario_lesson(lab, tmp):
    calc_log = os.path.join(tmp, "xcalc.log")
    bin_dir = os.path.join(tmp, "bin")
    os.mkdir(bin_dir)
    # Named like the calculator the lab looks for first, so a real one
    # installed on the machine cannot be chosen before it.
    stand_in = os.path.join(bin_dir, "gnome-calculator")
    with open(stand_in, "w") as f:
        f.write(f"#!/bin/sh\necho \"xcalc $*\" >> '{calc_log}'\n")
    os.chmod(stand_in, 0o755)
    lab.env["PATH"] = bin_dir + os.pathsep + lab.env.get("PATH", "/usr/bin:/bin")

    expect_mode(START_SIZE, "before start")
    lab.start()
    shot = lab.wait_shot("the title screen", lab.title_showing)
    lab.keep(shot, "title")
    check_title(lab, shot, "title screen at start")
    expect_mode(LAB_SIZE, "while running")

    step("click \"Эксперимент\"")
    lab.click(BUTTON2)
    shot = lab.wait_shot("the bench", lab.bench_showing)
    shot, offsets = lab.wait_rest("needles at zero", lambda s, o: o == (0, 0))
    lab.keep(shot, "experiment")
    step(f"experiment screen: needles at offsets {offsets}, switch {lab.switch_state(shot)}")

    for k in range(5):
        step(f"position {k}: click Img_kl{k}")
        lab.click(IMG_KL[k])
        shot, offsets = lab.wait_rest(
            f"position {k} lit, switch open, needles at zero",
            lambda s, o: o == (0, 0) and lab.lit_position(s) == k and lab.switch_state(s) == "off")
        if not (empty_field(lab, shot, EDIT1) and empty_field(lab, shot, EDIT2)
                and empty_field(lab, shot, EDIT3)) or any(lab.verdict(shot, LBL_PRAV_R)):
            lab.keep(shot, f"position{k}-not-cleared")
            raise Failure(f"position {k}: the answers of the last measurement are still shown")

        step(f"position {k}: click the switch")
        lab.click(IMG_VKL)
        shot, offsets = lab.wait_rest(
            f"needles at rest with the switch closed at position {k}",
            lambda s, o: lab.switch_state(s) == "on")
        lab.keep(shot, f"position{k}-measured")
        current, voltage = reading("ammeter", offsets[0]), reading("voltmeter", offsets[1])
        step(f"position {k}: needle offsets {offsets}: {current} A, {voltage} V")
        want = POSITION_READING[k]
        if offsets != (POSITION_OFFSET[k], POSITION_OFFSET[k]) or (current, voltage) != want:
            raise Failure(f"position {k}: the instruments read {current} A and {voltage} V "
                          f"(offsets {offsets}), expected {want[0]} A and {want[1]} V")

        # Position 3 types its current with a full stop, which the entry
        # filter turns into the comma the check expects.
        typed = current.replace(",", ".") if k == 3 else current
        step(f"position {k}: type {typed!r}, {voltage!r}, '20' and press \"Проверить\"")
        lab.type_into(EDIT1, typed)
        lab.type_into(EDIT2, voltage)
        lab.type_into(EDIT3, "20")
        lab.click(BUTTON8)
        expect_verdict(lab, LBL_PRAV_R, GREEN, f"position {k}: resistance 20")

        if k == 2:
            step("position 2: resistance 21 instead, \"Проверить\"")
            lab.click(EDIT3)
            lab.keys("End", "BackSpace", "BackSpace")
            run(["xdotool", "type", "--delay", "15", "21"])
            lab.click(BUTTON8)
            expect_verdict(lab, LBL_PRAV_R, RED, "position 2: resistance 21")

    step("quiz: type '0,02', '0,5', '0,4', '10' and press \"Проверить\"")
    for rect, text in ((ED_C_A, "0,02"), (ED_PRED_A, "0,5"), (ED_C_V, "0,4"), (ED_PRED_V, "10")):
        lab.type_into(rect, text)
    lab.click(BUTTON6)
    expect_verdict(lab, LBL_PRAV, GREEN, "quiz with commas")

    step("quiz: \"Сброс\", then type '0.02', '0.5', '0.4', '10' with full stops")
    lab.click(BUTTON7)
    shot = lab.wait_shot("the quiz to be cleared",
                         lambda s: lab.verdict(s, LBL_PRAV) == (0, 0)
                         and all(empty_field(lab, s, r) for r in (ED_C_A, ED_PRED_A, ED_C_V, ED_PRED_V)))
    for rect, text in ((ED_C_A, "0.02"), (ED_PRED_A, "0.5"), (ED_C_V, "0.4"), (ED_PRED_V, "10")):
        lab.type_into(rect, text)
    lab.click(BUTTON6)
    expect_verdict(lab, LBL_PRAV, GREEN, "quiz with full stops")

    step("quiz: voltmeter range 1 instead of 10, \"Проверить\"")
    lab.click(ED_PRED_V)
    lab.keys("End", "BackSpace")
    lab.click(BUTTON6)
    expect_verdict(lab, LBL_PRAV, RED, "quiz with a wrong range")

    step("click \"Ход работы\"")
    lab.click(BUTTON1)
    shot = lab.wait_shot("the procedure sheet",
                         lambda s: not lab.bench_showing(s) and lab.count(s, IMAGE3, near_black) > 5000)
    lab.keep(shot, "procedure")
    check_sheet(lab, shot)

    step("click \"Заставка\"")
    lab.click(BUTTON4)
    shot = lab.wait_shot("the title screen again", lab.title_showing)
    lab.keep(shot, "title-again")
    check_title(lab, shot, "title screen again")

    def calc_lines():
        try:
            with open(calc_log) as f:
                return len(f.read().splitlines())
        except FileNotFoundError:
            return 0

    for press in (1, 2):
        step(f"click \"Калькулятор\" (press {press})")
        lab.click(BUTTON3)
        try:
            wait_for(f"the stand-in calculator to be started {press} time(s)",
                     lambda: calc_lines() >= press, 5, 0.05)
        except Failure as exc:
            raise Failure(f"{exc}; {stand_in} is first on PATH, but the program may prefer "
                          "another calculator found later on PATH") from exc
    step(f"calculator started {calc_lines()} times")

    step("click \"Закрыть\"")
    lab.click(BUTTON5)
    started = time.monotonic()
    status = lab.wait_exit(10)
    step(f"program ended after {time.monotonic() - started:.2f}s with status {status}")
    if status != 0:
        raise Failure(f"the program ended with status {status}")
    wait_mode(START_SIZE, "after the program ended")


def catch_mid_sweep(lab, attempts=6):
    """Clicks the switch until a screenshot shows a needle on its way: off
    zero and short of full scale (position 0's rest offsets are 0 and 150).
    A slide lasts about 0.4 s; on a loaded machine it may end between two
    screenshots, and the next click then slides the needles the other way.
    Returns the shot, the offsets it shows and when the click went out."""
    for attempt in range(1, attempts + 1):
        up = attempt % 2 == 1
        step(f"click the switch (needles slide {'up' if up else 'down'})")
        lab.click(IMG_VKL)
        clicked = time.monotonic()
        rest = ((FULL_SCALE, FULL_SCALE), "on") if up else ((0, 0), "off")
        while True:
            s = lab.shot()
            offsets = lab.needles(s)
            if any(o is not None and 0 < o < FULL_SCALE for o in offsets):
                return s, offsets, clicked
            if (offsets, lab.switch_state(s)) == rest:
                step("the slide ended between two screenshots")
                break
            if time.monotonic() - clicked > 5:
                lab.keep(s, "timeout")
                raise Failure(f"the needles neither moved nor came to rest (last seen: {offsets})")
    raise Failure(f"no screenshot caught a needle on its way in {attempts} slides")


def scenario_close_during_slide(lab, tmp):
    # Seen moving: the close goes out once a screenshot shows a needle on its
    # way. Chained: one xdotool run clicks the switch and then, 30 ms later,
    # "Закрыть"; the window's queue holds both clicks in order, so the close
    # comes right behind the switch's click, usually inside the slide's first
    # pauses (not checked: nothing can see the slide between the two).
    for variant in ("SIGTERM", "Закрыть", "Закрыть 30 ms after the switch"):
        step(f"--- close by {variant} while the needles slide")
        expect_mode(START_SIZE, "before start")
        lab.start()
        lab.wait_shot("the title screen", lab.title_showing)
        expect_mode(LAB_SIZE, "while running")
        lab.click(BUTTON2)
        lab.wait_shot("the bench", lab.bench_showing)
        lab.wait_rest("needles at zero", lambda s, o: o == (0, 0))

        # Position 0 is chosen at start: a full sweep of both needles.
        if variant.startswith("Закрыть 30"):
            sx, sy = lab.at(IMG_VKL)
            cx, cy = lab.at(BUTTON5)
            step("click the switch and, 30 ms later, \"Закрыть\" (one xdotool run)")
            run(["xdotool", "mousemove", str(sx), str(sy), "mousedown", "1", "mouseup", "1",
                 "sleep", "0.03", "mousemove", str(cx), str(cy), "mousedown", "1", "mouseup", "1"])
            closed = time.monotonic()
        else:
            shot, offsets, clicked = catch_mid_sweep(lab)
            if variant == "SIGTERM":
                lab.proc.send_signal(signal.SIGTERM)
            else:
                lab.click(BUTTON5)
            closed = time.monotonic()
            step(f"{variant} sent {1000 * (closed - clicked):.0f} ms after the click, "
                 f"needles at offsets {offsets} and still moving")
            lab.keep(shot, "sliding")
        status = lab.wait_exit(2)
        took = time.monotonic() - closed
        step(f"program ended {took:.2f}s after the close, status {status}")
        if status != 0:
            raise Failure(f"the program ended with status {status}")
        wait_mode(START_SIZE, "after the program ended")
        if lab.window_exists():
            raise Failure("the window is still there after the program ended")


def scenario_display_mode(lab, tmp):
    for variant in ("Закрыть", "SIGTERM"):
        step(f"--- end by {variant}")
        start_rate = expect_mode(START_SIZE, "before start")
        depth = root_depth()
        lab.start()
        rate = expect_mode(LAB_SIZE, "while running")
        if start_rate and rate and abs(rate - 60.0) > 1.0:
            raise Failure(f"the lab runs at {rate:.2f} Hz; the display should keep its rate near "
                          f"{start_rate:.2f} Hz (1024x768 exists at 60 Hz)")
        if root_depth() != depth:
            raise Failure(f"the colour depth changed from {depth} to {root_depth()}")
        shot = lab.wait_shot("the title screen", lab.title_showing)
        # Without a window manager there is no frame: the 992 x 657 client is
        # what is centred on the new screen.
        centred = ((LAB_SIZE[0] - CLIENT_SIZE[0]) // 2, (LAB_SIZE[1] - CLIENT_SIZE[1]) // 2)
        if lab.origin != centred:
            raise Failure(f"the window stands at {lab.origin}, not centred on the "
                          f"{fmt_size(LAB_SIZE)} screen at {centred}")
        if shot.width != LAB_SIZE[0] or shot.height != LAB_SIZE[1]:
            raise Failure(f"the root window is {shot.width}x{shot.height} while the lab runs")
        if variant == "Закрыть":
            lab.click(BUTTON5)
        else:
            lab.proc.send_signal(signal.SIGTERM)
        status = lab.wait_exit(5)
        step(f"program ended with status {status}")
        if status != 0:
            raise Failure(f"the program ended with status {status}")
        wait_mode(START_SIZE, "after the program ended")
        if root_depth() != depth:
            raise Failure(f"the colour depth is {root_depth()} after the run, was {depth}")


SCENARIOS = {
    "lesson": scenario_lesson,
    "close-during-slide": scenario_close_during_slide,
    "display-mode": scenario_display_mode,
}


def scenario_args(doc, choices):
    """SCENARIO OHMLAB --shots DIR, as every scenario driver takes them."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("scenario", choices=sorted(choices))
    parser.add_argument("ohmlab")
    parser.add_argument("--shots", required=True, help="directory for the screenshots")
    return parser.parse_args()


def lab_env(tmp, drop=()):
    """The environment a lab runs in: a private runtime directory under tmp,
    Qt's X11 platform, and none of the variables named in drop."""
    env = dict(os.environ)
    runtime = os.path.join(tmp, "runtime")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    env["QT_QPA_PLATFORM"] = "xcb"
    for name in drop:
        env.pop(name, None)
    return env


X_TOOLS = ("xdotool", "xwd", "xrandr", "xwininfo")


def drive(name, shots, scenario, tools=X_TOOLS, prefix="ohmlab-e2e.", drop=()):
    """Runs scenario(env, tmp, labs) on the X display and returns the exit
    status: 77 (skipped) without a display or one of tools, 1 when it fails,
    else what it returns (None for 0).

    The scenario gets an environment from lab_env, a scratch directory and a
    list to which it adds every Lab (anything with kill()) it starts; those
    are killed at the end, whatever happened. A failure, or any other
    exception of the driver itself, keeps a screenshot of the whole screen
    and lists the screenshots left in shots; a pass removes them unless
    OHMLAB_E2E_KEEP_SHOTS is set."""
    if not os.environ.get("DISPLAY"):
        print("SKIP: no DISPLAY; run under tests/xorg/with-xorg.sh", file=sys.stderr)
        return 77
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", file=sys.stderr)
            return 77

    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    tmp = tempfile.mkdtemp(prefix=prefix)
    labs = []
    failed = None
    status = 0
    try:
        status = scenario(lab_env(tmp, drop), tmp, labs) or 0
    except Failure as exc:
        failed = str(exc)
    except Exception as exc:  # a fault of the driver itself: report it the same way
        traceback.print_exc()
        failed = f"{type(exc).__name__}: {exc}"
    finally:
        if failed is not None:
            try:
                Shot().save_png(os.path.join(shots, "at-failure.png"))
            except Exception:
                pass
        for lab in labs:
            lab.kill()
        shutil.rmtree(tmp, ignore_errors=True)

    if failed is not None:
        step(f"FAILED: {failed}")
        print("screenshots kept:", flush=True)
        for path in sorted(os.listdir(shots)) if os.path.isdir(shots) else ():
            print(f"  {os.path.join(shots, path)}", flush=True)
        return 1
    if status != 0:
        return status
    if os.environ.get("OHMLAB_E2E_KEEP_SHOTS"):
        print(f"screenshots kept in {shots}", flush=True)
    else:
        shutil.rmtree(shots, ignore_errors=True)
        try:
            os.rmdir(os.path.dirname(os.path.abspath(shots)))  # only when empty
        except OSError:
            pass
    step(f"{name}: passed")
    return 0


def main():
    args = scenario_args(__doc__, SCENARIOS)

    def scenario(env, tmp, labs):
        lab = Lab(os.path.abspath(args.ohmlab), args.shots, env)
        labs.append(lab)
        SCENARIOS[args.scenario](lab, tmp)

    return drive(args.scenario, args.shots, scenario)


if __name__ == "__main__":
    sys.exit(main())
