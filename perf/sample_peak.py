#!/usr/bin/env python3
"""Runs a command and reads its resident memory from outside every 2 ms.

    perf/sample_peak.py command [args...]

The command's own output passes through; at its end one line is added,
"SAMPLED peak_kb=<largest VmRSS seen> hwm_kb=<last VmHWM read> samples=<n>",
and the command's exit status is returned. VmHWM alone misses nothing the
kernel counted, but pages given back and taken again leave it unchanged;
the samples see what is resident at each moment.
"""
import subprocess
import sys
import time


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return 0


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    child = subprocess.Popen(sys.argv[1:])
    peak = hwm = samples = 0
    try:
        while child.poll() is None:
            rss = status_kb(child.pid, "VmRSS")
            hwm = max(hwm, status_kb(child.pid, "VmHWM"))
            peak = max(peak, rss)
            samples += 1
            time.sleep(0.002)
    finally:
        if child.poll() is None:
            child.terminate()
        status = child.wait()
    sys.stdout.flush()
    print(f"SAMPLED peak_kb={peak} hwm_kb={hwm} samples={samples}", flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
