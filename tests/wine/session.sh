#!/bin/bash
# The Wine session the Windows tests run in: a private prefix, an X server
# for Wine to draw on (Xvfb: the unit tests are headless; those that change
# the display mode bring their own Xorg), a persistent wineserver, so that a
# test program starts in a fraction of a second, and Wine's desktop process,
# started first by a program of its own so that it inherits no test's output.
#
#   tests/wine/session.sh start DIR DESKTOP_EXE   (a CTest fixture's setup)
#   tests/wine/session.sh stop DIR                (its cleanup)
#
# DIR holds the prefix (made once, kept for the next run) and the session's
# state: DIR/display, read by tests/wine/run.sh. stop ends every process
# start began. Exits 77 (skipped) where Wine or Xvfb is missing.
set -u

action=${1:?start or stop}
dir=${2:?the session folder}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

say() { echo "wine-session: $*" >&2; }

stop() {
    if [ -f "$dir/xvfb.pid" ] || [ -d "$WINEPREFIX" ]; then
        [ -f "$dir/display" ] && DISPLAY=$(cat "$dir/display") && export DISPLAY
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    if [ -f "$dir/xvfb.pid" ]; then
        local pid
        pid=$(cat "$dir/xvfb.pid")
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
    fi
    rm -f "$dir/xvfb.pid" "$dir/display"
}

case $action in
stop)
    stop
    exit 0 ;;
start) ;;
*) echo "usage: $0 start DIR DESKTOP_EXE | stop DIR" >&2; exit 2 ;;
esac

desktop=${3:?the desktop starter}
command -v wine >/dev/null 2>&1 || { say "SKIP: wine not found (packages wine, wine64)"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || { say "SKIP: Xvfb not found (package xvfb)"; exit 77; }
stop # what an interrupted run left

# Xvfb picks a free display itself and writes its number once it listens.
exec 3>"$dir/display.fd"
setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >"$dir/xvfb.log" 2>&1 </dev/null &
echo $! >"$dir/xvfb.pid"
exec 3>&-
for _ in $(seq 100); do [ -s "$dir/display.fd" ] && break; sleep 0.1; done
number=$(tr -dc 0-9 <"$dir/display.fd")
rm -f "$dir/display.fd"
if [ -z "$number" ]; then
    say "Xvfb did not start (log: $dir/xvfb.log)"
    stop
    exit 1
fi
export DISPLAY=:$number
echo "$DISPLAY" >"$dir/display"

# Every output closed: ctest waits for the end of what a fixture writes.
if [ ! -f "$WINEPREFIX/.ready" ]; then
    say "making the prefix $WINEPREFIX"
    wineboot --init >"$dir/wineboot.log" 2>&1 </dev/null || { say "wineboot failed (log: $dir/wineboot.log)"; stop; exit 1; }
    touch "$WINEPREFIX/.ready"
fi
setsid wineserver -p >/dev/null 2>&1 </dev/null
wine "$desktop" >/dev/null 2>&1 </dev/null || { say "the desktop did not start"; stop; exit 1; }
say "Wine on $DISPLAY, prefix $WINEPREFIX"
