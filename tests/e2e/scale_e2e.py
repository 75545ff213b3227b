#!/usr/bin/env python3
"""The lab on scaled desktops, small and high-density screens and a dark theme.

    scale_e2e.py SCENARIO OHMLAB --shots DIR

Run under tests/xorg/with-xorg.sh with the server the scenario names:

    dpi-120, dpi-144     the usual server at 1280x1024 (1024x768 on offer)
    small-800x600        --config xorg-dummy-small.conf --size 800x600
    small-1024x600       --config xorg-dummy-small.conf --size 1024x600
    dense-192            --config xorg-dummy-2048x1536.conf --size 2048x1536
    dark-theme           the usual server; needs Qt's GTK platform theme

In each the desktop scale is set with xrdb before the program starts. The
whole window must lie on the screen, "Закрыть" clicked where it stands must
end the program, and the earlier mode must come back. Where the lab shows at
one pixel per layout pixel, the window must look exactly as on a 96 dpi
desktop. Built on the screenshot and input functions of ohmlab_e2e.py.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for  # noqa: E402

CLIENT = e2e.CLIENT_SIZE            # the layout's client, 992 x 657
FRAME = (16, 38)                    # the layout's frame: 8 px borders, a 30 px title
QT_GTK_THEME = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"


def set_dpi(dpi):
    subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, check=True,
                   timeout=10)
    step(f"desktop scale: Xft.dpi {dpi}")


class Run:
    """One start of the program, seen from outside."""

    def __init__(self, exe, env, shots):
        self.exe, self.env, self.shots = exe, env, shots
        self.proc = None
        self.origin = self.size = None

    def start(self):
        # The pointer away from the window: a button under it would show hovered.
        run(["xdotool", "mousemove", "0", "0"])
        step(f"start {self.exe}")
        self.proc = subprocess.Popen([self.exe], env=self.env, stdin=subprocess.DEVNULL)
        window = wait_for("the lab's window", self._find, 20, 0.05)
        values = dict(line.split("=", 1)
                      for line in run(["xdotool", "getwindowgeometry", "--shell", window]).split())
        self.origin = (int(values["X"]), int(values["Y"]))
        self.size = (int(values["WIDTH"]), int(values["HEIGHT"]))
        step(f"window at {self.origin[0]},{self.origin[1]}, {self.size[0]} x {self.size[1]}"
             f" (scale {self.scale:.3f})")

    def _find(self):
        if self.proc.poll() is not None:
            raise Failure(f"the program ended before its window showed (exit {self.proc.returncode})")
        ids = run(["xdotool", "search", "--onlyvisible", "--name", e2e.TITLE], check=False).split()
        return ids[0] if ids else None

    @property
    def scale(self):
        return self.size[0] / CLIENT[0]

    def at(self, rect):
        """Screen point at the middle of a layout rectangle, as the window shows it."""
        x, y, w, h = rect
        return (self.origin[0] + round((x + w / 2) * self.scale),
                self.origin[1] + round((y + h / 2) * self.scale))

    def screen_rect(self, rect):
        x, y, w, h = rect
        s = self.scale
        return (self.origin[0] + round(x * s), self.origin[1] + round(y * s),
                max(1, round(w * s)), max(1, round(h * s)))

    def click(self, rect):
        x, y = self.at(rect)
        run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"])

    def window_pixels(self, shot):
        x0, y0 = self.origin
        w, h = self.size
        return [shot.rgb[3 * ((y0 + y) * shot.width + x0):3 * ((y0 + y) * shot.width + x0 + w)]
                for y in range(h)]

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)


def keep(shots, shot, name):
    path = os.path.join(shots, f"{name}.png")
    shot.save_png(path)
    return path


def title_drawn(lab, shot):
    """The title lettering shows in blue, the whole of it: both its halves."""
    x, y, w, h = e2e.IMAGE1
    halves = [(x, y, w // 2, h), (x + w // 2, y, w - w // 2, h)]
    need = 800 * lab.scale * lab.scale
    return all(shot.count(lab.screen_rect(r), e2e.bluish) > need for r in halves)


def settled(lab, what, test, timeout=10):
    """A screenshot for which test holds and the window looks as in the one before."""
    last = [None]

    def probe():
        shot = e2e.Shot()
        rows = lab.window_pixels(shot)
        before, last[0] = last[0], rows
        return shot if test(shot) and rows == before else None

    return wait_for(what, probe, timeout, 0.05)


def check_on_screen(lab, screen):
    x, y = lab.origin
    w, h = lab.size
    if x < 0 or y < 0 or x + w > screen[0] or y + h > screen[1]:
        raise Failure(f"the window ({x},{y} {w} x {h}) does not lie on the {e2e.fmt_size(screen)} screen")
    step(f"the whole window lies on the {e2e.fmt_size(screen)} screen")


def check_navigation_drawn(lab, shot):
    """Each navigation button shows its light face and dark caption."""
    for name, rect in (("Заставка", e2e.BUTTON4), ("Ход работы", e2e.BUTTON1),
                       ("Эксперимент", e2e.BUTTON2), ("Калькулятор", e2e.BUTTON3),
                       ("Закрыть", e2e.BUTTON5)):
        x, y, w, h = lab.screen_rect(rect)
        area = (x + 2, y + 2, w - 4, h - 4)
        face = shot.count(area, lambda p: min(p) >= 200)
        ink = shot.count(area, lambda p: max(p) < 100)
        if face < (w - 4) * (h - 4) // 2 or ink < 10:
            raise Failure(f"\"{name}\" is not drawn where it should stand ({face} light, {ink} dark pixels)")
    step("the navigation row is drawn, \"Закрыть\" included")


def close_and_expect(lab, start_size):
    step("click \"Закрыть\" where it stands")
    lab.click(e2e.BUTTON5)
    try:
        status = lab.proc.wait(10)
    except subprocess.TimeoutExpired as exc:
        raise Failure("the program did not end after \"Закрыть\"") from exc
    step(f"program ended with status {status}")
    if status != 0:
        raise Failure(f"the program ended with status {status}")
    e2e.wait_mode(start_size, "after the program ended")


def reference_window(exe, env, shots):
    """The title screen as a 96 dpi desktop shows it, as rows of RGB bytes."""
    set_dpi(96)
    lab = Run(exe, env, shots)
    try:
        lab.start()
        shot = settled(lab, "the title screen", lambda s: title_drawn(lab, s))
        keep(shots, shot, "96dpi-title")
        rows = lab.window_pixels(shot)
        origin, size = lab.origin, lab.size
        close_and_expect(lab, e2e.START_SIZE)
        return origin, size, rows
    finally:
        lab.kill()


def scenario(exe, env, shots, dpi, start_size, running_size, expect_scale, compare_96):
    e2e.expect_mode(start_size, "before start")
    reference = reference_window(exe, env, shots) if compare_96 else None
    set_dpi(dpi)
    lab = Run(exe, env, shots)
    try:
        lab.start()
        e2e.expect_mode(running_size, "while running")
        check_on_screen(lab, running_size)
        if abs(lab.scale - expect_scale) > 0.002:
            raise Failure(f"the window is drawn at {lab.scale:.3f}, expected {expect_scale}")
        shot = settled(lab, "the title screen drawn whole", lambda s: title_drawn(lab, s))
        keep(shots, shot, f"{dpi}dpi-title")
        check_navigation_drawn(lab, shot)
        if reference is not None:
            origin, size, rows = reference
            if (lab.origin, lab.size) != (origin, size):
                raise Failure(f"at Xft.dpi {dpi} the window stands at {lab.origin}, {lab.size}; "
                              f"at 96 at {origin}, {size}")
            differ = sum(1 for a, b in zip(rows, lab.window_pixels(shot)) if a != b)
            if differ:
                raise Failure(f"at Xft.dpi {dpi} {differ} rows of the window differ from 96 dpi")
            step(f"at Xft.dpi {dpi} the window is pixel for pixel as at 96 dpi")
        close_and_expect(lab, start_size)
    finally:
        lab.kill()


def scenario_dark(exe, env, shots):
    """The experiment screen under a dark GTK theme is exactly the light one."""
    if not os.path.exists(QT_GTK_THEME):
        print("SKIP: Qt's GTK platform theme is not installed (qt6-gtk-platformtheme)", file=sys.stderr)
        return 77
    set_dpi(96)
    views = {}
    for theme, extra in (("light", {}),
                         ("dark", {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"})):
        step(f"--- {theme} theme")
        lab = Run(exe, dict(env, **extra), shots)
        try:
            lab.start()
            lab.click(e2e.BUTTON2)
            shot = settled(lab, "the bench", lambda s: near_face(lab, s))
            keep(shots, shot, f"{theme}-experiment")
            views[theme] = lab.window_pixels(shot)
            close_and_expect(lab, e2e.START_SIZE)
        finally:
            lab.kill()
    differ = [y for y, (a, b) in enumerate(zip(views["light"], views["dark"])) if a != b]
    if differ:
        raise Failure(f"under the dark theme {len(differ)} rows of the window differ from the light "
                      f"theme (first at row {differ[0]})")
    step("under the dark theme the experiment screen is pixel for pixel the light one")
    return 0


def near_face(lab, shot):
    x, y, _, _ = lab.screen_rect(e2e.AMMETER_FACE)
    return e2e.near(shot.px(x, y), (238, 238, 238), 12)


SCENARIOS = {
    # name: (Xft.dpi, size at start, size while running, scale, compare with 96 dpi)
    "dpi-120": (120, (1280, 1024), (1024, 768), 1.0, True),
    "dpi-144": (144, (1280, 1024), (1024, 768), 1.0, True),
    "small-800x600": (96, (800, 600), (800, 600), 0.75, False),
    "small-1024x600": (96, (1024, 600), (1024, 600), 0.85, False),
    "dense-192": (192, (2048, 1536), (2048, 1536), 2.0, False),
}


def main():
    args = e2e.scenario_args(__doc__, list(SCENARIOS) + ["dark-theme"])
    exe = os.path.abspath(args.ohmlab)

    def run_scenario(env, tmp, labs):
        if args.scenario == "dark-theme":
            return scenario_dark(exe, env, args.shots)
        return scenario(exe, env, args.shots, *SCENARIOS[args.scenario])

    return e2e.drive(args.scenario, args.shots, run_scenario,
                     tools=("xdotool", "xwd", "xrandr", "xrdb"), prefix="ohmlab-scale.",
                     drop=("QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS",
                           "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME", "GTK_THEME"))


if __name__ == "__main__":
    sys.exit(main())
