#!/usr/bin/env python3
"""The lab against odd input: what other clients of the display write on the
root window, scale variables the toolkit cannot use, and huge pastes.

    odd_input_e2e.py SCENARIO OHMLAB --shots DIR

Run under tests/xorg/with-xorg.sh (the usual server at 1280x1024). Scenarios:

  hostile-properties  _NET_CURRENT_DESKTOP and _NET_WORKAREA out of range,
                      one row each: the lab starts and shows its whole window
  scale-variables     QT_SCALE_FACTOR and QT_FONT_DPI of 0, -1, nan, inf,
                      1e308, QT_SCREEN_SCALE_FACTORS of 1e308 or 0.001: the lab shows its usable 992 x 657 client (the
                      1008 x 695 window) and says once on stderr it ignored them
  xft-dpi-decimal     Xft.dpi 96.5, which the toolkit reads as 97: the lab
                      agrees, the window 1002 x 664 and centred for it, and
                      steps down to 992 x 657 where a panel leaves too little
                      room; Xft.dpi out of range ignored by both
  huge-paste          3 MB and 10 MB pasted into the current, "Проверить":
                      the error box shows (the time is printed, not judged),
                      and SIGTERM ends the lab while the box is up
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for, expect_mode, wait_mode  # noqa: E402
from display_attacks_e2e import WindowManagerCheck  # noqa: E402

START_SIZE = e2e.START_SIZE
LAB_SIZE = e2e.LAB_SIZE
CLIENT = e2e.CLIENT_SIZE
FRAME = (16, 38)  # the layout's frame at 96 dpi: 8 px borders, a 30 px title


class Lab(e2e.Lab):
    """The lab with its stderr kept, and a client size of the scenario's."""

    def __init__(self, exe, shots, env, tmp, client=CLIENT):
        super().__init__(exe, shots, env)
        self.tmp, self.client, self.size = tmp, client, None
        self.err_path = None

    def start(self, env=None):
        self.err_path = os.path.join(self.tmp, f"stderr-{time.monotonic_ns()}.txt")
        step(f"start {self.exe}")
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen([self.exe], env=env or self.env, stdin=subprocess.DEVNULL, stderr=err)
        self.window = wait_for("the window titled \"" + e2e.TITLE + "\"", self._find_window, 20, 0.05)
        values = dict(line.split("=", 1) for line in run(["xdotool", "getwindowgeometry", "--shell",
                                                           self.window]).split())
        self.origin = (int(values["X"]), int(values["Y"]))
        self.size = (int(values["WIDTH"]), int(values["HEIGHT"]))
        step(f"window at {self.origin[0]},{self.origin[1]}, {self.size[0]} x {self.size[1]}")
        if self.size != self.client:
            raise Failure(f"the window is {e2e.fmt_size(self.size)}, expected {e2e.fmt_size(self.client)}")

    def stderr_lines(self):
        with open(self.err_path) as f:
            return [line for line in f.read().splitlines() if line.startswith("ohmlab:")]

    def check_whole_on_screen(self, screen=LAB_SIZE):
        x, y = self.origin
        w, h = self.size
        if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1]:
            raise Failure(f"the window ({x},{y} {w} x {h}) does not lie on the {e2e.fmt_size(screen)} screen")
        step(f"the whole window lies on the {e2e.fmt_size(screen)} screen")

    def end_by_sigterm(self, timeout=5):
        self.proc.send_signal(signal.SIGTERM)
        status = self.wait_exit(timeout)
        step(f"SIGTERM: the lab ended with status {status}")
        if status != 0:
            raise Failure(f"the lab ended with status {status}")
        wait_mode(START_SIZE, "after the lab ended")


def set_root(name, values):
    run(["xprop", "-root", "-f", name, "32c", "-set", name, ",".join(str(v) for v in values)])


def remove_root(name):
    run(["xprop", "-root", "-remove", name], check=False)


# name: (_NET_CURRENT_DESKTOP or None, _NET_WORKAREA or None)
MOST = 2147483647
HOSTILE = {
    "desktop 4294967295, no work area": ([4294967295], None),
    "desktop 4294967295 with a work area": ([4294967295], [0, 0, 1024, 740]),
    "work area 2147483647 four times": ([0], [MOST] * 4),
    "work area 4294967295 four times": ([0], [4294967295] * 4),
    "desktop 1073741824 (4 x it wraps)": ([1073741824], [0, 0, 1024, 740]),
    "desktop past a short list": ([3], [0, 0, 1024, 740]),
    "work area of three items": ([0], [0, 0, 1024]),
    "both out of range": ([4294967295], [MOST] * 4),
}


def scenario_hostile_properties(exe, env, tmp, shots, labs):
    for row, (desktop, area) in HOSTILE.items():
        step(f"--- {row}")
        expect_mode(START_SIZE, "before start")
        for name, values in (("_NET_CURRENT_DESKTOP", desktop), ("_NET_WORKAREA", area)):
            if values is None:
                remove_root(name)
            else:
                set_root(name, values)
        lab = Lab(exe, shots, env, tmp)
        labs.append(lab)
        lab.start()
        lab.check_whole_on_screen()
        lab.wait_shot("the title screen drawn", lab.title_showing)
        expect_mode(LAB_SIZE, "while running")
        lab.end_by_sigterm()
    remove_root("_NET_CURRENT_DESKTOP")
    remove_root("_NET_WORKAREA")


SCALE_ROWS = [("QT_SCALE_FACTOR", v) for v in ("0", "-1", "nan", "inf", "1e308")] + \
             [("QT_FONT_DPI", v) for v in ("0", "-1", "1e308", "2147483647")] + \
             [("QT_SCREEN_SCALE_FACTORS", v) for v in ("1e308", "DUMMY0=0.001")]


def scenario_scale_variables(exe, env, tmp, shots, labs):
    for name, value in SCALE_ROWS:
        step(f"--- {name}={value}")
        expect_mode(START_SIZE, "before start")
        lab = Lab(exe, shots, env, tmp)
        labs.append(lab)
        lab.start(dict(env, **{name: value}))
        lab.check_whole_on_screen()
        # No window manager frames it: the 992 x 657 client is centred on the
        # 1024 x 768 screen.
        centred = ((LAB_SIZE[0] - CLIENT[0]) // 2, (LAB_SIZE[1] - CLIENT[1]) // 2)
        if lab.origin != centred:
            raise Failure(f"the window stands at {lab.origin}, expected {centred}")
        lab.wait_shot("the title screen drawn", lab.title_showing)
        lab.end_by_sigterm()
        lines = lab.stderr_lines()
        if len(lines) != 1 or f"{name}={value}" not in lines[0]:
            raise Failure(f"expected one line naming {name}={value} on stderr, got {lines}")
        step(f"stderr: {lines[0]}")


def scenario_xft_dpi_decimal(exe, env, tmp, shots, labs):
    subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 96.5\n", text=True, check=True, timeout=10)
    try:
        # The toolkit reads 97 (a fraction rounded); 97/96 of the layout's
        # sides, rounded, and of its frame, rounded up.
        scale = 97 / 96
        client = (round(CLIENT[0] * scale), round(CLIENT[1] * scale))
        outer = tuple(c + -(-f * 97 // 96) for c, f in zip(client, FRAME))
        step(f"--- the whole screen: client {e2e.fmt_size(client)}, window {e2e.fmt_size(outer)}")
        lab = Lab(exe, shots, env, tmp, client=client)
        labs.append(lab)
        lab.start()
        lab.check_whole_on_screen()
        centred = ((LAB_SIZE[0] - client[0]) // 2, (LAB_SIZE[1] - client[1]) // 2)
        if any(abs(a - b) > 1 for a, b in zip(lab.origin, centred)):
            raise Failure(f"the window stands at {lab.origin}, not centred for its size at {centred}")
        step(f"centred for a scale of 97/96 at {lab.origin}")
        lab.end_by_sigterm()

        # A panel of 68 rows leaves 700 of the 1024 x 768 screen: the 97/96
        # window (703 with its frame) does not fit, the layout's own size
        # (657 + 39) does. Only a lab that reads 97 as the toolkit does sees
        # that it must step down. (The work area is the window manager's for
        # the screen before the switch.)
        step("--- a panel of 68 rows")
        set_root("_NET_WORKAREA", [0, 0, START_SIZE[0], START_SIZE[1] - 68])
        with WindowManagerCheck():  # the work area counts while a manager runs
            lab = Lab(exe, shots, env, tmp, client=CLIENT)
            labs.append(lab)
            lab.start()
            lab.check_whole_on_screen((1024, 700))
            lab.end_by_sigterm()
        remove_root("_NET_WORKAREA")

        # Out of range (a usable dpi is 10 to 960): as if there were none,
        # for the lab and the toolkit alike, said once on stderr.
        for dpi in ("100000", "1e308", "2147483648.5"):
            step(f"--- Xft.dpi {dpi}")
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, check=True, timeout=10)
            lab = Lab(exe, shots, env, tmp, client=CLIENT)
            labs.append(lab)
            lab.start()
            lab.check_whole_on_screen()
            lab.wait_shot("the title screen drawn", lab.title_showing)
            lab.end_by_sigterm()
            lines = lab.stderr_lines()
            if len(lines) != 1 or "Xft.dpi" not in lines[0]:
                raise Failure(f"expected one line naming Xft.dpi on stderr, got {lines}")
            step(f"stderr: {lines[0]}")
    finally:
        remove_root("_NET_WORKAREA")
        subprocess.run(["xrdb", "-merge"], input="Xft.dpi: 96\n", text=True, timeout=10)


def paste_and_check(lab, text):
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-loops", "1"],
                            stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
    clip.stdin.write(text.encode("utf-8"))
    clip.stdin.close()
    lab.click(e2e.EDIT1)
    lab.keys("ctrl+a", "ctrl+v")
    try:
        clip.wait(60)
    except subprocess.TimeoutExpired as exc:
        clip.kill()
        clip.wait(5)
        raise Failure("the lab did not take the clipboard's text within 60 s") from exc


def find_box():
    ids = run(["xdotool", "search", "--onlyvisible", "--name", "^Ohmlab$"], check=False).split()
    return ids[0] if ids else None


def scenario_huge_paste(exe, env, tmp, shots, labs):
    for megabytes in (3, 10):
        step(f"--- {megabytes} MB")
        expect_mode(START_SIZE, "before start")
        lab = Lab(exe, shots, env, tmp)
        labs.append(lab)
        lab.start()
        lab.click(e2e.BUTTON2)
        lab.wait_shot("the bench", lab.bench_showing)
        lab.type_into(e2e.EDIT2, "6")
        paste_and_check(lab, ("0,5 В " * (megabytes * 1000 * 1000 // 6 + 1))[:megabytes * 1000 * 1000])
        step(f"{megabytes} MB pasted into the current's field; click \"Проверить\"")
        clicked = time.monotonic()
        lab.click(e2e.BUTTON8)
        box = wait_for("the error box", find_box, 120, 0.02)
        # Printed, not judged: the time includes the field's own layout of the
        # paste, which may still run when the click is sent (perf/error_box
        # times the box and the field's repaint alone).
        step(f"the error box showed {time.monotonic() - clicked:.2f} s after the click")
        geometry = dict(line.split("=", 1) for line in run(["xdotool", "getwindowgeometry", "--shell",
                                                             box]).split())
        x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        if x < 0 or y < 0 or x + w > LAB_SIZE[0] or y + h > LAB_SIZE[1]:
            raise Failure(f"the error box ({w}x{h} at {x},{y}) does not fit the screen")
        lab.keep(lab.shot(), f"box-{megabytes}MB")
        lab.end_by_sigterm(10)


SCENARIOS = {
    "hostile-properties": scenario_hostile_properties,
    "scale-variables": scenario_scale_variables,
    "xft-dpi-decimal": scenario_xft_dpi_decimal,
    "huge-paste": scenario_huge_paste,
}


def main():
    args = e2e.scenario_args(__doc__, list(SCENARIOS))
    exe = os.path.abspath(args.ohmlab)

    def scenario(env, tmp, labs):
        SCENARIOS[args.scenario](exe, env, tmp, args.shots, labs)

    return e2e.drive(args.scenario, args.shots, scenario,
                     tools=e2e.X_TOOLS + ("xprop", "xrdb", "xclip"), prefix="ohmlab-odd.",
                     drop=("QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS",
                           "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"))


if __name__ == "__main__":
    sys.exit(main())
