#!/usr/bin/env python3
"""Time from "Закрыть" to the lab's end, on the X server of DISPLAY.

    perf/close_time.py OHMLAB [RUNS]        (run under tests/xorg/with-xorg.sh)

Each run starts the lab (the display switched to 1024 x 768, a guardian
watching), clicks "Закрыть" and measures, from the click, when the display is
back at its earlier size (xrandr polled) and when the process has ended, its
guardian released and reaped. The display's return is the baseline: it is the
part of the close the lab must wait for. Prints the medians and one line
    RESULT close end_ms=... display_back_ms=... runs=N
"""

import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import ohmlab_e2e as e2e  # noqa: E402
import start_end_e2e as se  # noqa: E402


def one_run(exe, env):
    lab = se.Started(exe, env)
    try:
        e2e.wait_mode(e2e.LAB_SIZE, "after start")
        lab.watch_guardian()
        back = {}

        def watch():
            # From the press on, until the earlier size shows.
            while lab.clicked is None:
                time.sleep(0.001)
            while time.monotonic() - lab.clicked < 5:
                if e2e.screen_mode()[0] == e2e.START_SIZE:
                    back["t"] = time.monotonic()
                    return
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            elapsed = lab.close()
        finally:
            lab.clicked = lab.clicked or time.monotonic()
        watcher.join()
        return elapsed, back["t"] - lab.clicked if "t" in back else None
    finally:
        lab.kill()


def main():
    exe = os.path.abspath(sys.argv[1])
    # The window is found by its Russian title: a locale of UTF-8 for
    # xdotool, whatever the caller chose (perf/run.sh runs under LC_ALL=C).
    os.environ["LC_ALL"] = "C.UTF-8"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    ends, backs = [], []
    for _ in range(runs):
        end, back = one_run(exe, env)
        ends.append(end * 1000)
        if back is not None:
            backs.append(back * 1000)
    end_ms = statistics.median(ends)
    back_ms = statistics.median(backs) if backs else float("nan")
    print(f"\"Закрыть\" to the process's end, median of {runs}: {end_ms:.1f} ms "
          f"(display back after {back_ms:.1f} ms)")
    print(f"RESULT close end_ms={end_ms:.1f} display_back_ms={back_ms:.1f} runs={runs}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
