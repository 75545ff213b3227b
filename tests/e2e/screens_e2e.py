#!/usr/bin/env python3
"""Every screen reached from each of the others looks as after a fresh start.

    screens_e2e.py OHMLAB --shots DIR      (under tests/xorg/with-xorg.sh)

For each of the three screens the lab is started afresh, that screen is
chosen (the title is the first screen itself) and the window's client area
is grabbed from the X server's own screen, not from the widgets. Then one
lab goes through every change of screen, title to worksheet, worksheet to
experiment, experiment to title, title to experiment, experiment to
worksheet and worksheet to title, and after each the grab must equal that
screen's fresh one pixel for pixel: a control that paints less than its
whole area would leave the screen before showing through. The pointer is
moved off the window before each grab, so no button shows a hover.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ohmlab_e2e as e2e  # noqa: E402
from ohmlab_e2e import Failure, step, run, wait_for  # noqa: E402

BUTTONS = {"title": e2e.BUTTON4, "worksheet": e2e.BUTTON1, "experiment": e2e.BUTTON2}
# Every ordered pair of two screens, once each.
ROUTE = ("title", "worksheet", "experiment", "title", "experiment", "worksheet", "title")


def client_area(lab, shot):
    """The window's client area as RGB bytes, row by row."""
    x0, y0 = lab.origin
    w, h = e2e.CLIENT_SIZE
    row = 3 * shot.width
    return b"".join(shot.rgb[(y0 + y) * row + 3 * x0:(y0 + y) * row + 3 * (x0 + w)] for y in range(h))


def differing(a, b):
    """How many pixels differ, and the first one as (x, y)."""
    w = e2e.CLIENT_SIZE[0]
    count, first = 0, None
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            count += 1
            if first is None:
                first = ((i // 3) % w, (i // 3) // w)
    return count, first


def pointer_away(lab):
    # Below the window, where nothing of the lab lies.
    run(["xdotool", "mousemove", str(lab.origin[0] + 2), str(lab.origin[1] + e2e.CLIENT_SIZE[1] + 40)])


def settled(lab, what):
    """The client area once two grabs in a row agree."""
    last = [None]

    def probe():
        now = client_area(lab, lab.shot())
        same = now == last[0]
        last[0] = now
        return now if same else None

    return wait_for(f"{what} to settle", probe, 10, 0.05)


def show(lab, screen):
    if screen != "title" or lab.shown is not None:
        lab.click(BUTTONS[screen])
    lab.shown = screen
    pointer_away(lab)


def fresh_screen(lab, screen):
    """The screen chosen right after the start, once settled."""
    pointer_away(lab)
    first = settled(lab, "the first screen")
    show(lab, screen)
    if screen != "title":
        wait_for(f"the {screen} to show", lambda: client_area(lab, lab.shot()) != first, 10, 0.02)
    return settled(lab, f"the fresh {screen}")


def close(lab):
    lab.click(e2e.BUTTON5)
    lab.wait_exit(10)


def scenario(env, tmp, labs, exe, shots):
    fresh = {}
    for screen in BUTTONS:
        step(f"fresh start, then {screen}")
        lab = e2e.Lab(exe, shots, env)
        labs.append(lab)
        lab.start()
        lab.shown = None
        fresh[screen] = fresh_screen(lab, screen)
        lab.keep(lab.shot(), f"fresh-{screen}")
        close(lab)

    if len(set(fresh.values())) != len(fresh):
        raise Failure("two of the screens look the same")

    lab = e2e.Lab(exe, shots, env)
    labs.append(lab)
    lab.start()
    lab.shown = None
    show(lab, ROUTE[0])
    for before, screen in zip(ROUTE, ROUTE[1:]):
        step(f"{before} to {screen}")
        show(lab, screen)
        want = fresh[screen]
        got = [None]

        def equal():
            got[0] = client_area(lab, lab.shot())
            return got[0] == want

        try:
            wait_for(f"the {screen} reached from the {before} to equal the fresh one", equal, 10, 0.05)
        except Failure as exc:
            count, first = differing(got[0], want)
            lab.keep(lab.shot(), f"{before}-to-{screen}")
            raise Failure(f"{exc}: {count} pixels differ, the first at {first[0]},{first[1]} of the client area") \
                from exc
    close(lab)


def main():
    if len(sys.argv) != 4 or sys.argv[2] != "--shots":
        print(__doc__.strip(), file=sys.stderr)
        return 2
    exe, shots = os.path.abspath(sys.argv[1]), sys.argv[3]
    return e2e.drive("screens", shots, lambda env, tmp, labs: scenario(env, tmp, labs, exe, shots))


if __name__ == "__main__":
    sys.exit(main())
