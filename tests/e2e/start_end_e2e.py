#!/usr/bin/env python3
"""Where the window stands, how the program ends, and its command line.

    start_end_e2e.py SCENARIO OHMLAB --shots DIR

    centre-no-wm     no window manager: the client area centred on the
                     1024 x 768 screen
    centre-openbox   under openbox: the frame openbox gave centred
    keep-display     --keep-display on a 1280 x 1024 screen: the display is
                     never switched, no guardian starts, and the window is
                     drawn at 1,25, the largest quarter step that fits
    options          --help and --version without any display (no server)

Run the first three under tests/xorg/with-xorg.sh (1280 x 1024). Each
closes the lab with "Закрыть" and prints the time from the click to the
process's end, the guardian released and reaped; the bound on it is only a
guard against a hang (perf/close_time.py reports the time).
"""

import os
import select
import signal
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_safety_e2e as safety  # noqa: E402
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for  # noqa: E402

TITLE = e2e.TITLE
CLIENT = e2e.CLIENT_SIZE      # 992 x 657
OUTER = (1008, 695)           # the layout's outer size, its own frame included
HANG_GUARD = 10.0             # seconds; not a measure of speed


def window_id(proc):
    if proc.poll() is not None:
        raise Failure(f"the program ended before its window showed (exit {proc.returncode})")
    ids = run(["xdotool", "search", "--onlyvisible", "--name", TITLE], check=False).split()
    return ids[0] if ids else None


def client_rect(window):
    """The client area's place on the screen and its size, from xwininfo."""
    values = {}
    for line in run(["xwininfo", "-id", window]).splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def frame_extents(window):
    """_NET_FRAME_EXTENTS (left, right, top, bottom), or None where none is set."""
    out = run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], check=False)
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


class Started:
    """One start of the lab; close() clicks "Закрыть" and times the end."""

    def __init__(self, exe, env, args=()):
        run(["xdotool", "mousemove", "0", "0"])
        step(f"start {exe} {' '.join(args)}".rstrip())
        self.proc = subprocess.Popen([exe, *args], env=env, stdin=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        self.window = wait_for("the lab's window", lambda: window_id(self.proc), 20, 0.05)
        self.guardians = []
        self.clicked = None  # time.monotonic() of the press on "Закрыть"

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)

    def watch_guardian(self):
        self.guardians = safety.guardians_of(self.proc.pid)
        return self.guardians

    def close(self):
        """Clicks "Закрыть"; returns seconds from the click to the end."""
        x, y, w, h = e2e.BUTTON5
        pidfd = os.pidfd_open(self.proc.pid)
        try:
            run(["xdotool", "mousemove", "--window", self.window, str(x + w // 2), str(y + h // 2)])
            run(["xdotool", "mousedown", "1"])
            clicked = self.clicked = time.monotonic()
            run(["xdotool", "mouseup", "1"])
            # The button acts on its release; the time counts from the press
            # only by the few milliseconds xdotool takes.
            poller = select.poll()
            poller.register(pidfd, select.POLLIN)
            if not poller.poll(HANG_GUARD * 1000):
                raise Failure(f"the program did not end within {HANG_GUARD:.0f} s of \"Закрыть\"")
            ended = time.monotonic()
        finally:
            os.close(pidfd)
        status = self.proc.wait(5)
        stderr = self.proc.stderr.read()
        if status != 0:
            raise Failure(f"the program ended with {status}: {stderr.strip()}")
        if stderr.strip():
            raise Failure(f"the program wrote on an ordinary start and end: {stderr.strip()}")
        for pid in self.guardians:
            if safety.alive(pid):
                raise Failure(f"the guardian {pid} outlived the lab")
        elapsed = ended - clicked
        step(f"\"Закрыть\" to the process's end: {elapsed * 1000:.1f} ms")
        return elapsed


def expect_centred(rect, outer_size, screen, what):
    """The outer rectangle's margins to the screen's edges, equal each way
    (within a pixel of rounding)."""
    x, y = rect
    left, top = x, y
    right, bottom = screen[0] - x - outer_size[0], screen[1] - y - outer_size[1]
    step(f"{what}: margins left {left}, right {right}, top {top}, bottom {bottom}")
    if abs(left - right) > 1 or abs(top - bottom) > 1 or min(left, right, top, bottom) < 0:
        raise Failure(f"{what} is not centred: left {left}, right {right}, top {top}, bottom {bottom}")


def scenario_centre_no_wm(exe, env, labs):
    lab = Started(exe, env)
    labs.append(lab)
    e2e.wait_mode(e2e.LAB_SIZE, "after start")
    if not lab.watch_guardian():
        raise Failure("no guardian watches over the switched display")
    rect = client_rect(lab.window)
    if frame_extents(lab.window) is not None:
        raise Failure("a frame is set although no window manager runs")
    # Nothing frames it: the client area itself centred.
    expected = ((e2e.LAB_SIZE[0] - CLIENT[0]) // 2, (e2e.LAB_SIZE[1] - CLIENT[1]) // 2)
    step(f"client at {rect[0]},{rect[1]}, {rect[2]} x {rect[3]}")
    if rect[:2] != expected or tuple(rect[2:]) != CLIENT:
        raise Failure(f"the window stands at {rect[0]},{rect[1]} ({rect[2]} x {rect[3]}), "
                      f"expected {expected[0]},{expected[1]} ({CLIENT[0]} x {CLIENT[1]})")
    lab.close()
    e2e.expect_mode(e2e.START_SIZE, "after closing")


class Openbox:
    def __init__(self, tmp):
        config = os.path.join(tmp, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write("<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n")
        step("start openbox")
        self.proc = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox to manage the screen", self._running, 10, 0.05)

    def _running(self):
        if self.proc.poll() is not None:
            raise Failure(f"openbox ended at once (exit {self.proc.returncode})")
        return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                          check=False)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)


def scenario_centre_openbox(exe, env, labs, tmp):
    labs.append(Openbox(tmp))
    lab = Started(exe, env)
    labs.append(lab)
    e2e.wait_mode(e2e.LAB_SIZE, "after start")
    lab.watch_guardian()
    extents = wait_for("openbox's frame extents", lambda: frame_extents(lab.window), 10, 0.05)
    left, right, top, bottom = extents
    if (left + right, top + bottom) == (OUTER[0] - CLIENT[0], OUTER[1] - CLIENT[1]):
        raise Failure("openbox's frame is the layout's own: the test cannot tell the two apart")

    def frame_origin():
        rect = client_rect(lab.window)
        return rect[0] - left, rect[1] - top

    def settled():
        # The lab re-centres once the frame is known: wait until the place
        # stops changing over a few polls.
        first = frame_origin()
        time.sleep(0.2)
        return first if frame_origin() == first else None

    origin = wait_for("the window to stand still", settled, 10, 0.05)
    outer = (CLIENT[0] + left + right, CLIENT[1] + top + bottom)
    step(f"openbox's frame: left {left}, right {right}, top {top}, bottom {bottom}; "
         f"outer {outer[0]} x {outer[1]} at {origin[0]},{origin[1]}")
    expect_centred(origin, outer, e2e.LAB_SIZE, "the framed window")
    lab.close()
    e2e.expect_mode(e2e.START_SIZE, "after closing")


def scenario_keep_display(exe, env, labs):
    e2e.expect_mode(e2e.START_SIZE, "before start")
    lab = Started(exe, env, ["--keep-display"])
    labs.append(lab)
    rect = client_rect(lab.window)
    step(f"client at {rect[0]},{rect[1]}, {rect[2]} x {rect[3]}")
    # As large as the screen takes, in quarter steps: 1,25 is 1240 x 821 (869
    # rows with a 48-row frame allowed for), 1,5 would need 1512 columns.
    kept = (1240, 821)
    if tuple(rect[2:]) != kept:
        raise Failure(f"the window is {rect[2]} x {rect[3]}, expected {kept[0]} x {kept[1]}")
    # No window manager: the client centred.
    expected = ((e2e.START_SIZE[0] - kept[0]) // 2, (e2e.START_SIZE[1] - kept[1]) // 2)
    if rect[:2] != expected:
        raise Failure(f"the window stands at {rect[0]},{rect[1]}, expected {expected[0]},{expected[1]}")
    # Long enough for a switch to have shown (it comes before the window does).
    time.sleep(0.5)
    e2e.expect_mode(e2e.START_SIZE, "while the lab runs")
    if lab.watch_guardian():
        raise Failure("a guardian started although nothing is to be put back")
    # "Закрыть" stands at 1,25 of its place in the layout: ended by SIGTERM,
    # which closes the window the same way.
    lab.proc.send_signal(signal.SIGTERM)
    status = lab.proc.wait(HANG_GUARD)
    if status != 0:
        raise Failure(f"the program ended with {status} on SIGTERM")
    e2e.expect_mode(e2e.START_SIZE, "after closing")


def scenario_options(exe):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    cases = [
        (["--version"], {}, ["ohmlab 1.0.0"]),
        (["--help"], {"LC_ALL": "ru_RU.UTF-8"}, ["Использование: ohmlab", "--keep-display", "--version"]),
        (["--help"], {"LC_ALL": "", "LC_MESSAGES": "", "LANG": "en_GB.UTF-8"},
         ["Usage: ohmlab", "--keep-display", "--version"]),
        (["-h", "--keep-display"], {"LANG": "C.UTF-8", "LC_ALL": ""}, ["Использование: ohmlab"]),
    ]
    for args, extra, wanted in cases:
        done = subprocess.run([exe, *args], env={**env, **extra}, capture_output=True, text=True,
                              timeout=HANG_GUARD)
        step(f"ohmlab {' '.join(args)}: exit {done.returncode}, {len(done.stdout.splitlines())} lines")
        if done.returncode != 0:
            raise Failure(f"ohmlab {' '.join(args)} ended with {done.returncode}: {done.stderr.strip()}")
        for text in wanted:
            if text not in done.stdout:
                raise Failure(f"ohmlab {' '.join(args)} did not print {text!r}:\n{done.stdout}")
        if done.stderr:
            raise Failure(f"ohmlab {' '.join(args)} wrote on stderr: {done.stderr.strip()}")
    # Without an option of its own it still wants a display, as before, and
    # says so in the user's language.
    for extra, wanted in (({"LC_ALL": "", "LC_MESSAGES": "", "LANG": "en_GB.UTF-8"}, "cannot open a display"),
                          ({"LC_ALL": "ru_RU.UTF-8"}, "не удаётся открыть дисплей")):
        done = subprocess.run([exe], env={**env, **extra, "QT_QPA_PLATFORM": "xcb"}, capture_output=True,
                              text=True, timeout=HANG_GUARD)
        step(f"ohmlab without a display: exit {done.returncode}: {done.stderr.strip()}")
        if done.returncode == 0 or wanted not in done.stderr:
            raise Failure(f"without a display the lab did not say {wanted!r}")
    return 0


SCENARIOS = ("centre-no-wm", "centre-openbox", "keep-display", "options")


def main():
    args = e2e.scenario_args(__doc__, SCENARIOS)
    exe = os.path.abspath(args.ohmlab)
    if args.scenario == "options":
        try:
            return scenario_options(exe)
        except Failure as exc:
            step(f"FAILED: {exc}")
            return 1
    if args.scenario == "centre-openbox" and shutil.which("openbox") is None:
        print("SKIP: openbox is not installed", file=sys.stderr)
        return 77

    def scenario(env, tmp, labs):
        if args.scenario == "centre-no-wm":
            scenario_centre_no_wm(exe, env, labs)
        elif args.scenario == "centre-openbox":
            scenario_centre_openbox(exe, env, labs, tmp)
        else:
            scenario_keep_display(exe, env, labs)

    # No XDG_RUNTIME_DIR, as for root outside a login session: the lab must
    # still start without a word on stderr.
    return e2e.drive(args.scenario, args.shots, scenario, tools=e2e.X_TOOLS + ("xprop",),
                     prefix="ohmlab-start-end.", drop=("XDG_RUNTIME_DIR",))


if __name__ == "__main__":
    sys.exit(main())
