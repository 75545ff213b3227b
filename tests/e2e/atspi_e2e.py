#!/usr/bin/python3
"""The lab read and worked through AT-SPI, as a screen reader does.

    /usr/bin/python3 atspi_e2e.py OHMLAB

Run it under tests/xorg/with-xorg.sh, which provides DISPLAY. It starts its
own D-Bus session (dbus-run-session) and the accessibility bus
(at-spi-bus-launcher), starts the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
and then uses only what AT-SPI offers: the tree of accessible objects, their
names, descriptions and states, their actions and the events they send. It
reads the title and the procedure sheet, closes the switch through its action
and reads the needles, chooses a rheostat position, answers the instrument
quiz and hears the verdict.

Exits 77 (skipped) where pyatspi, D-Bus or the bus launcher is missing.
pyatspi is Debian's python3-pyatspi, made for /usr/bin/python3.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ohmlab_e2e import Failure, lab_env  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
INNER = "--inside-session"

TITLE = "Измерение сопротивления с помощью амперметра и вольтметра"
SHEET_FIRST_SENTENCE = ("Цель работы: научиться измерять сопротивление проводника при помощи "
                        "амперметра и вольтметра.")


def step(text):
    print(f"atspi: {text}", flush=True)


def skip(text):
    print(f"atspi: SKIP: {text}", file=sys.stderr, flush=True)
    return 77


# ---------------------------------------------------------------------------
# Outside the session: check what is needed, then run again inside a private
# D-Bus session, so that nothing of the caller's buses is touched.

def outer(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        return skip("no DISPLAY; run under tests/xorg/with-xorg.sh")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        return skip(f"pyatspi is missing for {sys.executable} (package python3-pyatspi)")
    if shutil.which("dbus-run-session") is None:
        return skip("dbus-run-session is missing (package dbus)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        return skip(f"{BUS_LAUNCHER} is missing (package at-spi2-core)")
    ohmlab = os.path.abspath(argv[1])
    if not os.access(ohmlab, os.X_OK):
        print(f"atspi: no program at {ohmlab}", file=sys.stderr)
        return 2
    return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), INNER, ohmlab])


# ---------------------------------------------------------------------------
# Inside the session.

def wait_for(what, probe, timeout=10.0, pump=None):
    """Polls probe() until it returns something true; pumps events between polls."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        if pump:
            pump()
        try:
            last = probe()
        except Exception as exc:  # an object may go away while the program changes
            last = exc
        if last and not isinstance(last, Exception):
            return last
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what} (last: {last!r})")
        time.sleep(0.05)


class Reader:
    """What a screen reader sees of one program."""

    def __init__(self, pyatspi, app):
        self.pyatspi = pyatspi
        self.app = app
        self.heard = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        for event in ("object:state-changed:checked", "object:property-change:accessible-name",
                      "object:property-change:accessible-description"):
            pyatspi.Registry.registerEventListener(self.on_event, event)

    def on_event(self, event):
        try:
            self.heard.append((event.type, event.source.name, event.detail1))
        except Exception:
            pass

    def pump(self):
        while self.context.iteration(False):
            pass

    def all(self, pred, root=None):
        found = []
        todo = [root or self.app]
        while todo:
            node = todo.pop(0)
            if node is None:
                continue
            try:
                if pred(node):
                    found.append(node)
                todo.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
        return found

    def one(self, what, role, name=None, description_has=None, name_starts=None):
        def pred(n):
            return (n.getRole() == role and (name is None or n.name == name)
                    and (name_starts is None or n.name.startswith(name_starts))
                    and (description_has is None or description_has in n.description))
        found = self.all(pred)
        if len(found) != 1:
            raise Failure(f"{what}: {len(found)} objects found, one expected")
        return found[0]

    def has(self, node, state):
        return node.getState().contains(state)

    def act(self, node, action_name=None):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        index = names.index(action_name) if action_name else 0
        step(f"'{node.name}': action {names[index]} of {names}")
        action.doAction(index)

    def heard_since(self, mark, kind, name=None):
        return [h for h in self.heard[mark:] if h[0].startswith(kind) and (name is None or h[1].startswith(name))]



def expect_closed(lab):
    """The lab, told to close, ends by itself with status 0."""
    try:
        lab.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after 'Закрыть'")
    if lab.returncode != 0:
        raise Failure(f"the program ended with status {lab.returncode}")


def end_process(proc, sig=signal.SIGTERM):
    """Ends a process the test started: `sig` first (SIGTERM lets a bus
    launcher take its dbus-daemon along), SIGKILL if it lingers."""
    if proc is not None and proc.poll() is None:
        os.kill(proc.pid, sig)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.kill(proc.pid, signal.SIGKILL)
            proc.wait()

def find_app(pyatspi, pid, timeout=20.0):
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                continue
        return None
    return wait_for("the program on the accessibility bus", probe, timeout)


def reading(needle):
    """A needle's reading, the first sentence of its description."""
    return needle.description.split(". ")[0]


def lesson(r):
    P = r.pyatspi
    frame = r.app.getChildAtIndex(0)
    if frame.getRole() != P.ROLE_FRAME or not frame.name.startswith(TITLE):
        raise Failure(f"the window is a {frame.getRoleName()} named {frame.name!r}")
    step(f"window: frame {frame.name!r}")

    title = r.one("title lettering", P.ROLE_IMAGE, name=TITLE)
    lines = title.description.split("\n")
    if lines != ["Измерение сопротивления", "с помощью амперметра и", "вольтметра"]:
        raise Failure(f"title lettering reads {lines!r}")
    step(f"title lettering: {lines}")

    # The procedure screen, through its navigation button.
    r.act(r.one("'Ход работы' button", P.ROLE_PUSH_BUTTON, name="Ход работы"))
    sheet = r.one("procedure sheet", P.ROLE_DOCUMENT_FRAME, name="Ход работы")
    wait_for("the procedure sheet showing", lambda: r.has(sheet, P.STATE_SHOWING), pump=r.pump)
    text = sheet.queryText()
    first = text.getText(0, text.characterCount).split(". ")[0] + "."
    if first != SHEET_FIRST_SENTENCE:
        raise Failure(f"the sheet's first sentence reads {first!r}")
    step(f"sheet: {first!r}")

    # The experiment screen.
    r.act(r.one("'Эксперимент' button", P.ROLE_PUSH_BUTTON, name="Эксперимент"))
    # The switch and the positions: their states their own, the rest of the
    # bench in their descriptions.
    switch = r.one("switch", P.ROLE_CHECK_BOX, name="Ключ")
    wait_for("the switch showing", lambda: r.has(switch, P.STATE_SHOWING), pump=r.pump)
    ammeter = r.one("ammeter needle", P.ROLE_IMAGE, name="Стрелка амперметра")
    voltmeter = r.one("voltmeter needle", P.ROLE_IMAGE, name="Стрелка вольтметра")
    positions = [r.one(f"position {k + 1}", P.ROLE_RADIO_BUTTON, name=f"Положение реостата {k + 1}")
                 for k in range(5)]
    if not switch.description.startswith("Выбрано положение реостата 1. Табло реостата: 0180. Лампа не горит."):
        raise Failure(f"the switch's description reads {switch.description!r} at start")
    if r.has(switch, P.STATE_CHECKED):
        raise Failure("the switch reads closed at start")
    if not r.has(positions[0], P.STATE_CHECKED) or any(r.has(p, P.STATE_CHECKED) for p in positions[1:]):
        raise Failure("position 1 is not the only one chosen at start")
    step(f"needles at start: {ammeter.description!r}, {voltmeter.description!r}")
    if (reading(ammeter), reading(voltmeter)) != ("0 делений", "0 делений"):
        raise Failure("the needles do not read 0 at start")

    # Close the switch through its action: full scale at position 1.
    mark = len(r.heard)
    r.act(switch)
    wait_for("the switch checked", lambda: r.has(switch, P.STATE_CHECKED), pump=r.pump)
    readings = (reading(ammeter), reading(voltmeter))
    step(f"switch closed; needles read {readings}")
    if readings != ("25 делений", "25 делений"):
        raise Failure(f"the needles read {readings} at full scale")
    wait_for("the switch's change announced", lambda: r.heard_since(mark, "object:state-changed:checked", "Ключ"),
             pump=r.pump)
    wait_for("the needles' readings announced",
             lambda: r.heard_since(mark, "object:property-change:accessible-description", "Стрелка вольтметра"),
             pump=r.pump)

    # Position 3 opens the switch; closing it again reads 15 divisions.
    r.act(positions[2])
    wait_for("position 3 chosen", lambda: r.has(positions[2], P.STATE_CHECKED) and not r.has(switch, P.STATE_CHECKED),
             pump=r.pump)
    if r.has(positions[0], P.STATE_CHECKED):
        raise Failure("position 1 still reads chosen")
    if (reading(ammeter), reading(voltmeter)) != ("0 делений", "0 делений"):
        raise Failure("the needles did not return to zero")
    r.act(switch)
    wait_for("the switch checked at position 3", lambda: r.has(switch, P.STATE_CHECKED), pump=r.pump)
    readings = (reading(ammeter), reading(voltmeter))
    step(f"position 3, switch closed; needles read {readings}")
    if readings != ("15 делений", "15 делений"):
        raise Failure(f"the needles read {readings} at position 3")

    # The instrument quiz: its own "Проверить", told apart by its description.
    fields = {
        "Цена деления амперметра, А/дел": "0,02",
        "Предел измерения амперметра, А": "0,5",
        "Цена деления вольтметра, В/дел": "0,4",
        "Предел измерения вольтметра, В": "10",
    }
    for name, text in fields.items():
        field = r.one(name, P.ROLE_TEXT, name=name)
        field.queryEditableText().setTextContents(text)
        wait_for(f"{name} = {text}", lambda f=field, t=text: f.queryText().getText(0, -1) == t, pump=r.pump)
    check = r.one("the quiz's check button", P.ROLE_PUSH_BUTTON, name="Проверить", description_has="приборах")
    verdict = r.one("the quiz's verdict", P.ROLE_LABEL, description_has="проверки приборов")
    if verdict.name != "":
        raise Failure(f"the quiz's verdict reads {verdict.name!r} before a check")
    mark = len(r.heard)
    r.act(check)
    wait_for("the verdict Правильно", lambda: verdict.name == "Правильно", pump=r.pump)
    wait_for("the verdict announced", lambda: r.heard_since(mark, "object:property-change:accessible-name",
                                                            "Правильно"), pump=r.pump)
    step(f"quiz checked: {verdict.name!r}")

    field = r.one("voltmeter range", P.ROLE_TEXT, name="Предел измерения вольтметра, В")
    field.queryEditableText().setTextContents("10,0")
    wait_for("range = 10,0", lambda: field.queryText().getText(0, -1) == "10,0", pump=r.pump)
    r.act(check)
    wait_for("the verdict Неправильно", lambda: verdict.name == "Неправильно", pump=r.pump)
    step(f"quiz checked with 10,0: {verdict.name!r}")

    r.act(r.one("'Закрыть' button", P.ROLE_PUSH_BUTTON, name="Закрыть"))


def inner(ohmlab):
    import pyatspi

    tmp = tempfile.mkdtemp(prefix="ohmlab-atspi.")
    env = dict(lab_env(tmp), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lab = None
    failed = None
    try:
        time.sleep(0.5)
        if launcher.poll() is not None:
            return skip(f"{BUS_LAUNCHER} ended at once (status {launcher.returncode})")
        lab = subprocess.Popen([ohmlab], env=env)
        step(f"started {ohmlab} (pid {lab.pid})")
        reader = Reader(pyatspi, find_app(pyatspi, lab.pid))
        lesson(reader)
        expect_closed(lab)
    except Failure as exc:
        failed = str(exc)
    finally:
        end_process(lab, signal.SIGKILL)
        # SIGKILL would leave the launcher's accessibility bus running.
        end_process(launcher)
        shutil.rmtree(tmp, ignore_errors=True)
    if failed is not None:
        step(f"FAILED: {failed}")
        return 1
    step("passed")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == INNER:
        sys.exit(inner(sys.argv[2]))
    sys.exit(outer(sys.argv))
