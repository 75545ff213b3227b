#!/usr/bin/env python3
"""The display against a user who starts the lab oddly, or changes the
server under it.

    display_attacks_e2e.py SCENARIO OHMLAB --shots DIR

Run under tests/xorg/with-xorg.sh. Scenarios:

  repeated-options  -platform and -display given twice: the last counts, as
                    Qt reads them; the lab switches only the display it
                    draws on, and its guardian watches that one
  empty-display     -display '': the display DISPLAY names, locked as that
                    name, switched and set back
  removed-mode      the mode saved at the switch taken off the output during
                    the lesson: its preferred mode comes back, after SIGTERM
                    and after SIGKILL, said once on stderr, and nobody claims
                    to have set the mode that is gone

  killed-first      the first copy killed while a second starts (20 trials,
                    the first stopped before its window shows, then killed
                    while the second waits for it): the second takes over,
                    and each trial ends with exactly one lab
  two-names         one server by another name (localhost:N, 127.0.0.1:N,
                    [::1]:N, tcp/localhost:N, unix/:N, the host's name):
                    of two copies started at once by the two names, one
                    runs; a copy started later by the other name raises it
                    (run on a server that listens on TCP: --listen-tcp)
  squatted          another user owns the lock file's name and the private
                    fallback folder, XDG_RUNTIME_DIR unset: still one copy
  work-areas        _NET_WORKAREA in range but not for the screen the window
                    is shown on (640 512 640 512), and one a window manager
                    that died left behind: the window stands as with none;
                    a panel of a manager that runs is kept to its edge
  no-display-language  no display to open: the one line on stderr in the
                    language --help speaks (Russian, English under an
                    English locale), exit status 1

A second server, where a scenario needs one, is started here through
with-xorg.sh and stopped however the scenario ends.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
import display_safety_e2e as safety  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for, expect_mode, wait_mode  # noqa: E402

START_SIZE = e2e.START_SIZE
LAB_SIZE = e2e.LAB_SIZE
WITH_XORG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xorg", "with-xorg.sh")


class SecondServer:
    """Another private Xorg, for as long as the with-block runs."""

    def __init__(self, *options):
        self.options = options
        self.proc = None
        self.display = None

    def __enter__(self):
        # The command on it prints where it is and waits for its stdin to close.
        waiter = [sys.executable, "-c",
                  "import os, sys; print(os.environ['DISPLAY'], flush=True); sys.stdin.read()"]
        self.proc = subprocess.Popen(["bash", WITH_XORG, "-q", *self.options, "--", *waiter],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if not line.startswith(":"):
            self.__exit__(None, None, None)
            raise Failure(f"the second server did not start (with-xorg said {line!r})")
        self.display = line
        step(f"a second server on {self.display}")
        return self

    def __exit__(self, *exc):
        if self.proc is None:
            return False
        try:
            self.proc.stdin.close()
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.terminate()
            self.proc.wait(20)
        self.proc = None
        return False

    def mode(self):
        return e2e_mode_on(self.display)


class WindowManagerCheck:
    """What a running window manager publishes for clients to know it runs:
    a window of its own named by the root's _NET_SUPPORTING_WM_CHECK, which
    names itself. Kept on a connection of the test's own for as long as the
    with-block runs; `stale` leaves the root's property behind at the end, as
    a manager that died does."""

    def __init__(self, stale=False):
        import ctypes
        self.ctypes = ctypes
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                               ctypes.c_ulong]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.stale = stale
        self.display = None

    def __enter__(self):
        c = self.ctypes
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise Failure("no connection for the window manager's check window")
        root = self.x.XDefaultRootWindow(self.display)
        self.window = self.x.XCreateSimpleWindow(self.display, root, -10, -10, 1, 1, 0, 0, 0)
        check = self.x.XInternAtom(self.display, b"_NET_SUPPORTING_WM_CHECK", 0)
        xa_window = 33  # XA_WINDOW
        value = c.c_ulong(self.window)
        for on in (root, self.window):
            self.x.XChangeProperty(self.display, on, check, xa_window, 32, 0, c.byref(value), 1)
        self.x.XSync(self.display, 0)
        step(f"a window manager's check window 0x{self.window:x}")
        return self

    def __exit__(self, *exc):
        if self.display:
            if not self.stale:
                run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"], check=False)
            self.x.XCloseDisplay(self.display)  # its window goes with it
            self.display = None
        return False


def e2e_mode_on(display):
    """The screen's size on another display, as xrandr reports it."""
    out = subprocess.run(["xrandr", "--current"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=10).stdout
    found = re.search(r"current (\d+) x (\d+)", out)
    if not found:
        raise Failure(f"xrandr on {display} reported no size:\n{out}")
    return int(found.group(1)), int(found.group(2))


def handles_sigterm(pid):
    """True once the process catches SIGTERM (the lab sets its handler once
    the window is made)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return (int(line.split()[1], 16) >> (signal.SIGTERM - 1)) & 1 == 1
    except OSError:
        pass
    return False


def start_lab(lab, args, env=None, stderr=None):
    """The lab with these arguments, its window looked for on this display."""
    step(f"start {lab.exe} {' '.join(repr(a) for a in args)}")
    lab.proc = subprocess.Popen([lab.exe, *args], env=env or lab.env, stdin=subprocess.DEVNULL,
                                stderr=stderr)
    lab.window = wait_for("the lab's window", lab._find_window, 20, 0.05)


def end_by(lab, sig):
    lab.proc.send_signal(sig)
    status = lab.wait_exit(10)
    step(f"ended by {sig.name}: status {status}")
    return status


def scenario_repeated_options(lab, tmp):
    step("--- -platform xcb -platform offscreen: Qt draws off screen, the display is left alone")
    watch = safety.ModeWatch(tmp)
    proc = subprocess.Popen([lab.exe, "-platform", "xcb", "-platform", "offscreen"], env=lab.env,
                            stdin=subprocess.DEVNULL)
    lab.proc = proc
    wait_for("the lab to run (its SIGTERM handler set)", lambda: handles_sigterm(proc.pid)
             or proc.poll() is not None, 20, 0.02)
    if proc.poll() is not None:
        raise Failure(f"the lab ended at once with status {proc.returncode}")
    if safety.guardians_of(proc.pid):
        raise Failure("a guardian runs though nothing is switched")
    if end_by(lab, signal.SIGTERM) != 0:
        raise Failure("the lab did not end cleanly")
    watch.mark()
    modes = watch.modes()
    watch.stop()
    step(f"modes set: {modes}")
    if modes:
        raise Failure(f"the display was switched though Qt drew off screen: {modes}")
    expect_mode(START_SIZE, "after the lab ended")

    here = os.environ["DISPLAY"]
    with SecondServer() as other:
        step(f"--- -display {other.display} -display {here}: drawn on {here}, {other.display} untouched")
        start_lab(lab, ["-display", other.display, "-display", here])
        guardian = safety.guardians_of(lab.proc.pid)
        wait_mode(LAB_SIZE, f"on {here}, where the lab draws")
        if other.mode() != START_SIZE:
            raise Failure(f"{other.display} was switched to {other.mode()}")
        step(f"{other.display} stays at {e2e.fmt_size(START_SIZE)}")
        if len(guardian) != 1:
            raise Failure(f"the lab has {len(guardian)} guardians")
        safety.kill_and_expect_restore(lab, guardian[0], (START_SIZE, None))
        if other.mode() != START_SIZE:
            raise Failure(f"{other.display} is at {other.mode()} after the lab's end")

        step(f"--- -display {here} -display {other.display}: drawn on {other.display}, {here} untouched")
        lab.proc = subprocess.Popen([lab.exe, "-display", here, "-display", other.display], env=lab.env,
                                    stdin=subprocess.DEVNULL)
        wait_for(f"{other.display} at {e2e.fmt_size(LAB_SIZE)}", lambda: other.mode() == LAB_SIZE
                 or lab.proc.poll() is not None, 20, 0.05)
        if lab.proc.poll() is not None:
            raise Failure(f"the lab ended with status {lab.proc.returncode}")
        expect_mode(START_SIZE, f"on {here}, where the lab does not draw")
        guardian = wait_for("the lab's guardian", lambda: safety.guardians_of(lab.proc.pid), 5, 0.02)
        lab.proc.send_signal(signal.SIGKILL)
        lab.wait_exit(10)
        wait_for(f"{other.display} back at {e2e.fmt_size(START_SIZE)}", lambda: other.mode() == START_SIZE,
                 safety.RESTORE_BOUND, 0.01)
        code = safety.reap_guardian(guardian[0], 5)
        if code != safety.GUARDIAN_RESTORED:
            raise Failure(f"the guardian ended with status {code}")
        expect_mode(START_SIZE, f"on {here} after the lab's end")


def scenario_empty_display(lab, tmp):
    expect_mode(START_SIZE, "before start")
    start_lab(lab, ["-display", ""])
    guardian = lab.guardian()
    wait_mode(LAB_SIZE, "while the lab runs")

    step("--- a second copy, started without -display: the same server, so it ends")
    second = subprocess.run([lab.exe], env=lab.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=20)
    step(f"the second copy ended with status {second.returncode}")
    if second.returncode != 0:
        raise Failure(f"the second copy ended with status {second.returncode}: {second.stderr}")
    windows = run(["xdotool", "search", "--name", e2e.TITLE], check=False).split()
    if windows != [lab.window]:
        raise Failure(f"windows titled like the lab: {windows}")
    if lab.proc.poll() is not None:
        raise Failure(f"the first copy ended ({lab.proc.returncode})")

    if end_by(lab, signal.SIGTERM) != 0:
        raise Failure("the lab did not end cleanly")
    expect_mode(START_SIZE, "as soon as the lab ended")
    safety.expect_reaped_by_lab(guardian)


# 1200 x 900 at 60 Hz, by the CVT formula (cvt 1200 900 60).
MADE_MODE = ("1200x900", "88.75", "1200", "1272", "1392", "1584", "900", "903", "913", "934",
             "-hsync", "+vsync")


def output_and_modes():
    """The output that shows, and the sizes it lists, in its order."""
    out = run(["xrandr", "--current"])
    name = None
    sizes = []
    for line in out.splitlines():
        if not line.startswith(" ") and " connected" in line:
            if name is not None:
                break
            name = line.split()[0]
        elif name is not None and line.startswith("   "):
            w, h = re.match(r"\s+(\d+)x(\d+)", line).groups()
            sizes.append((int(w), int(h)))
    if name is None:
        raise Failure(f"no output shows:\n{out}")
    return name, sizes


def scenario_removed_mode(lab, tmp):
    output, listed = output_and_modes()
    preferred = listed[0]
    step(f"output {output}, its preferred mode {e2e.fmt_size(preferred)}")
    made = (1200, 900)
    for how in (signal.SIGTERM, signal.SIGKILL):
        step(f"--- started at {e2e.fmt_size(made)}, that mode taken away, ended by {how.name}")
        run(["xrandr", "--newmode", *MADE_MODE])
        run(["xrandr", "--addmode", output, MADE_MODE[0]])
        run(["xrandr", "--output", output, "--mode", MADE_MODE[0]])
        wait_mode(made, "before start")
        errors = open(os.path.join(tmp, f"stderr-{how.name}"), "w+")
        start_lab(lab, [], stderr=errors)
        guardian = lab.guardian()
        wait_mode(LAB_SIZE, "while the lab runs")
        run(["xrandr", "--delmode", output, MADE_MODE[0]])
        run(["xrandr", "--rmmode", MADE_MODE[0]])
        step(f"{MADE_MODE[0]} taken off {output}")
        lab.proc.send_signal(how)
        lab.wait_exit(10)
        wait_for(f"{e2e.fmt_size(preferred)} in its place", lambda: e2e.screen_mode()[0] == preferred,
                 safety.RESTORE_BOUND if how == signal.SIGKILL else 5, 0.01)
        if how == signal.SIGKILL:
            code = safety.reap_guardian(guardian, 5)
            if code != safety.GUARDIAN_RESTORED:
                raise Failure(f"the guardian ended with status {code}")
        else:
            safety.expect_reaped_by_lab(guardian)
        expect_mode(preferred, "after the end")
        errors.seek(0)
        lines = errors.read().splitlines()
        errors.close()
        step(f"stderr: {lines}")
        gone = [line for line in lines if "1200x900 is gone" in line]
        if len(gone) != 1 or f"{preferred[0]}x{preferred[1]}" not in gone[0]:
            raise Failure(f"expected one line saying 1200x900 is gone and what stands in: {lines}")
        if any("1200x900" in line and "again" in line for line in lines):
            raise Failure(f"a line claims 1200x900 was set again: {lines}")


def lab_windows():
    return run(["xdotool", "search", "--name", e2e.TITLE], check=False).split()


def lock_holder():
    """The process the lock file of this user and display names, or None."""
    number = os.environ["DISPLAY"].split(":", 1)[1].split(".")[0]
    try:
        with open(f"/tmp/ohmlab-{os.getuid()}-_{int(number)}.lock") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def server_answers():
    try:
        subprocess.run(["xprop", "-root", "-len", "0", "_NET_WORKAREA"], capture_output=True, timeout=0.5)
        return True
    except subprocess.TimeoutExpired:
        return False


def scenario_killed_first(lab, tmp):
    import random
    chance = random.Random(32)  # the same trials every run
    trial = 0
    voided = 0
    while trial < 20:
        trial += 1
        meanwhile = chance.uniform(0.0, 0.3)
        step(f"--- trial {trial}: the first stopped once it holds the lock, killed {meanwhile:.3f}s "
             "into the second's start")
        expect_mode(START_SIZE, "before the first starts")
        first = subprocess.Popen([lab.exe], env=lab.env, stdin=subprocess.DEVNULL)
        second = None
        try:
            wait_for("the first copy to hold the lock", lambda: lock_holder() == first.pid, 10, 0.0005)
            first.send_signal(signal.SIGSTOP)
            # Stopped within a grab of the server (its switch), it would
            # hold every client: let it on a little and stop it again.
            while not server_answers():
                first.send_signal(signal.SIGCONT)
                time.sleep(0.002)
                first.send_signal(signal.SIGSTOP)
            if lab_windows():
                voided += 1
                if voided > 10:
                    raise Failure("the first copy's window showed before it could be stopped, ten times")
                step("its window showed before it was stopped: the trial again")
                trial -= 1
                guardians = safety.guardians_of(first.pid)
                first.kill()
                first.wait(5)
                for guardian in guardians:
                    safety.reap_guardian(guardian, 5)
                wait_mode(START_SIZE, "after the void trial")
                continue
            second = subprocess.Popen([lab.exe], env=lab.env, stdin=subprocess.DEVNULL)
            lab.proc = second
            deadline = time.monotonic() + meanwhile
            while time.monotonic() < deadline and second.poll() is None:
                time.sleep(0.005)
            if second.poll() is not None:
                raise Failure(f"the second copy ended ({second.returncode}) while the first was stopped")
            # A guardian of the first, where it had switched already, restores first.
            guardians = safety.guardians_of(first.pid)
            first.send_signal(signal.SIGKILL)
            first.wait(10)
            for guardian in guardians:
                safety.reap_guardian(guardian, 5)
            lab.window = wait_for("the second copy's window", lab._find_window, 20, 0.02)
            windows = lab_windows()
            if windows != [lab.window]:
                raise Failure(f"windows titled like the lab: {windows}")
            wait_mode(LAB_SIZE, "with the second copy as the lab")
            guardians = safety.guardians_of(second.pid)
            if len(guardians) != 1:
                raise Failure(f"the second copy has {len(guardians)} guardians")
            if end_by(lab, signal.SIGTERM) != 0:
                raise Failure("the second copy did not end cleanly")
            wait_mode(START_SIZE, "after the second copy ended")
            safety.expect_reaped_by_lab(guardians[0])
        finally:
            for proc in (first, second):
                if proc is not None and proc.poll() is None:
                    proc.kill()
                    proc.wait(5)


def local_names():
    number = os.environ["DISPLAY"].split(":", 1)[1].split(".")[0]
    return [f"localhost:{number}", f"127.0.0.1:{number}", f"[::1]:{number}", f"tcp/localhost:{number}",
            f"unix/:{number}", f"{os.uname().nodename}:{number}"]


def one_lab_from(lab, envs, meanwhile=None, stderr=None):
    """Copies started at once, one in each environment: exactly one runs,
    with one window, the others end by themselves with status 0. Then
    meanwhile(), and the one that runs is ended by SIGTERM, which sets the
    mode back. Every copy is ended however this ends."""
    procs = [subprocess.Popen([lab.exe], env=env, stdin=subprocess.DEVNULL, stderr=stderr) for env in envs]
    try:
        wait_for("all but one to end by themselves",
                 lambda: sum(p.poll() is not None for p in procs) == len(procs) - 1, 20, 0.02)
        ended = [p for p in procs if p.poll() is not None]
        if any(p.returncode != 0 for p in ended):
            raise Failure(f"a copy ended with status {[p.returncode for p in ended]}")
        lab.proc = next(p for p in procs if p.poll() is None)
        lab.window = wait_for("the window of the one that runs", lab._find_window, 20, 0.05)
        windows = lab_windows()
        if windows != [lab.window]:
            raise Failure(f"windows titled like the lab: {windows}")
        wait_mode(LAB_SIZE, "while the one copy runs")
        if meanwhile:
            meanwhile()
        if end_by(lab, signal.SIGTERM) != 0:
            raise Failure("the lab did not end cleanly")
        wait_mode(START_SIZE, "after the lab ended")
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait(5)


def scenario_two_names(lab, tmp):
    here = os.environ["DISPLAY"]
    for other in local_names():
        reachable = subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=other), capture_output=True,
                                   timeout=10).returncode == 0
        if not reachable:
            raise Failure(f"the server does not answer as {other}: run with --listen-tcp")
        for names in ((here, other), (other, here)):
            step(f"--- {names[0]} and {names[1]} at once")
            expect_mode(START_SIZE, "before start")

            def later(name=names[1]):
                step(f"--- then {name} alone, while one runs")
                done = subprocess.run([lab.exe], env=dict(lab.env, DISPLAY=name), stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, timeout=20)
                if done.returncode != 0 or lab_windows() != [lab.window]:
                    raise Failure(f"the later copy ended with {done.returncode}, windows {lab_windows()}")

            one_lab_from(lab, [dict(lab.env, DISPLAY=n) for n in names], later)


NOBODY = 65534


def scenario_squatted(lab, tmp):
    number = int(os.environ["DISPLAY"].split(":", 1)[1].split(".")[0])
    uid = os.getuid()
    lock = f"/tmp/ohmlab-{uid}-_{number}.lock"
    folder = f"/tmp/ohmlab-{uid}.d"
    if uid == NOBODY:
        raise Failure("run as another user than nobody")
    folder_was = os.stat(folder) if os.path.isdir(folder) else None
    env = {k: v for k, v in lab.env.items() if k != "XDG_RUNTIME_DIR"}
    try:
        with open(lock, "w") as f:
            f.write("theirs\n")
        os.chown(lock, NOBODY, NOBODY)
        if folder_was is None:
            os.mkdir(folder, 0o700)
        os.chown(folder, NOBODY, NOBODY)
        step(f"{lock} and {folder} are nobody's; XDG_RUNTIME_DIR unset")
        for count in (2, 5):
            step(f"--- {count} copies at once")
            expect_mode(START_SIZE, "before start")
            one_lab_from(lab, [env] * count, stderr=subprocess.DEVNULL)
        with open(lock) as f:
            if f.read() != "theirs\n":
                raise Failure("the other user's file was written")
    finally:
        os.unlink(lock)
        if folder_was is None:
            os.rmdir(folder)
        else:
            os.chown(folder, folder_was.st_uid, folder_was.st_gid)


def window_geometry(lab):
    values = dict(line.split("=", 1) for line in run(["xdotool", "getwindowgeometry", "--shell",
                                                      lab.window]).split())
    return (int(values["X"]), int(values["Y"])), (int(values["WIDTH"]), int(values["HEIGHT"]))


def placed(lab, args, when):
    """Where the lab's client stands and its size, started with args."""
    start_lab(lab, args)
    where = window_geometry(lab)
    step(f"{when}: client at {where[0]}, {e2e.fmt_size(where[1])}")
    if end_by(lab, signal.SIGTERM) != 0:
        raise Failure("the lab did not end cleanly")
    wait_mode(START_SIZE, "after the lab ended")
    return where


def set_work_area(values):
    run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
         ",".join(str(v) for v in values)])


def scenario_work_areas(lab, tmp):
    # Without a window manager the client area itself is centred on 1024 x
    # 768; with one, the 1008 x 695 it would have with its frame.
    alone = ((1024 - e2e.CLIENT_SIZE[0]) // 2, (768 - e2e.CLIENT_SIZE[1]) // 2), e2e.CLIENT_SIZE
    framed = ((1024 - 1008) // 2, (768 - 695) // 2), e2e.CLIENT_SIZE
    for args in ([], ["--keep-display"]):
        run(["xprop", "-root", "-remove", "_NET_WORKAREA"], check=False)
        control = placed(lab, args, f"{args or 'switched'}, no work area")
        if not args and control != alone:
            raise Failure(f"without a work area the client is at {control}, expected {alone}")
        with WindowManagerCheck():
            managed = placed(lab, args, f"{args or 'switched'}, no work area, a manager running")
        if not args and managed != framed:
            raise Failure(f"with a manager and no work area the client is at {managed}, expected {framed}")

        step(f"--- {args}: 640 512 640 512, a manager running")
        set_work_area([640, 512, 640, 512])
        with WindowManagerCheck():
            got = placed(lab, args, "640 512 640 512")
        if not args and got != managed:
            # After the switch to 1024 x 768 that area leaves less than half.
            raise Failure(f"the client is at {got}, expected {managed} as with no work area")
        (x, y), (w, h) = got
        if args and not (x >= 640 and y >= 512 and x + w <= START_SIZE[0] and y + h <= START_SIZE[1]):
            # The screen kept at its size: the area is half of it each way,
            # and the window stands whole within it.
            raise Failure(f"the client at {got} is not within the work area")

        for what, area in (("a panel of 24 rows", [0, 0, START_SIZE[0], START_SIZE[1] - 24]),
                           ("1024 x 768", [0, 0, 1024, 768])):
            step(f"--- {args}: {what} left by a manager that died")
            set_work_area(area)
            with WindowManagerCheck(stale=True):
                pass
            got = placed(lab, args, f"stale: {what}")
            if got != control:
                raise Failure(f"the client is at {got}, expected {control} as with no work area")
            run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"], check=False)

    step("--- a panel of 24 rows at the bottom, a manager running: kept to that edge after the switch")
    set_work_area([0, 0, START_SIZE[0], START_SIZE[1] - 24])
    with WindowManagerCheck():
        got = placed(lab, [], "panel of 24 rows")
    expected = (framed[0][0], (768 - 24 - 695) // 2), e2e.CLIENT_SIZE
    if got != expected:
        raise Failure(f"the client is at {got}, expected {expected}")
    run(["xprop", "-root", "-remove", "_NET_WORKAREA"], check=False)


def scenario_no_display_language(lab, tmp):
    unused = next(n for n in range(979, 999) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    base = {k: v for k, v in lab.env.items() if k not in ("DISPLAY", "LC_ALL", "LC_MESSAGES", "LANG")}
    # Written out here, as a reader of the terminal sees them.
    cases = (
        ({}, None, "ohmlab: не удаётся открыть дисплей: переменная DISPLAY не задана"),
        ({"LANG": "ru_RU.UTF-8"}, f":{unused}", f"ohmlab: не удаётся открыть дисплей :{unused}"),
        ({"LANG": "en_US.UTF-8"}, None, "ohmlab: cannot open a display: DISPLAY is not set"),
        ({"LC_ALL": "en_GB.UTF-8", "LANG": "ru_RU.UTF-8"}, f":{unused}", f"ohmlab: cannot open display :{unused}"),
        ({"LC_MESSAGES": "ru_RU.UTF-8", "LANG": "en_US.UTF-8"}, None,
         "ohmlab: не удаётся открыть дисплей: переменная DISPLAY не задана"),
    )
    for extra, display, line in cases:
        env = dict(base, **extra)
        if display:
            env["DISPLAY"] = display
        step(f"--- {extra or 'no locale'}, DISPLAY {display or 'unset'}")
        done = subprocess.run([lab.exe], env=env, capture_output=True, text=True, timeout=20,
                              stdin=subprocess.DEVNULL)
        lines = done.stderr.splitlines()
        step(f"exit status {done.returncode}, stderr {lines}")
        if done.returncode != 1:
            raise Failure(f"exit status {done.returncode}, expected 1")
        if lines != [line]:
            raise Failure(f"expected {[line]} on stderr, got {lines}")


SCENARIOS = {
    "work-areas": scenario_work_areas,
    "two-names": scenario_two_names,
    "squatted": scenario_squatted,
    "killed-first": scenario_killed_first,
    "no-display-language": scenario_no_display_language,
    "repeated-options": scenario_repeated_options,
    "empty-display": scenario_empty_display,
    "removed-mode": scenario_removed_mode,
}


def main():
    args = e2e.scenario_args(__doc__, list(SCENARIOS))
    exe = os.path.abspath(args.ohmlab)

    def scenario(env, tmp, labs):
        # A guardian that outlives the lab comes to us.
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_CHILD_SUBREAPER = 36
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        lab = safety.Lab(exe, args.shots, env)
        labs.append(lab)
        SCENARIOS[args.scenario](lab, tmp)

    return e2e.drive(args.scenario, args.shots, scenario,
                     tools=e2e.X_TOOLS + ("xev", "xprop", "xdpyinfo"),
                     prefix="ohmlab-attacks.", drop=("WAYLAND_DISPLAY",))


if __name__ == "__main__":
    sys.exit(main())
