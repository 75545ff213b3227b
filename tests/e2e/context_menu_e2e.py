#!/usr/bin/python3
"""An answer field's context menu, opened with the right mouse button and read
through AT-SPI, as a screen reader hears it: every item in Russian.

    /usr/bin/python3 context_menu_e2e.py OHMLAB

Run it under tests/xorg/with-xorg.sh. Like atspi_e2e.py it runs inside a D-Bus
session of its own with the accessibility bus, and exits 77 (skipped) where
pyatspi, D-Bus or the bus launcher is missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_e2e as atspi  # noqa: E402
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, lab_env, run  # noqa: E402

INNER = "--inside-session"

# Debian's qtbase_ru (qt6-translations-l10n), the accelerators' marks left out.
EXPECTED = ["Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
            "Удалить", "Выделить всё"]


def step(text):
    print(f"context-menu: {text}", flush=True)


class Focus:
    """The menu item that last took the focus. The toolkit leaves pop-up menus
    out of the application's children, so the menu is reached from its item."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.item = None
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        try:
            if event.detail1 and event.source.getRole() == self.pyatspi.ROLE_MENU_ITEM:
                self.item = event.source
        except Exception:
            pass

    def menu_items(self):
        if self.item is None:
            return None
        menu = self.item.parent
        # The item's shortcut follows a tab.
        return [menu.getChildAtIndex(i).name.split("\t")[0] for i in range(menu.childCount)
                if menu.getChildAtIndex(i).getRole() == self.pyatspi.ROLE_MENU_ITEM]


def inner(ohmlab):
    import pyatspi

    tmp = tempfile.mkdtemp(prefix="ohmlab-menu.")
    env = dict(lab_env(tmp), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    launcher = subprocess.Popen([atspi.BUS_LAUNCHER, "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lab = None
    failed = None
    try:
        time.sleep(0.5)
        if launcher.poll() is not None:
            return atspi.skip(f"{atspi.BUS_LAUNCHER} ended at once (status {launcher.returncode})")
        lab = subprocess.Popen([ohmlab], env=env)
        step(f"started {ohmlab} (pid {lab.pid})")
        reader = atspi.Reader(pyatspi, atspi.find_app(pyatspi, lab.pid))
        window = atspi.wait_for("the lab's window", lambda: run(
            ["xdotool", "search", "--onlyvisible", "--name", e2e.TITLE], check=False).split())[0]

        def click(rect, button="1"):
            x, y, w, h = rect
            run(["xdotool", "mousemove", "--window", window, str(x + w // 2), str(y + h // 2),
                 "click", button])

        click(e2e.BUTTON2)  # "Эксперимент"
        atspi.wait_for("the experiment screen", lambda: reader.all(
            lambda n: n.getRole() == pyatspi.ROLE_TEXT and reader.has(n, pyatspi.STATE_SHOWING)),
            pump=reader.pump)
        focus = Focus(pyatspi)
        # Some text, so that the menu has an item that takes the focus.
        click(e2e.EDIT1)
        run(["xdotool", "type", "--delay", "15", "0,3"])
        click(e2e.EDIT1, "3")
        time.sleep(0.3)
        run(["xdotool", "key", "Down"])
        names = atspi.wait_for("the context menu's items", focus.menu_items, pump=reader.pump)
        step(f"menu items: {names}")
        if names != EXPECTED:
            raise Failure(f"the context menu reads {names}, expected {EXPECTED}")
        run(["xdotool", "key", "Escape"])
        click(e2e.BUTTON5)  # "Закрыть"
        atspi.expect_closed(lab)
    except Failure as exc:
        failed = str(exc)
    finally:
        atspi.end_process(lab, signal.SIGKILL)
        atspi.end_process(launcher)  # its bus daemon goes with it
        shutil.rmtree(tmp, ignore_errors=True)
    if failed is not None:
        step(f"FAILED: {failed}")
        return 1
    step("passed")
    return 0


def outer(argv):
    if shutil.which("xdotool") is None:
        return atspi.skip("xdotool is not installed")
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        return atspi.skip("no DISPLAY; run under tests/xorg/with-xorg.sh")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return atspi.skip(f"pyatspi is missing for {sys.executable} (package python3-pyatspi)")
    if shutil.which("dbus-run-session") is None:
        return atspi.skip("dbus-run-session is missing (package dbus)")
    if not os.access(atspi.BUS_LAUNCHER, os.X_OK):
        return atspi.skip(f"{atspi.BUS_LAUNCHER} is missing (package at-spi2-core)")
    return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), INNER,
                            os.path.abspath(argv[1])])


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == INNER:
        sys.exit(inner(sys.argv[2]))
    sys.exit(outer(sys.argv))
