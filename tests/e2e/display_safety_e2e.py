#!/usr/bin/env python3
"""The display comes back however the lab ends, and only one copy runs.

    display_safety_e2e.py SCENARIO OHMLAB --shots DIR

Run under tests/xorg/with-xorg.sh (except no-display, which needs no
server). Scenarios:

  two-copies     a second start raises the first window and ends at once,
                 without touching the display mode
  signals        SIGQUIT closes as SIGTERM does; a SIGHUP ignored at start
                 (nohup) stays ignored
  outside        the window destroyed by another client; the X connection
                 killed (xkill)
  wayland        a stray WAYLAND_DISPLAY on a plain X server
  saved-size     started at another size, exactly that size comes back
  crash          SIGKILL, SIGSEGV, SIGABRT, and SIGKILL during a needle
                 slide: the guardian restores the mode within a second
  close-once     "Закрыть" changes the mode twice in all (there and back)
                 and leaves no guardian behind
  no-guardian    started where the mode does not change: no guardian
  long-paste     100 KB pasted into the current, "Проверить": the error box
                 fits the screen and its OK button closes it
  no-display     no X display: one line on stderr and exit status 1
  platform-list  Qt's platform a list that falls back to X11 (QT_QPA_PLATFORM
                 "wayland;xcb", a Wayland session without a compositor):
                 guarded, restored after SIGKILL, one copy at a time
  loader         started through the dynamic loader, and with /proc hidden:
                 the guardian runs and restores after SIGKILL
  guardian-killed  the guardian killed while the lab runs: reaped at once (no
                 zombie), another in its place, which restores after SIGKILL
  saved-rate     started at 800x600 at 72 Hz: that very mode comes back, after
                 "Закрыть" and after SIGKILL

The mode is judged by xrandr, mode changes by a watcher (xev) of the server's
CRTC notifications, processes through /proc. This driver makes itself the
"subreaper" of what the lab leaves, so that a guardian outliving the lab is
reaped here and its exit status read.
"""

import ctypes
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for, expect_mode, wait_mode  # noqa: E402

START_SIZE = e2e.START_SIZE
LAB_SIZE = e2e.LAB_SIZE
GUARDIAN = "ohmlab-guardian"
# How a guardian that restored the size ends (its exit status).
GUARDIAN_RESTORED = 3
# What the issue allows between the lab's death and the restored mode.
RESTORE_BOUND = 1.0
TERMINATION_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT)


def processes():
    """{pid: (parent pid, comm, state)} of every process now."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                text = f.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        found[int(name)] = (int(fields[1]), comm, fields[0])
    return found


def guardians_of(pid):
    return [p for p, (ppid, comm, _) in processes().items() if ppid == pid and comm == GUARDIAN]


def alive(pid):
    """True while the process exists and is not a zombie."""
    info = processes().get(pid)
    return info is not None and info[2] != "Z"


class Lab(e2e.Lab):
    """The program started as from a terminal: termination signals at their
    default (or ignored, as nohup leaves SIGHUP), no core files."""

    def start(self, ignore=(), env=None, through=()):
        step(f"start {' '.join(through + (self.exe,))}"
             + (f" with {', '.join(s.name for s in ignore)} ignored" if ignore else ""))

        def prepare():
            for sig in TERMINATION_SIGNALS:
                signal.signal(sig, signal.SIG_IGN if sig in ignore else signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        self.proc = subprocess.Popen(list(through) + [self.exe], env=env or self.env,
                                     stdin=subprocess.DEVNULL, preexec_fn=prepare)
        self.window = wait_for("the window titled \"" + e2e.TITLE + "\"", self._find_window, 20, 0.05)
        geometry = run(["xdotool", "getwindowgeometry", "--shell", self.window])
        values = dict(line.split("=", 1) for line in geometry.split())
        self.origin = (int(values["X"]), int(values["Y"]))
        step(f"window {self.window} at {self.origin[0]},{self.origin[1]}")

    def guardian(self):
        """The lab's guardian, once it runs (the switch is made right after)."""
        found = wait_for("the lab's guardian process", lambda: guardians_of(self.proc.pid), 5, 0.02)
        if len(found) != 1:
            raise Failure(f"the lab has {len(found)} guardians: {found}")
        step(f"guardian {found[0]} watches over the mode")
        return found[0]


class ModeWatch:
    """Every mode the server sets on a CRTC, as xev hears of it, in order
    with marks of the test's own (a property set on the root window)."""

    MARK = "_OHMLAB_TEST_MARK"

    def __init__(self, tmp):
        self.path = os.path.join(tmp, f"xev-{time.monotonic_ns()}.log")
        self.out = open(self.path, "w")
        self.proc = subprocess.Popen(["xev", "-root", "-event", "randr", "-event", "property"],
                                     stdout=self.out, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL)
        self.mark()

    def _events(self):
        with open(self.path) as f:
            text = f.read()
        pattern = (r"XRRCrtcChangeNotifyEvent\s+crtc \d+, mode (\d+x\d+)|\(" + self.MARK + r"\)")
        return [m.group(1) or "mark" for m in re.finditer(pattern, text)]

    def mark(self):
        """Returns once xev has reported everything the server did before:
        the server sends the mark's notice after those."""
        seen = self._events().count("mark")
        # xev may not listen yet the first time: the mark is set again until
        # it is heard.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            run(["xprop", "-root", "-f", self.MARK, "32c", "-set", self.MARK, str(seen + 1)])
            try:
                wait_for("xev to report the test's mark",
                         lambda: self._events().count("mark") > seen, 0.2, 0.02)
                return
            except Failure:
                continue
        raise Failure("xev never reported the test's mark")

    def modes(self):
        """Modes set between the first mark and the last."""
        events = self._events()
        first = events.index("mark")
        last = len(events) - 1 - events[::-1].index("mark")
        return [e for e in events[first:last] if e != "mark"]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)
        self.out.close()


def reap_guardian(pid, timeout):
    """Waits for an orphaned guardian (ours as subreaper); its exit status."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            done, status = os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            return None  # reaped by someone else: the lab
        if done == pid:
            return os.waitstatus_to_exitcode(status)
        if time.monotonic() > deadline:
            raise Failure(f"the guardian {pid} still runs {timeout}s after the lab ended")
        time.sleep(0.01)


def expect_no_guardian_left(pid):
    if alive(pid):
        raise Failure(f"the guardian {pid} is still there after the lab ended")
    info = processes().get(pid)
    if info is not None:
        raise Failure(f"the guardian {pid} is left as a zombie of {info[0]}")
    step(f"no guardian left (process {pid} is gone)")


def close_by_button(lab):
    step("click \"Закрыть\"")
    lab.click(e2e.BUTTON5)
    status = lab.wait_exit(10)
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def expect_reaped_by_lab(pid):
    """The lab told its guardian the mode was back and reaped it: the
    guardian never became an orphan of ours."""
    try:
        done, status = os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        expect_no_guardian_left(pid)
        return
    code = os.waitstatus_to_exitcode(status) if done == pid else "still running"
    raise Failure(f"the guardian {pid} outlived the lab ({code}): the lab did not release it")


def stacking_order():
    """Children of the root window, bottom first (XQueryTree's order)."""
    out = run(["xwininfo", "-root", "-children"])
    ids = re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M)
    # xwininfo lists them top first.
    return [int(i, 16) for i in reversed(ids)]


def scenario_two_copies(lab, tmp):
    expect_mode(START_SIZE, "before start")
    lab.start()
    first = int(lab.window)
    expect_mode(LAB_SIZE, "while the first copy runs")

    # A window of another program over the lab's.
    cover = subprocess.Popen(["xclock", "-geometry", "1024x768+0+0"], stdin=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        cover_id = int(wait_for("xclock's window",
                                lambda: run(["xdotool", "search", "--onlyvisible", "--class", "xclock"],
                                            check=False).split()[:1], 10, 0.05)[0])
        wait_for("xclock above the lab",
                 lambda: stacking_order().index(cover_id) > stacking_order().index(first), 5, 0.05)
        step("xclock covers the lab's window")

        watch = ModeWatch(tmp)
        step("start a second copy")
        second = subprocess.Popen([lab.exe], env=lab.env, stdin=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        try:
            status = second.wait(10)
        except subprocess.TimeoutExpired as exc:
            second.kill()
            raise Failure("the second copy did not end by itself") from exc
        step(f"the second copy ended with status {status}")
        if status != 0:
            raise Failure(f"the second copy ended with status {status}: {second.stderr.read()}")
        order = wait_for("the first window raised above xclock",
                         lambda: (lambda o: o if o.index(first) > o.index(cover_id) else None)(
                             stacking_order()), 5, 0.05)
        step(f"the first window is above xclock again ({order.index(first)} > {order.index(cover_id)})")
        windows = run(["xdotool", "search", "--name", e2e.TITLE], check=False).split()
        if windows != [lab.window]:
            raise Failure(f"windows titled like the lab: {windows}, expected only {lab.window}")
        expect_mode(LAB_SIZE, "after the second start")
        watch.mark()
        watch.stop()
        if watch.modes():
            raise Failure(f"the second copy changed the mode: {watch.modes()}")
        step("the second copy changed no mode")
    finally:
        cover.terminate()
        cover.wait(5)

    close_by_button(lab)
    wait_mode(START_SIZE, "after the first copy closed")

    step("--- two starts at once, as a double click twice")
    watch = ModeWatch(tmp)
    both = [subprocess.Popen([lab.exe], env=lab.env, stdin=subprocess.DEVNULL) for _ in range(2)]
    try:
        ended = wait_for("one of the two to end by itself",
                         lambda: [p for p in both if p.poll() is not None], 20, 0.02)
        if len(ended) != 1 or ended[0].returncode != 0:
            raise Failure(f"of two starts at once, {len(ended)} ended (statuses "
                          f"{[p.returncode for p in ended]}); expected one, with status 0")
        running = next(p for p in both if p is not ended[0])
        lab.proc = running
        lab.window = wait_for("the window of the one that runs", lab._find_window, 20, 0.05)
        windows = run(["xdotool", "search", "--name", e2e.TITLE], check=False).split()
        if windows != [lab.window]:
            raise Failure(f"windows titled like the lab: {windows}, expected only {lab.window}")
        geometry = run(["xdotool", "getwindowgeometry", "--shell", lab.window])
        values = dict(line.split("=", 1) for line in geometry.split())
        lab.origin = (int(values["X"]), int(values["Y"]))
        wait_mode(LAB_SIZE, "while the one copy runs")
        close_by_button(lab)
        wait_mode(START_SIZE, "after it closed")
        watch.mark()
        modes = watch.modes()
        step(f"modes set: {modes}")
        if modes != ["1024x768", f"{START_SIZE[0]}x{START_SIZE[1]}"]:
            raise Failure(f"the modes set were {modes}: expected one switch there and one back")
    finally:
        watch.stop()
        for p in both:
            if p.poll() is None:
                p.kill()
                p.wait(5)


def scenario_signals(lab, tmp):
    step("--- SIGQUIT, as Ctrl+\\ in the terminal")
    expect_mode(START_SIZE, "before start")
    lab.start()
    lab.guardian()
    expect_mode(LAB_SIZE, "while running")
    lab.proc.send_signal(signal.SIGQUIT)
    status = lab.wait_exit(10)
    step(f"program ended with status {status}")
    if status != 0:
        raise Failure(f"after SIGQUIT the program ended with status {status}, not 0 as after SIGTERM")
    wait_mode(START_SIZE, "after SIGQUIT")

    step("--- started under nohup: SIGHUP ignored")
    lab.start(ignore=(signal.SIGHUP,))
    expect_mode(LAB_SIZE, "while running")
    lab.proc.send_signal(signal.SIGHUP)
    # SIGTERM after SIGHUP: the lab handles them in the order they came, so
    # a SIGHUP that closed it would show as the end, and SIGTERM's close
    # restores either way; what tells is whether it was running the moment
    # SIGHUP was handled. The window still answers a click after SIGHUP:
    lab.click(e2e.BUTTON2)
    lab.wait_shot("the bench after SIGHUP", lab.bench_showing)
    if lab.proc.poll() is not None:
        raise Failure(f"SIGHUP ended the program (status {lab.proc.returncode})")
    expect_mode(LAB_SIZE, "after SIGHUP")
    step("SIGHUP ignored: the lab runs on and answers clicks")
    lab.proc.send_signal(signal.SIGTERM)
    status = lab.wait_exit(10)
    if status != 0:
        raise Failure(f"after SIGTERM the program ended with status {status}")
    wait_mode(START_SIZE, "after SIGTERM")


def scenario_outside(lab, tmp):
    step("--- the window destroyed by another client")
    expect_mode(START_SIZE, "before start")
    lab.start()
    guardian = lab.guardian()
    run(["xdotool", "windowclose", lab.window])
    status = lab.wait_exit(10)
    step(f"program ended with status {status}")
    if status != 0:
        raise Failure(f"the program ended with status {status}")
    wait_mode(START_SIZE, "after the window was destroyed")
    expect_no_guardian_left(guardian)

    step("--- the X connection killed (xkill)")
    watch = ModeWatch(tmp)
    lab.start()
    guardian = lab.guardian()
    expect_mode(LAB_SIZE, "while running")
    run(["xkill", "-id", lab.window])
    status = lab.wait_exit(10)
    step(f"program ended with status {status}")
    # The lab restored through a connection of its own before it ended and
    # released its guardian, which it reaped.
    expect_mode(START_SIZE, "as soon as the program ended")
    expect_reaped_by_lab(guardian)
    watch.mark()
    modes = watch.modes()
    watch.stop()
    step(f"modes set: {modes}")
    if modes != ["1024x768", f"{START_SIZE[0]}x{START_SIZE[1]}"]:
        raise Failure(f"the modes set were {modes}: expected one switch there and one back")


def scenario_wayland(lab, tmp):
    env = dict(lab.env)
    env["WAYLAND_DISPLAY"] = "wayland-0"
    expect_mode(START_SIZE, "before start")
    lab.start(env=env)
    wait_mode(LAB_SIZE, "with WAYLAND_DISPLAY set on a plain X server")
    close_by_button(lab)
    wait_mode(START_SIZE, "after the program ended")


def scenario_saved_size(lab, tmp):
    start, _ = e2e.screen_mode()
    step(f"started at {e2e.fmt_size(start)}")
    if start in (START_SIZE, LAB_SIZE):
        raise Failure("run this scenario on a server started at another size (--size)")
    back = f"{start[0]}x{start[1]}"
    for how in ("Закрыть", "SIGKILL"):
        step(f"--- end by {how}")
        watch = ModeWatch(tmp)
        lab.start()
        wait_mode(LAB_SIZE, "while running")
        if how == "Закрыть":
            close_by_button(lab)
            # Set back by the lab itself, before it ended.
            expect_mode(start, "as soon as the program ended")
        else:
            lab.proc.send_signal(signal.SIGKILL)
            lab.wait_exit(10)
            wait_for(f"xrandr to report {e2e.fmt_size(start)} within {RESTORE_BOUND}s of the end",
                     lambda: e2e.screen_mode()[0] == start, RESTORE_BOUND, 0.01)
        watch.mark()
        modes = watch.modes()
        watch.stop()
        step(f"modes set: {modes}")
        # Exactly the saved size, straight away: no other size on the way.
        if modes != ["1024x768", back]:
            raise Failure(f"the modes set were {modes}: expected 1024x768 and then {back}")


def scenario_crash(lab, tmp):
    for how in ("SIGKILL", "SIGSEGV", "SIGABRT", "SIGKILL during a needle slide"):
        step(f"--- {how}")
        # Each start after the first also shows that a killed copy leaves no
        # lock behind.
        expect_mode(START_SIZE, "before start")
        lab.start()
        guardian = lab.guardian()
        wait_mode(LAB_SIZE, "while running")
        sig = getattr(signal, how.split()[0])
        if how.endswith("slide"):
            lab.click(e2e.BUTTON2)
            lab.wait_shot("the bench", lab.bench_showing)
            lab.wait_rest("needles at zero", lambda s, o: o == (0, 0))
            lab.click(e2e.IMG_VKL)

            def moving():
                a, _ = lab.needles(lab.shot())
                return a is not None and 0 < a < e2e.FULL_SCALE

            wait_for("the ammeter needle on its way", moving, 5, 0)
            step("the ammeter needle is on its way")
        lab.proc.send_signal(sig)
        status = lab.wait_exit(10)
        ended = time.monotonic()
        step(f"program ended with status {status}")
        if status != -sig:
            raise Failure(f"the program ended with status {status}, not by {sig.name}")
        wait_for(f"xrandr to report {e2e.fmt_size(START_SIZE)} within {RESTORE_BOUND}s of the end",
                 lambda: e2e.screen_mode()[0] == START_SIZE, RESTORE_BOUND, 0.01)
        step(f"{e2e.fmt_size(START_SIZE)} back {time.monotonic() - ended:.3f}s after the end")
        code = reap_guardian(guardian, 5)
        step(f"the guardian ended with status {code}")
        if code != GUARDIAN_RESTORED:
            raise Failure(f"the guardian ended with status {code}, not {GUARDIAN_RESTORED} (restored)")
        expect_no_guardian_left(guardian)


def scenario_close_once(lab, tmp):
    expect_mode(START_SIZE, "before start")
    watch = ModeWatch(tmp)
    lab.start()
    guardian = lab.guardian()
    expect_mode(LAB_SIZE, "while running")
    close_by_button(lab)
    expect_mode(START_SIZE, "as soon as the program ended")
    expect_reaped_by_lab(guardian)
    watch.mark()
    modes = watch.modes()
    watch.stop()
    step(f"modes set while the lab ran and ended: {modes}")
    if modes != ["1024x768", f"{START_SIZE[0]}x{START_SIZE[1]}"]:
        raise Failure(f"the modes set were {modes}: expected one switch there and one back")


def scenario_no_guardian(lab, tmp):
    now, _ = e2e.screen_mode()
    step(f"started at {e2e.fmt_size(now)}")
    lab.start()
    lab.wait_shot("the title screen", lab.title_showing)
    found = guardians_of(lab.proc.pid)
    if found:
        raise Failure(f"a guardian runs although the mode does not change: {found}")
    expect_mode(now, "while running")
    step("no guardian while the lab runs")
    # "Закрыть" may lie off a screen smaller than the window: the same close
    # by SIGTERM.
    lab.proc.send_signal(signal.SIGTERM)
    status = lab.wait_exit(10)
    if status != 0:
        raise Failure(f"the program ended with status {status}")
    expect_mode(now, "after the program ended")


def scenario_no_display(exe, tmp):
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    base["QT_QPA_PLATFORM"] = "xcb"
    base["XDG_RUNTIME_DIR"] = tmp
    unused = next(n for n in range(979, 999) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    for display, named in ((None, "DISPLAY"), (f":{unused}", f":{unused}")):
        env = dict(base)
        if display:
            env["DISPLAY"] = display
        step(f"--- DISPLAY {'unset' if display is None else display}")
        try:
            done = subprocess.run([exe], env=env, capture_output=True, text=True, timeout=20,
                                  stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired as exc:
            raise Failure("the program did not end without a display") from exc
        lines = done.stderr.splitlines()
        step(f"exit status {done.returncode}, stderr {lines}")
        if done.returncode != 1:
            raise Failure(f"exit status {done.returncode}, expected 1")
        if len(lines) != 1 or named not in lines[0]:
            raise Failure(f"expected one line naming {named} on stderr, got {lines}")


def scenario_long_paste(lab, tmp):
    expect_mode(START_SIZE, "before start")
    lab.start()
    lab.click(e2e.BUTTON2)
    lab.wait_shot("the bench", lab.bench_showing)
    # Words, as a pupil's pasted notes would be: the text the box quotes
    # wraps into many lines.
    pasted = ("0,5 В " * 20000)[:100000]
    step("put 100 KB on the clipboard, paste it into the current's field")
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-loops", "1"],
                            stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
    clip.stdin.write(pasted.encode("utf-8"))
    clip.stdin.close()
    lab.click(e2e.EDIT1)
    lab.keys("ctrl+v")
    clip.wait(10)
    lab.type_into(e2e.EDIT2, "6")
    lab.type_into(e2e.EDIT3, "20")
    lab.click(e2e.BUTTON8)
    box = wait_for("the error box", lambda: run(["xdotool", "search", "--onlyvisible", "--name",
                                                  "^Ohmlab$"], check=False).split()[:1], 10, 0.05)[0]
    geometry = dict(line.split("=", 1)
                    for line in run(["xdotool", "getwindowgeometry", "--shell", box]).split())
    x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    step(f"error box {w}x{h} at {x},{y}")
    lab.keep(lab.shot(), "error-box")
    if x < 0 or y < 0 or x + w > LAB_SIZE[0] or y + h > LAB_SIZE[1]:
        raise Failure(f"the error box ({w}x{h} at {x},{y}) does not fit the {e2e.fmt_size(LAB_SIZE)} screen")
    # Its OK button has the focus within the box: Return presses it.
    run(["xdotool", "windowfocus", "--sync", box])
    run(["xdotool", "key", "Return"])
    wait_for("the error box to close",
             lambda: not run(["xdotool", "search", "--onlyvisible", "--name", "^Ohmlab$"],
                             check=False).split(), 10, 0.05)
    step("the box closed by its OK button")
    expect_mode(LAB_SIZE, "after the box")
    close_by_button(lab)
    wait_mode(START_SIZE, "after the program ended")


def kill_and_expect_restore(lab, guardian, mode):
    """SIGKILL: the guardian sets `mode` (size, rate) back and ends restored."""
    lab.proc.send_signal(signal.SIGKILL)
    lab.wait_exit(10)
    wait_for(f"xrandr to report {e2e.fmt_size(mode[0])} within {RESTORE_BOUND}s of the end",
             lambda: e2e.screen_mode()[0] == mode[0], RESTORE_BOUND, 0.01)
    shown = e2e.screen_mode()
    step(f"after SIGKILL: {e2e.fmt_size(shown[0])} at {shown[1]} Hz")
    if mode[1] is not None and shown != mode:
        raise Failure(f"after SIGKILL the screen shows {shown}, expected {mode}")
    code = reap_guardian(guardian, 5)
    if code != GUARDIAN_RESTORED:
        raise Failure(f"the guardian ended with status {code}, not {GUARDIAN_RESTORED} (restored)")
    expect_no_guardian_left(guardian)


def scenario_platform_list(lab, tmp):
    # No compositor answers in the lab's runtime folder.
    listed = dict(lab.env, QT_QPA_PLATFORM="wayland;xcb", WAYLAND_DISPLAY="wayland-0")
    session = {k: v for k, v in lab.env.items() if k != "QT_QPA_PLATFORM"}
    session.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE", WAYLAND_DISPLAY="wayland-0")
    for name, env in (("QT_QPA_PLATFORM=wayland;xcb", listed), ("XDG_SESSION_TYPE=wayland", session)):
        step(f"--- {name}, no compositor: Qt falls back to X11")
        expect_mode(START_SIZE, "before start")
        lab.start(env=env)
        guardian = lab.guardian()
        wait_mode(LAB_SIZE, "while running")
        kill_and_expect_restore(lab, guardian, (START_SIZE, None))

        step(f"--- {name}: two copies, closed in the order they started")
        lab.start(env=env)
        wait_mode(LAB_SIZE, "while the first copy runs")
        second = subprocess.run([lab.exe], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=20)
        step(f"the second copy ended with status {second.returncode}")
        if second.returncode != 0:
            raise Failure(f"the second copy ended with status {second.returncode}: {second.stderr}")
        expect_mode(LAB_SIZE, "after the second start")
        close_by_button(lab)
        wait_mode(START_SIZE, "after the first copy closed")


def scenario_loader(lab, tmp):
    loader = "/lib64/ld-linux-x86-64.so.2"
    if not os.path.exists(loader):
        raise Failure(f"{loader} is missing")
    # A mount namespace of its own with an empty /proc: the lab cannot read
    # /proc/self/exe there.
    hidden = ("unshare", "--mount", "--", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0" "$@"')
    ways = [("through the loader", (loader,))]
    if subprocess.run(hidden[:-1] + ('mount -t tmpfs none /proc && test ! -e /proc/self/exe',),
                      stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        ways += [("with /proc hidden", hidden), ("through the loader with /proc hidden", hidden + (loader,))]
    else:
        step("no mount namespace can be made here: /proc stays in view")
    for how, through in ways:
        step(f"--- {how}, closed by \"Закрыть\"")
        lab.start(through=through)
        guardian = lab.guardian()
        wait_mode(LAB_SIZE, "while running")
        close_by_button(lab)
        expect_mode(START_SIZE, "as soon as the program ended")
        expect_reaped_by_lab(guardian)
        step(f"--- {how}, SIGKILL")
        lab.start(through=through)
        guardian = lab.guardian()
        wait_mode(LAB_SIZE, "while running")
        kill_and_expect_restore(lab, guardian, (START_SIZE, None))


def scenario_guardian_killed(lab, tmp):
    expect_mode(START_SIZE, "before start")
    lab.start()
    first = lab.guardian()
    wait_mode(LAB_SIZE, "while running")
    os.kill(first, signal.SIGKILL)
    wait_for(f"the killed guardian {first} reaped (not even a zombie)",
             lambda: first not in processes(), 5, 0.01)
    if lab.proc.poll() is not None:
        raise Failure("the lab ended with its guardian")
    step(f"the killed guardian {first} is gone, the lab runs on")
    second = wait_for("another guardian", lambda: [p for p in guardians_of(lab.proc.pid) if p != first], 5, 0.02)
    step(f"guardian {second[0]} took its place")
    kill_and_expect_restore(lab, second[0], (START_SIZE, None))


def scenario_saved_rate(lab, tmp):
    run(["xrandr", "--output", "DUMMY0", "--mode", "800x600", "--rate", "72"])
    start = e2e.screen_mode()
    step(f"started at {e2e.fmt_size(start[0])} at {start[1]} Hz")
    if start != ((800, 600), 72.19):
        raise Failure(f"the server shows {start}, not 800x600 at 72.19 Hz")
    step("--- closed by \"Закрыть\"")
    lab.start()
    guardian = lab.guardian()
    wait_mode(LAB_SIZE, "while running")
    close_by_button(lab)
    shown = e2e.screen_mode()
    step(f"after \"Закрыть\": {e2e.fmt_size(shown[0])} at {shown[1]} Hz")
    if shown != start:
        raise Failure(f"after \"Закрыть\" the screen shows {shown}, expected {start}")
    expect_reaped_by_lab(guardian)
    step("--- SIGKILL")
    lab.start()
    guardian = lab.guardian()
    wait_mode(LAB_SIZE, "while running")
    kill_and_expect_restore(lab, guardian, start)


SCENARIOS = {
    "platform-list": scenario_platform_list,
    "loader": scenario_loader,
    "guardian-killed": scenario_guardian_killed,
    "saved-rate": scenario_saved_rate,
    "long-paste": scenario_long_paste,
    "two-copies": scenario_two_copies,
    "signals": scenario_signals,
    "outside": scenario_outside,
    "wayland": scenario_wayland,
    "saved-size": scenario_saved_size,
    "crash": scenario_crash,
    "close-once": scenario_close_once,
    "no-guardian": scenario_no_guardian,
}


def main():
    args = e2e.scenario_args(__doc__, list(SCENARIOS) + ["no-display"])
    exe = os.path.abspath(args.ohmlab)

    if args.scenario == "no-display":
        tmp = tempfile.mkdtemp(prefix="ohmlab-safety.")
        try:
            scenario_no_display(exe, tmp)
        except Failure as exc:
            step(f"FAILED: {exc}")
            return 1
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
        step("no-display: passed")
        return 0

    def scenario(env, tmp, labs):
        # Orphans of the lab (a guardian that outlives it) come to us.
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_CHILD_SUBREAPER = 36
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        lab = Lab(exe, args.shots, env)
        labs.append(lab)
        SCENARIOS[args.scenario](lab, tmp)

    return e2e.drive(args.scenario, args.shots, scenario,
                     tools=e2e.X_TOOLS + ("xev", "xkill", "xprop", "xclock", "xclip"),
                     prefix="ohmlab-safety.", drop=("WAYLAND_DISPLAY",))


if __name__ == "__main__":
    sys.exit(main())
