#!/bin/bash
# Runs one command against a private Xorg server whose display size can really
# change (the dummy video driver, xorg-dummy.conf next to this script: modes
# 1280x1024 and 1024x768, the latter at 60 and 75 Hz). Xvfb cannot do this.
#
#   tests/xorg/with-xorg.sh [options] [--] command [args...]
#
#   --size WxH       size the screen has when the command starts (1280x1024)
#   --config FILE    another xorg.conf
#   --listen-tcp     the server listens on TCP as well (localhost:N), for
#                    tests of the names one server goes by
#   --log FILE       write the server log to FILE and keep it
#   --keep-log       keep the server log (its path is printed at the end);
#                    it is kept anyway when the command fails
#   -q, --quiet      print nothing of our own unless something goes wrong
#
# The server gets a free display number of its own (:90 and up), so several
# runs may go on at once. The command finds there:
#   DISPLAY=:N            the server (also printed to stderr at start)
#   WITH_XORG_LOG=FILE    the server log, e.g. to look for errors after the run
#   QT_QPA_PLATFORM=xcb   so that Qt programs use it, whatever was set before
#   WAYLAND_DISPLAY       unset: the session is X11 only
# The server is stopped when the command ends; the command's exit status is
# returned. Root is not needed: the dummy driver opens no device. If no
# server can be started (no Xorg, no dummy driver, a setuid wrapper such as
# xserver-xorg-legacy's that refuses a -config of ours), it says so and exits
# with 77, which CTest reports as skipped given SKIP_RETURN_CODE 77.
#
# In CMake:
#   add_test(NAME t COMMAND ${CMAKE_SOURCE_DIR}/tests/xorg/with-xorg.sh $<TARGET_FILE:t>)
#   set_tests_properties(t PROPERTIES SKIP_RETURN_CODE 77)
#
# Environment: WITH_XORG_TIMEOUT seconds to wait for the server (20),
# XORG for the server binary (Xorg).

set -u

here=$(cd "$(dirname "$0")" && pwd)
config=$here/xorg-dummy.conf
size=1280x1024
log=
keep_log=0
quiet=0
listen=(-nolisten tcp)

say() { [ "$quiet" -eq 1 ] || echo "with-xorg: $*" >&2; }
skip() { echo "with-xorg: SKIP: $*" >&2; exit 77; }

while [ $# -gt 0 ]; do
    case $1 in
        --size) size=${2:?--size needs WxH}; shift 2 ;;
        --config) config=${2:?--config needs a file}; shift 2 ;;
        --log) log=${2:?--log needs a file}; keep_log=1; shift 2 ;;
        --keep-log) keep_log=1; shift ;;
        --listen-tcp) listen=(-listen tcp); shift ;;
        -q|--quiet) quiet=1; shift ;;
        --) shift; break ;;
        -*) echo "with-xorg: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [--size WxH] [--config FILE] [--log FILE] [--keep-log] [-q] [--] command [args...]" >&2
    exit 2
fi

xorg=${XORG:-Xorg}
timeout=${WITH_XORG_TIMEOUT:-20}
command -v "$xorg" >/dev/null 2>&1 || skip "$xorg not found (package xserver-xorg-core)"
command -v xrandr >/dev/null 2>&1 || skip "xrandr not found (package x11-xserver-utils)"
[ -r "$config" ] || skip "no server configuration $config"
case $config in /*) ;; *) config=$PWD/$config ;; esac
dummy_found=0
for dir in /usr/lib/xorg/modules/drivers /usr/lib/*/xorg/modules/drivers /usr/local/lib/xorg/modules/drivers; do
    [ -e "$dir/dummy_drv.so" ] && dummy_found=1
done
[ "$dummy_found" -eq 1 ] || skip "the dummy video driver is missing (package xserver-xorg-video-dummy)"

workdir=$(mktemp -d "${TMPDIR:-/tmp}/with-xorg.XXXXXX") || skip "cannot make a temporary directory"
if [ -z "$log" ]; then
    log=$workdir/Xorg.log
else
    case $log in /*) ;; *) log=$PWD/$log ;; esac
fi
server_pid=
watcher_pid=

stop_server() {
    [ -n "$server_pid" ] || return 0
    kill -TERM "$server_pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
}

# shellcheck disable=SC2317 # called through the EXIT trap
cleanup() {
    stop_server
    [ -z "$watcher_pid" ] || kill "$watcher_pid" 2>/dev/null
    if [ "$keep_log" -eq 1 ] && [ "$log" = "$workdir/Xorg.log" ]; then
        say "server log kept in $log"
        rm -f "$workdir/Xorg.out"
    elif [ "$keep_log" -eq 1 ]; then
        say "server log kept in $log"
        rm -rf "$workdir"
    else
        rm -rf "$workdir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# True when the server on :$1 is the one just started (its lock file names
# it: another run may have won that number) and it accepts clients.
ours_answers() {
    [ "$( { tr -d ' \n' <"/tmp/.X$1-lock"; } 2>/dev/null)" = "$server_pid" ] &&
        DISPLAY=":$1" xrandr --current >/dev/null 2>&1
}

# Start on the first number that is free. Two runs that pick the same one at
# once are sorted out by the server's lock file: the loser exits at once and
# tries the next number.
display=
for number in $(seq 90 189); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    # -sharevts -novtswitch: never take over the console of the machine.
    "$xorg" ":$number" -noreset "${listen[@]}" -sharevts -novtswitch \
        -config "$config" -logfile "$log" >"$workdir/Xorg.out" 2>&1 </dev/null &
    server_pid=$!
    waited=0
    while kill -0 "$server_pid" 2>/dev/null && ! ours_answers "$number"; do
        if [ "$waited" -ge $((timeout * 10)) ]; then
            stop_server
            keep_log=1
            skip "Xorg on :$number did not answer within ${timeout}s (log: $log)"
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$server_pid" 2>/dev/null && ours_answers "$number"; then
        display=$number
        break
    fi
    wait "$server_pid" 2>/dev/null
    server_pid=
    if grep -q "already active" "$workdir/Xorg.out" "$log" 2>/dev/null; then
        continue
    fi
    keep_log=1
    sed 's/^/  Xorg: /' "$workdir/Xorg.out" | grep -E '\(EE\)|Fatal|not allowed' >&2
    skip "Xorg could not start (log: $log)"
done
[ -n "$display" ] || skip "no free display number in :90-:189"

# The server leaves its session at start, so a runner that kills this script
# on a timeout would not reach it: a watcher stops it once the script is gone.
script_pid=$$
(
    trap '' INT TERM
    while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
    kill -TERM "$server_pid" 2>/dev/null
) >/dev/null 2>&1 </dev/null &
watcher_pid=$!

export DISPLAY=":$display"
export WITH_XORG_LOG=$log
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

current_size() { xrandr --current 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
if [ "$(current_size)" != "$size" ]; then
    xrandr -s "$size" >/dev/null 2>&1
fi
if [ "$(current_size)" != "$size" ]; then
    keep_log=1
    skip "the server on $DISPLAY would not start at $size (it shows $(current_size))"
fi
say "Xorg on DISPLAY=$DISPLAY at $size, log $log"

"$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    keep_log=1
fi
exit "$status"
