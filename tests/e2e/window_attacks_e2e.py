#!/usr/bin/env python3
"""The window against what other clients of the display, the environment,
the command line and a pupil's paste can hand it.

    window_attacks_e2e.py SCENARIO OHMLAB --ping WM_PING --shots DIR

Run under tests/xorg/with-xorg.sh (1280 x 1024 unless said). Scenarios:

  hostile-extents    a client claims _NET_FRAME_EXTENTS support and writes
                     2147483647 x 4, 65535 x 4 or 3000,0,0,0 on the lab's
                     window, with no window manager and under openbox: the
                     client stays centred and whole on the screen; with no
                     frame at all the client area is centred too
  small-xft-dpi      Xft.dpi 9.6: the window at the layout's own size, said on
                     stderr
  screen-factors     QT_SCREEN_SCALE_FACTORS=2 on the 1024 x 768 screen: the
                     same, said on stderr
  paste-50mb         50 MB pasted into the current: the lab answers every
                     _NET_WM_PING within a second meanwhile, and the error box
                     quotes what the field kept
  right-to-left      U+202E pasted before 0,5x: the error box reads exactly as
                     for a pasted x5,0, its message the right way round
  options            an unknown option, a value where none is taken, an
                     argument after --: status 2, a message naming it in the
                     user's language, the display untouched; the toolkit's own
                     options and a lone -- still start the lab
  keep-display-1920  --keep-display on 1920 x 1080: the window drawn at 1.5,
                     centred, the display kept
  box-under-openbox  the error box under openbox: a dialog transient for the
                     lab's window, asking for no minimise or maximise button;
                     minimised from openbox all the same, it comes back with
                     the lab's window
"""

import argparse
import os
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
import odd_input_e2e as odd  # noqa: E402
import start_end_e2e as start_end  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for, expect_mode, wait_mode  # noqa: E402

START_SIZE = e2e.START_SIZE
LAB_SIZE = e2e.LAB_SIZE
CLIENT = e2e.CLIENT_SIZE
# The 992 x 657 client centred on 1024 x 768.
CENTRED = ((LAB_SIZE[0] - CLIENT[0]) // 2, (LAB_SIZE[1] - CLIENT[1]) // 2)
SETTLE = 4.0  # seconds the lab may still place its window after it shows; not a measure of speed


def client_rect(window):
    return start_end.client_rect(window)


def expect_client_at(window, where, size=CLIENT, screen=LAB_SIZE, what="the client"):
    x, y, w, h = client_rect(window)
    step(f"{what} at {x},{y}, {w} x {h}")
    if (w, h) != size:
        raise Failure(f"{what} is {w} x {h}, expected {e2e.fmt_size(size)}")
    if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1]:
        raise Failure(f"{what} ({x},{y} {w} x {h}) does not lie on the {e2e.fmt_size(screen)} screen")
    if any(abs(a - b) > 1 for a, b in zip((x, y), where)):
        raise Failure(f"{what} stands at {x},{y}, expected {where[0]},{where[1]}")


def hold_still(window, where, what):
    """The client stays where it should for as long as the lab could still
    move it; any other place on the way is a fault."""
    deadline = time.monotonic() + SETTLE
    while time.monotonic() < deadline:
        x, y, w, h = client_rect(window)
        if any(abs(a - b) > 1 for a, b in zip((x, y), where)):
            raise Failure(f"{what}: the client went to {x},{y} ({w} x {h}), expected {where[0]},{where[1]}")
        time.sleep(0.05)
    expect_client_at(window, where, what=what)


EXTENTS = {
    "2147483647 four times": [2147483647] * 4,
    "65535 four times": [65535] * 4,
    "3000,0,0,0": [3000, 0, 0, 0],
}


def scenario_hostile_extents(exe, env, tmp, shots, labs, ping):
    step("--- no frame at all, no window manager")
    lab = odd.Lab(exe, shots, env, tmp)
    labs.append(lab)
    lab.start()
    hold_still(lab.window, CENTRED, "no window manager")
    lab.end_by_sigterm()

    # The toolkit takes frame extents where the root says they are supported.
    run(["xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", "_NET_FRAME_EXTENTS"])
    try:
        for row, values in EXTENTS.items():
            step(f"--- {row}, no window manager")
            lab = odd.Lab(exe, shots, env, tmp)
            labs.append(lab)
            lab.start()
            run(["xprop", "-id", lab.window, "-f", "_NET_FRAME_EXTENTS", "32c", "-set", "_NET_FRAME_EXTENTS",
                 ",".join(str(v) for v in values)])
            hold_still(lab.window, CENTRED, row)
            lab.wait_shot("the title screen drawn", lab.title_showing)
            lab.end_by_sigterm()
    finally:
        odd.remove_root("_NET_SUPPORTED")

    openbox = start_end.Openbox(tmp)
    labs.append(openbox)
    try:
        for row in ("3000,0,0,0", "2147483647 four times"):
            step(f"--- {row}, under openbox")
            lab = odd.Lab(exe, shots, env, tmp)
            labs.append(lab)
            lab.start()
            run(["xprop", "-id", lab.window, "-f", "_NET_FRAME_EXTENTS", "32c", "-set", "_NET_FRAME_EXTENTS",
                 ",".join(str(v) for v in EXTENTS[row])])
            # Centred by openbox's own frame where that came first (the client
            # below its 18-row title), else by the client alone; whole and
            # still either way.
            time.sleep(SETTLE)
            x, y, w, h = client_rect(lab.window)
            framed = (CENTRED[0], (LAB_SIZE[1] - (CLIENT[1] + 19)) // 2 + 18)
            if (x, y) not in (CENTRED, framed):
                raise Failure(f"{row} under openbox: the client stands at {x},{y}, expected {CENTRED} or {framed}")
            hold_still(lab.window, (x, y), f"{row} under openbox")
            lab.end_by_sigterm()
    finally:
        openbox.kill()


def expect_one_note(lab, naming):
    lines = lab.stderr_lines()
    if len(lines) != 1 or naming not in lines[0]:
        raise Failure(f"expected one line naming {naming} on stderr, got {lines}")
    step(f"stderr: {lines[0]}")


def scenario_small_xft_dpi(exe, env, tmp, shots, labs, ping):
    subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 9.6\n", text=True, check=True, timeout=10)
    try:
        lab = odd.Lab(exe, shots, env, tmp)  # the layout's 992 x 657, not 103 x 68
        labs.append(lab)
        lab.start()
        expect_client_at(lab.window, CENTRED)
        lab.wait_shot("the title screen drawn", lab.title_showing)
        expect_mode(LAB_SIZE, "while running")
        lab.end_by_sigterm()
        expect_one_note(lab, "Xft.dpi")
    finally:
        subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 96\n", text=True, timeout=10)


def scenario_screen_factors(exe, env, tmp, shots, labs, ping):
    lab = odd.Lab(exe, shots, env, tmp)  # the layout's 992 x 657, not 1984 x 1314
    labs.append(lab)
    lab.start(dict(env, QT_SCREEN_SCALE_FACTORS="2"))
    expect_client_at(lab.window, CENTRED)
    lab.wait_shot("the title screen drawn", lab.title_showing)
    lab.end_by_sigterm()
    expect_one_note(lab, "QT_SCREEN_SCALE_FACTORS=2")


class Clipboard:
    """xclip serving one paste of a text; ended by its pid at the end."""

    def __init__(self, text):
        self.proc = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-loops", "1"],
                                     stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(text.encode("utf-8"))
        self.proc.stdin.close()

    def wait(self, timeout):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired as exc:
            raise Failure(f"the lab did not take the clipboard's text within {timeout} s") from exc

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)


class Pinger:
    """wm_ping on the lab's window until stop()."""

    def __init__(self, tool, window):
        self.proc = subprocess.Popen([tool, window], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def stop(self):
        self.proc.stdin.close()
        out = self.proc.stdout.read()
        return self.proc.wait(30), out.strip()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)


def paste(lab, labs, text):
    clip = Clipboard(text)
    labs.append(clip)
    lab.click(e2e.EDIT1)
    lab.keys("ctrl+a", "ctrl+v")
    clip.wait(60)


def box_window():
    ids = run(["xdotool", "search", "--onlyvisible", "--name", "^Ohmlab$"], check=False).split()
    return ids[0] if ids else None


def on_the_bench(exe, env, tmp, shots, labs):
    """A lab started on its experiment screen, 10 typed as the voltage."""
    lab = odd.Lab(exe, shots, env, tmp)
    labs.append(lab)
    lab.start()
    lab.click(e2e.BUTTON2)
    lab.wait_shot("the bench", lab.bench_showing)
    lab.type_into(e2e.EDIT2, "10")
    return lab


def scenario_paste_50mb(exe, env, tmp, shots, labs, ping):
    lab = on_the_bench(exe, env, tmp, shots, labs)
    size = 50 * 1000 * 1000
    text = ("0,5 В " * (size // 6 + 1))[:size]
    pinger = Pinger(ping, lab.window)
    labs.append(pinger)
    paste(lab, labs, text)
    step("50 MB pasted into the current's field; \"Проверить\"")
    lab.click(e2e.BUTTON8)
    box = wait_for("the error box", box_window, 60, 0.02)
    status, said = pinger.stop()
    step(f"wm_ping: {said}")
    if status != 0:
        raise Failure(f"the lab left a ping unanswered for over a second during the paste: {said}")
    lab.keep(lab.shot(), "box-50MB")
    step(f"the error box {box} shows; SIGTERM")
    lab.end_by_sigterm(10)


def box_contents(box):
    """The box's own pixels (xwd of the window): its size and its raw rows."""
    data = subprocess.run(["xwd", "-id", box, "-silent"], capture_output=True, timeout=10, check=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height, bpp, ncolors = fields[0], fields[4], fields[5], fields[11], fields[19]
    pixels = data[header_size + 12 * ncolors:]
    if bpp != 32 or len(pixels) < 4 * width * height:
        raise Failure(f"unexpected xwd image of the box ({bpp} bits per pixel)")
    return width, height, pixels[:4 * width * height]


def box_shot(exe, env, tmp, shots, labs, text):
    """The error box for `text` pasted into the current of a lab of its own."""
    lab = on_the_bench(exe, env, tmp, shots, labs)
    paste(lab, labs, text)
    lab.click(e2e.BUTTON8)
    box = wait_for("the error box", box_window, 20, 0.02)
    # Drawn once it is mostly light with some text on it, and stays the same
    # from one look to the next.
    last = []

    def settled():
        width, height, pixels = box_contents(box)
        light = sum(1 for i in range(0, len(pixels), 4) if pixels[i] >= 200)
        if light < width * height // 2 or light == width * height:
            last.clear()
            return None
        if last and last[-1] == (width, height, pixels):
            return last[-1]
        last[:] = [(width, height, pixels)]
        return None

    contents = wait_for("the error box drawn", settled, 10, 0.05)
    lab.keep(lab.shot(), "box")
    lab.end_by_sigterm()
    return contents


def scenario_right_to_left(exe, env, tmp, shots, labs, ping):
    # 0,5x is no number; turned round it shows as x5,0, which is none either.
    step("--- U+202E before 0,5x")
    turned = box_shot(exe, env, tmp, shots, labs, "\u202e0,5x")
    step("--- x5,0, as the override shows 0,5x within the quote")
    plain = box_shot(exe, env, tmp, shots, labs, "x5,0")
    step("--- 0,5x, to show the comparison tells the two apart")
    other = box_shot(exe, env, tmp, shots, labs, "0,5x")
    if turned[:2] != plain[:2]:
        raise Failure(f"the boxes differ in size: {turned[:2]} against {plain[:2]}")
    if turned != plain:
        raise Failure("the box for U+202E 0,5x does not read as the box for x5,0: the override reached the message")
    if other == plain:
        raise Failure("the boxes for 0,5x and x5,0 look the same: the comparison proves nothing")
    step("the message reads the right way round; only the quote is turned")


def scenario_options(exe, env, tmp, shots, labs, ping):
    russian = dict(env, LC_ALL="ru_RU.UTF-8")
    english = dict(env, LC_ALL="", LC_MESSAGES="", LANG="en_GB.UTF-8")
    refused = [
        (["--keep-dispaly"], russian, "неизвестный параметр «--keep-dispaly»"),
        (["--keep-dispaly"], english, "unknown option '--keep-dispaly'"),
        (["--", "--help"], russian, "лишний аргумент «--help»"),
        (["--keep-display=yes"], english, "option '--keep-display=yes' takes no value"),
        (["-display"], english, "option '-display' needs a value"),
        (["lesson"], russian, "лишний аргумент «lesson»"),
    ]
    for args, run_env, wanted in refused:
        expect_mode(START_SIZE, "before")
        done = subprocess.run([exe, *args], env=run_env, capture_output=True, text=True, timeout=10)
        step(f"ohmlab {' '.join(args)}: exit {done.returncode}, stderr {done.stderr.strip()!r}")
        if done.returncode != 2:
            raise Failure(f"ohmlab {' '.join(args)} ended with {done.returncode}, expected 2")
        if wanted not in done.stderr:
            raise Failure(f"ohmlab {' '.join(args)} did not say {wanted!r}")
        if done.stdout:
            raise Failure(f"ohmlab {' '.join(args)} printed {done.stdout!r}")
        expect_mode(START_SIZE, "after it")
    # The toolkit's own options, and a -- with nothing after it, start the lab.
    for args in (["-display", os.environ["DISPLAY"], "-platform", "xcb"], ["--"]):
        step(f"--- ohmlab {' '.join(args)}")
        lab = start_end.Started(exe, env, args)
        labs.append(lab)
        wait_mode(LAB_SIZE, "while it runs")
        lab.close()
        expect_mode(START_SIZE, "after closing")


def scenario_keep_display_1920(exe, env, tmp, shots, labs, ping):
    screen = (1920, 1080)
    expect_mode(screen, "before start")
    lab = start_end.Started(exe, env, ["--keep-display"])
    labs.append(lab)
    # 1,5 of 992 x 657 is 1488 x 986 (1024 rows with a frame of 38); 1,75
    # would need 1150 + 38. No window manager: the client centred.
    size = (1488, 986)
    expect_client_at(lab.window, ((screen[0] - size[0]) // 2, (screen[1] - size[1]) // 2), size, screen)
    expect_mode(screen, "while running")
    lab.proc.send_signal(signal.SIGTERM)
    if lab.proc.wait(10) != 0:
        raise Failure("the lab did not end cleanly on SIGTERM")
    expect_mode(screen, "after it ended")


def viewable(window):
    out = run(["xwininfo", "-id", window], check=False)
    return "Map State: IsViewable" in out


def motif_hints(window):
    """_MOTIF_WM_HINTS: flags, functions, decorations (bit 0 of the last two: all)."""
    out = run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], check=False)
    return [int(v, 0) for v in out.split("=", 1)[1].split(",")] if "=" in out else None


def allowed_actions(window):
    out = run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"], check=False)
    return out.split("=", 1)[1].replace(" ", "").split(",") if "=" in out else None


def scenario_box_under_openbox(exe, env, tmp, shots, labs, ping):
    openbox = start_end.Openbox(tmp)
    labs.append(openbox)
    try:
        lab = e2e.Lab(exe, shots, env)
        labs.append(lab)
        lab.start()
        # openbox frames it and the lab centres it by that frame: clicks go
        # where it stands once it is there.
        left, right, top, bottom = wait_for("openbox's frame extents",
                                            lambda: start_end.frame_extents(lab.window), 10, 0.05)
        framed = ((LAB_SIZE[0] - (CLIENT[0] + left + right)) // 2 + left,
                  (LAB_SIZE[1] - (CLIENT[1] + top + bottom)) // 2 + top)
        wait_for("the window centred in its frame", lambda: tuple(client_rect(lab.window)[:2]) == framed, 10, 0.05)
        lab.origin = framed
        lab.click(e2e.BUTTON2)
        lab.wait_shot("the bench", lab.bench_showing)
        # Keys go where openbox puts the focus: the lab's window, once it has it.
        wait_for("the lab's window to have the focus",
                 lambda: run(["xdotool", "getwindowfocus"], check=False).strip() == lab.window, 10, 0.05)
        # What this row judges is the box, not the typing: on a loaded machine
        # a key may go before the window manager has settled, so the answers
        # are typed again where no box came.
        box = None
        for attempt in range(3):
            lab.click(e2e.EDIT1)
            lab.keys("ctrl+a", "BackSpace", "0")
            lab.click(e2e.EDIT2)
            lab.keys("ctrl+a", "BackSpace", "1", "0")
            lab.click(e2e.BUTTON8)
            try:
                box = wait_for("the error box", box_window, 10, 0.02)
                break
            except Failure:
                step(f"no error box after typing {attempt + 1} time(s)")
        if box is None:
            raise Failure("no error box came for a current of 0 and a voltage of 10")
        # The buttons openbox draws follow the Motif decorations (it keeps a
        # minimise in its window menu whatever a window asks).
        hints = wait_for("the box's Motif hints", lambda: motif_hints(box), 10, 0.05)
        flags, functions, decorations = hints[:3]
        step(f"Motif hints: flags {flags:#x}, functions {functions:#x}, decorations {decorations:#x}")
        if not flags & 2 or decorations & 1 or decorations & (0x20 | 0x40):
            raise Failure("the error box asks for a minimise or maximise button")
        if not flags & 1 or functions & 1 or functions & (0x08 | 0x10):
            raise Failure("the error box offers to be minimised or maximised")
        if not decorations & 0x08 or not functions & 0x20:
            raise Failure("the error box lost its title or its close")
        actions = wait_for("openbox's allowed actions on the box", lambda: allowed_actions(box), 10, 0.05)
        step(f"allowed actions: {', '.join(actions)}")
        for refused in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
            if refused in actions:
                raise Failure(f"the error box allows {refused}")
        if "_NET_WM_ACTION_CLOSE" not in actions:
            raise Failure("the error box cannot be closed from its title bar")
        transient = run(["xprop", "-id", box, "WM_TRANSIENT_FOR"], check=False)
        step(transient.strip())
        if "window id #" not in transient or int(transient.split("#", 1)[1], 16) != int(lab.window):
            raise Failure(f"the error box is not transient for the lab's window {lab.window}: {transient.strip()}")
        kind = run(["xprop", "-id", box, "_NET_WM_WINDOW_TYPE"], check=False)
        if "_NET_WM_WINDOW_TYPE_DIALOG" not in kind:
            raise Failure(f"the error box is no dialog: {kind.strip()}")
        # Minimised all the same, from openbox's own menu as a pupil could:
        # the box comes back, and the lab's window with it.
        step("the box minimised through openbox")
        run(["xdotool", "windowminimize", box])
        time.sleep(1.0)  # openbox has acted on it by then; not a measure of speed
        wait_for("the box and the lab shown again", lambda: viewable(box) and viewable(lab.window), 10, 0.05)
        step("both shown again")
        lab.keys("Return")  # the box has the focus: OK
        wait_for("the error box gone", lambda: box_window() is None, 10, 0.05)
        lab.proc.send_signal(signal.SIGTERM)
        if lab.wait_exit(10) != 0:
            raise Failure("the lab did not end cleanly on SIGTERM")
        wait_mode(START_SIZE, "after the lab ended")
    finally:
        openbox.kill()


SCENARIOS = {
    "hostile-extents": scenario_hostile_extents,
    "small-xft-dpi": scenario_small_xft_dpi,
    "screen-factors": scenario_screen_factors,
    "paste-50mb": scenario_paste_50mb,
    "right-to-left": scenario_right_to_left,
    "options": scenario_options,
    "keep-display-1920": scenario_keep_display_1920,
    "box-under-openbox": scenario_box_under_openbox,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("ohmlab")
    parser.add_argument("--ping", required=True, help="the wm_ping program")
    parser.add_argument("--shots", required=True, help="directory for the screenshots")
    args = parser.parse_args()
    exe = os.path.abspath(args.ohmlab)

    def scenario(env, tmp, labs):
        SCENARIOS[args.scenario](exe, env, tmp, args.shots, labs, args.ping)

    tools = e2e.X_TOOLS + ("xprop", "xrdb", "xclip") + (("openbox",) if "openbox" in args.scenario
                                                          or args.scenario == "hostile-extents" else ())
    return e2e.drive(args.scenario, args.shots, scenario, tools=tools, prefix="ohmlab-attacks.",
                     drop=("QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS",
                           "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"))


if __name__ == "__main__":
    sys.exit(main())
