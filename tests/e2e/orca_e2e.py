#!/usr/bin/python3
"""The whole lesson by keyboard alone, with a real Orca speaking.

    /usr/bin/python3 orca_e2e.py OHMLAB [--log FILE]

Run it under tests/xorg/with-xorg.sh, which provides DISPLAY. Inside its own
D-Bus session it starts the accessibility bus, speech-dispatcher with a
module that writes each utterance as a line of a log, openbox, Orca and the
program; then it sends keys with xdotool only: the procedure sheet read line
by line in Orca's review and through with Say All, the circuit picture's
words among its sentences; to the experiment screen, the switch with the
bench's state and the scales' printed numbers and units; rheostat position 3
chosen with Return and with Space, alike; the switch closed, the readings,
the lamp and the display heard, and heard again by where-am-I and in the
review; a position chosen on the closed switch, its opening said; 0,3 / 6 /
20 typed and checked twice, a filled field's value said once; "Сброс"
answered; the quiz answered right and then wrong, "Закрыть".
After each step it waits for what Orca must say, in the log, in order.

Exits 77 (skipped) where Orca, speech-dispatcher, openbox, xdotool, D-Bus or
the bus launcher is missing or cannot start. Ends Orca with SIGKILL (it may
hang on SIGTERM), the others with SIGTERM, all by pid.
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
from ohmlab_e2e import Failure, lab_env  # noqa: E402

BUS_LAUNCHER = atspi.BUS_LAUNCHER
INNER = "--inside-session"
TOOLS = ("dbus-run-session", "speech-dispatcher", "openbox", "xdotool")

# Orca's own module started as its wrapper does, without the wrapper's search
# for other copies of Orca by name (and its killing of them).
ORCA_MAIN = """
import sys
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
orca.main()
"""


def step(text):
    print(f"orca: {text}", flush=True)


def skip(text):
    print(f"orca: SKIP: {text}", file=sys.stderr, flush=True)
    return 77


def outer(argv):
    args = argv[1:]
    log_copy = None
    if len(args) == 3 and args[1] == "--log":
        log_copy = os.path.abspath(args[2])
        args = args[:1]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        return skip("no DISPLAY; run under tests/xorg/with-xorg.sh")
    for tool in TOOLS:
        if shutil.which(tool) is None:
            return skip(f"{tool} is not installed")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        return skip(f"{BUS_LAUNCHER} is missing (package at-spi2-core)")
    # Loading Orca's module needs the accessibility bus: only look for it here.
    probe = subprocess.run([sys.executable, "-c", "import importlib.util, sys; "
                            "sys.exit(importlib.util.find_spec('orca') is None)"])
    if probe.returncode != 0:
        return skip(f"Orca's module is missing for {sys.executable} (package orca)")
    ohmlab = os.path.abspath(args[0])
    if not os.access(ohmlab, os.X_OK):
        print(f"orca: no program at {ohmlab}", file=sys.stderr)
        return 2
    inner_args = [sys.executable, os.path.abspath(__file__), INNER, ohmlab] + ([log_copy] if log_copy else [])
    return subprocess.call(["dbus-run-session", "--"] + inner_args)


class Speech:
    """The log speech-dispatcher writes, one utterance a line."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def hear(self, what, text, timeout=10.0, whole=False):
        """Waits for a line after the last one heard that holds text (or,
        whole, is text but for blanks round it and a full stop after it); the
        lines before it are passed over."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.lines()
            for i in range(self.mark, len(lines)):
                if (lines[i].strip().rstrip(".") == text) if whole else (text in lines[i]):
                    self.mark = i + 1
                    step(f"heard {what}: {lines[i]!r}")
                    return lines[i]
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not say {text!r} ({what}); since the last step: {lines[self.mark:]!r}")
            time.sleep(0.05)

    def since(self, mark):
        """The lines said after the first `mark` lines."""
        return self.lines()[mark:]

    def once(self, what, mark, words):
        """Each of `words` is said at most once since `mark`, all of them together once."""
        heard = self.since(mark)
        count = sum(any(w in line for w in words) for line in heard)
        if count != 1:
            raise Failure(f"{what} said {count} times, once expected: {heard!r}")
        step(f"{what} said once")

    def settle(self, quiet=0.6, timeout=10.0):
        """Waits until nothing new has been said for quiet seconds."""
        deadline = time.monotonic() + timeout
        count = len(self.lines())
        calm = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = len(self.lines())
            if now != count:
                count, calm = now, time.monotonic()
            elif time.monotonic() - calm >= quiet:
                return


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)
        time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, timeout=10)
    time.sleep(0.2)


def fill(speech, fields):
    """Types into the focused field and those Tab reaches after it, each
    once Orca has said its name: (what, name, text) a field."""
    for i, (what, name, text) in enumerate(fields):
        if i:
            key("Tab")
        speech.hear(what, name)
        if not i:
            speech.settle()
        type_text(text)


def write_speechd_config(root, log):
    conf = os.path.join(root, "speechd")
    os.makedirs(os.path.join(conf, "modules"))
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('AddModule "logspeech" "sd_generic" "logspeech.conf"\n'
                'DefaultModule logspeech\n'
                'DefaultLanguage "ru"\n'
                'AudioOutputMethod "alsa"\n'
                'AudioALSADevice "null"\n')
    with open(os.path.join(conf, "modules", "logspeech.conf"), "w") as f:
        f.write(f'GenericExecuteSynth "echo \\\'$DATA\\\' >> {log}"\n'
                'AddVoice "ru" "MALE1" "ru"\n'
                'GenericLanguage "ru" "ru" "utf-8"\n'
                # Orca asks for the language of its own locale.
                'AddVoice "en" "MALE1" "en"\n'
                'GenericLanguage "en" "en" "utf-8"\n')
    return conf


def lesson(speech, lab):
    step("waiting for the window")
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(lab.pid)],
                   check=True, capture_output=True, timeout=20)
    speech.hear("the window", "Измерение сопротивления", timeout=20)

    # The worksheet, line by line in Orca's review: "Ход работы" has the
    # focus first; from it the review goes up into the sheet from its last
    # line, then down again.
    speech.hear("the first button", "Ход работы push button")
    key("space")
    speech.hear("the screen's name", "notification Ход работы")
    speech.settle()
    for what, line in (("the sheet's last line", "Итак, мы действительно убедились, что сопротивление проводника"),
                       ("the table's second row", "2; 0,15; 3; 20"),
                       ("the table's first row", "1; 0,1; 2; 20"),
                       ("the table's head", "N; I, А; U, В; R, Ом")):
        key("KP_Home")  # the review's previous line
        speech.hear(what, line)
    key("KP_Prior")  # the review's next line
    speech.hear("the table's first row again", "1; 0,1; 2; 20")
    speech.settle()

    # The sheet's text is the stop after the navigation row; Say All reads it
    # through from the top, the circuit picture in words where it stands.
    key("Tab", "Tab", "Tab", "Tab", "Tab")
    speech.hear("the sheet focused", "Ход работы read only document frame")
    speech.settle()
    key("KP_Add")
    for what, sentence in (("the aim", "Цель работы: научиться измерять сопротивление проводника"),
                           ("the aim's second sentence", "Убедиться на опыте, что сопротивление проводника"),
                           ("the words before the diagram", "реализовано на следующей схеме:"),
                           ("the diagram's words", "Схема цепи: источник тока, ключ, амперметр, лампа и реостат"),
                           ("the voltmeter's place", "Вольтметр подключён параллельно лампе"),
                           ("the letter beside the lamp", "Рядом с лампой буква R"),
                           ("Ohm's law", "Из закона Ома известно, что R = U/I"),
                           ("the example's title", "Пример выполнения работы."),
                           ("the table's first row", "1; 0,1; 2; 20"),
                           ("the conclusion", "Итак, мы действительно убедились")):
        speech.hear(what, sentence)
    speech.settle()

    # Back round to "Эксперимент", then Space.
    key("Tab", "Tab")
    speech.hear("a navigation button", "Эксперимент push button")
    speech.settle()
    key("space")
    speech.hear("the screen's name", "notification Эксперимент")
    speech.settle()

    # On past the navigation row to the bench: the switch says its state once
    # and the rest of the bench, the scales' printed numbers with their units.
    key("Tab", "Tab", "Tab")
    speech.hear("'Закрыть'", "Закрыть")
    speech.settle()
    mark = speech.mark
    key("Tab")
    speech.hear("the switch", "Ключ check box not checked")
    speech.hear("the chosen position", "Выбрано положение реостата 1.")
    speech.hear("the display", "Табло реостата: 0180.")
    speech.hear("the lamp", "Лампа не горит.")
    speech.hear("the ammeter's reading", "Амперметр: 0 делений.")
    speech.hear("the ammeter's scale", "Шкала амперметра в амперах: 0; 0,1; 0,2; 0,3; 0,4; 0,5; "
                "между соседними числами 5 делений")
    speech.hear("the voltmeter's scale", "Шкала вольтметра в вольтах: 0; 2; 4; 6; 8; 10; "
                "между соседними числами 5 делений")
    speech.settle()
    speech.once("the switch's state", mark, ("not checked", "замкнут", "разомкнут"))

    mark = speech.mark
    key("Tab")
    speech.hear("the chosen position", "Положение реостата 1")
    speech.settle()
    speech.once("the position's state", mark, ("selected", "Выбрано", "выбрано"))
    key("Right")
    speech.hear("position 2", "Положение реостата 2")
    key("Right")
    speech.hear("position 3", "Положение реостата 3")
    speech.settle()
    # Return and Space choose alike, and each is answered.
    key("Return")
    by_return = speech.hear("position 3 chosen by Return", "notification Выбрано положение реостата 3.")
    speech.hear("its display", "Табло реостата: 0313.")
    speech.settle()
    key("space")
    by_space = speech.hear("position 3 chosen by Space", "notification Выбрано положение реостата 3.")
    speech.hear("its display again", "Табло реостата: 0313.")
    if by_return != by_space:
        raise Failure(f"Return said {by_return!r}, Space {by_space!r}")
    speech.settle()

    key("shift+Tab")
    speech.hear("the switch again", "Ключ check box not checked")
    speech.settle()
    key("space")
    speech.hear("the switch closed", "notification Ключ замкнут.")
    speech.hear("the lamp lit", "Лампа горит.")
    speech.hear("the ammeter's reading", "Амперметр: 15 делений.")
    speech.hear("the voltmeter's reading", "Вольтметр: 15 делений.")
    speech.settle()

    # Heard again without changing anything: where-am-I on the switch ...
    key("KP_Enter")
    speech.hear("where am I", "Ключ check box checked")
    speech.hear("the position, where am I", "Выбрано положение реостата 3.")
    speech.hear("the display, where am I", "Табло реостата: 0313.")
    speech.hear("the lamp, where am I", "Лампа горит.")
    speech.hear("the ammeter, where am I", "Амперметр: 15 делений.")
    speech.hear("the voltmeter, where am I", "Вольтметр: 15 делений.")
    speech.settle()
    # ... and in a review of the screen, also after the sheet's review.
    key("KP_Begin")  # the review's current line
    for _ in range(12):
        key("KP_Home")
        try:
            speech.hear("the bench in review", "Табло реостата: 0313.", timeout=2)
            break
        except Failure:
            continue
    else:
        raise Failure("the review of the experiment screen never reached the bench's state")
    speech.settle()

    # A position chosen on the closed switch: its opening is said.
    key("Tab")
    speech.hear("the positions' stop", "Положение реостата 3")
    speech.settle()
    key("Return")
    speech.hear("position 3 chosen again", "notification Выбрано положение реостата 3.")
    speech.hear("the switch opened by it", "Ключ разомкнут, лампа погасла, стрелки вернулись к нулю.")
    speech.settle()
    # Return on the open switch closes it, and says so.
    key("shift+Tab")
    speech.hear("the switch", "Ключ check box not checked")
    speech.settle()
    key("Return")
    speech.hear("the switch closed by Return", "notification Ключ замкнут.")
    speech.hear("the readings again", "Амперметр: 15 делений.")
    speech.settle()

    # Past the positions and the quiz to the current field.
    key("Tab")
    speech.hear("the positions' stop", "Положение реостата 3")
    key("Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
    fill(speech, [("the current field", "Сила тока, протекающего через лампу", "0,3"),
                  ("the voltage field", "Напряжение на лампе", "6"),
                  ("the resistance field", "Сопротивление лампы", "20")])
    key("Tab")
    speech.hear("the resistance check", "Проверить")
    speech.settle()
    key("space")
    speech.hear("the resistance verdict", "notification Правильно")
    speech.settle()
    key("Return")
    speech.hear("the same verdict again", "notification Правильно")
    speech.settle()

    # Back into a filled field: its value once and whole, nothing of a selection.
    mark = speech.mark
    key("shift+Tab")
    speech.hear("the resistance field again", "Сопротивление лампы (Ом) text")
    speech.hear("its value", "20", whole=True)
    speech.settle()
    key("Tab")
    speech.hear("the check again", "Проверить")
    speech.settle()
    heard = speech.since(mark)
    for noise in ("selected", "unselected"):
        if any(noise in line.lower() for line in heard):
            raise Failure(f"a field's selection was spoken: {heard!r}")
    if sum(line.strip().rstrip(".") == "20" for line in heard) != 1:
        raise Failure(f"the field's value was not said once: {heard!r}")

    # "Сброс" answers.
    key("Tab")
    speech.hear("the resistance reset", "Сброс")
    speech.settle()
    key("space")
    speech.hear("the reset answered", "notification Ответы о сопротивлении лампы стёрты.")
    speech.settle()

    # Back to the quiz's first field: Button8, Edit3, Edit2, Edit1, then the four fields.
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    fill(speech, [("the ammeter's division field", "Цена деления амперметра", "0,02"),
                  ("the ammeter's range field", "Предел измерения амперметра", "0,5"),
                  ("the voltmeter's division field", "Цена деления вольтметра", "0,4"),
                  ("the voltmeter's range field", "Предел измерения вольтметра", "10")])
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    speech.hear("the quiz's check", "Проверить")
    speech.settle()
    key("Return")
    speech.hear("the quiz's verdict", "notification Правильно")
    speech.settle()

    # The voltmeter's range written 100: wrong.
    key("Tab", "Tab", "Tab", "Tab", "Tab")
    speech.hear("the voltmeter's range field again", "Предел измерения вольтметра")
    key("End")
    type_text("0")
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    speech.hear("the quiz's check again", "Проверить")
    speech.settle()
    key("space")
    speech.hear("the quiz's wrong verdict", "notification Неправильно")
    speech.settle()

    # "Закрыть" is the stop before the switch.
    key("shift+Tab", "shift+Tab", "shift+Tab")
    speech.hear("'Закрыть'", "Закрыть")
    speech.settle()
    key("Return")
    atspi.expect_closed(lab)
    step("the lab closed")


def inner(ohmlab, log_copy):
    tmp = tempfile.mkdtemp(prefix="ohmlab-orca.")
    log = os.path.join(tmp, "speech.log")
    env = lab_env(tmp)
    home = os.path.join(tmp, "home")
    for sub in ("", ".config", ".local/share", ".cache"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               SPEECHD_ADDRESS="unix_socket:" + os.path.join(tmp, "speechd.sock"),
               LANG="C.UTF-8", LC_ALL="C.UTF-8")  # else the speech module writes "?" for Cyrillic
    conf = write_speechd_config(tmp, log)
    launcher = speechd = wm = orca = lab = None
    failed = None
    status = 0
    try:
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        if launcher.poll() is not None:
            return skip(f"{BUS_LAUNCHER} ended at once (status {launcher.returncode})")
        speechd = subprocess.Popen(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-c", "unix_socket",
                                    "-S", os.path.join(tmp, "speechd.sock")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        for name, proc in (("speech-dispatcher", speechd), ("openbox", wm)):
            if proc.poll() is not None:
                return skip(f"{name} ended at once (status {proc.returncode})")
        orca = subprocess.Popen([sys.executable, "-c", ORCA_MAIN], env=env,
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "orca.err"), "w"))
        speech = Speech(log)
        try:
            speech.hear("Orca starting", "", timeout=20)
        except Failure:
            return skip("Orca said nothing within 20 s of starting")
        speech.settle()
        lab = subprocess.Popen([ohmlab], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        step(f"started {ohmlab} (pid {lab.pid})")
        lesson(speech, lab)
    except Failure as exc:
        failed = str(exc)
    finally:
        atspi.end_process(lab, signal.SIGKILL)
        atspi.end_process(orca, signal.SIGKILL)
        atspi.end_process(wm, signal.SIGTERM)
        atspi.end_process(speechd, signal.SIGTERM)
        atspi.end_process(launcher, signal.SIGTERM)
        step("what Orca said:")
        for line in Speech(log).lines():
            print(f"    {line}", flush=True)
        if log_copy:
            shutil.copy(log, log_copy)
        shutil.rmtree(tmp, ignore_errors=True)
    if failed is not None:
        step(f"FAILED: {failed}")
        return 1
    step("passed")
    return status


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1] == INNER:
        sys.exit(inner(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None))
    sys.exit(outer(sys.argv))
