#!/usr/bin/env bash
# The README's two commands as a new user runs them, on fresh clones of this
# repository, in both orders:
#   clone a: ./run.sh, ./run-tests.sh, ./run.sh again
#   clone b: ./run-tests.sh, ./run.sh
# Before anything, ./run.sh without a display must say so at once, before it
# builds. Each ./run.sh must build the lab and start it: it runs on a private
# Xorg dummy server (tests/xorg/with-xorg.sh), its window is found and closed
# with "Закрыть" (xdotool), and it must end with 0. Each ./run-tests.sh must
# pass and close on its whole suite: as many ctest results as its two build
# folders hold tests. The benchmarks are reported once, by clone b's run
# (OHM_SKIP_BENCHMARKS=1 for clone a's): they judge nothing and take minutes.
# The Windows leg runs once too, in clone a's run (OHM_SKIP_WINDOWS=1 for
# clone b's); the static Qt it needs is built once into the shared cache
# (~/.cache/ohmlab/) and found there by every later run.
#
#   .ci/two-commands.sh [work-dir]     (default: a new temporary folder)
#
# Exit status: 0 when every step passed, 1 otherwise. The clones are removed
# when everything passed, kept (their paths printed) otherwise.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ohmlab-two-commands.XXXXXX")}
mkdir -p "$work"
failed=()
title="Измерение сопротивления"
started=$(date +%s)

say() { echo "=== two commands [$(( $(date +%s) - started )) s]: $*"; }
fail() { say "FAILED: $*"; failed+=("$1"); }

fresh_clone() {
    local dest=$work/$1
    rm -rf "$dest"
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
        git clone --quiet --no-hardlinks "$root" "$dest" || return 1
    else
        # Not a git checkout: the tree without its build folders.
        mkdir -p "$dest" && tar -C "$root" --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$dest" -xf - \
            || return 1
    fi
    echo "$dest"
}

# Starts ./run.sh of clone $1 on a private X server, closes the lab it starts
# with "Закрыть", and checks that it ended with 0.
start_and_close() {
    local clone=$1 name=$2
    local log=$work/$name.log
    say "$name: ./run.sh (log $log)"
    # shellcheck disable=SC2016
    "$clone/tests/xorg/with-xorg.sh" -q -- bash -c '
        cd "$1" || exit 1
        ./run.sh >"$2" 2>&1 &
        pid=$!
        window=
        # The first run builds the lab first: give it time.
        for _ in $(seq 36000); do
            kill -0 "$pid" 2>/dev/null || break
            window=$(xdotool search --onlyvisible --name "$3" 2>/dev/null | head -1)
            [ -n "$window" ] && break
            sleep 0.1
        done
        if [ -z "$window" ]; then
            echo "run.sh showed no window" >&2
            kill "$pid" 2>/dev/null; wait "$pid"
            exit 1
        fi
        sleep 1 # the first paint, before the click
        xdotool mousemove --window "$window" 900 634 click 1
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then
            echo "the lab did not end after \"Закрыть\"" >&2
            kill "$pid"; wait "$pid"
            exit 1
        fi
        wait "$pid"
    ' start-and-close "$clone" "$log" "$title"
    local status=$?
    if [ "$status" -eq 77 ]; then
        fail "$name" "no X server could start for ./run.sh"
    elif [ "$status" -ne 0 ]; then
        tail -n 20 "$log"
        fail "$name" "./run.sh ended with $status"
    else
        say "$name: ./run.sh built the lab, started it, and it closed"
    fi
}

# Runs ./run-tests.sh of clone $1 and checks it passed on its whole suite.
whole_suite() {
    local clone=$1 name=$2; shift 2
    local log=$work/$name.log
    say "$name: ./run-tests.sh (log $log)"
    (cd "$clone" && env "$@" ./run-tests.sh) 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    counted=$(grep '^ctest: [0-9]* passed, [0-9]* failed$' "$log" | tail -1)
    if [ "$status" -ne 0 ] || ! grep -q '^All steps passed\.$' "$log"; then
        fail "$name" "./run-tests.sh ended with $status"
        return
    fi
    local listed sanitized windows=0 ran
    listed=$(ctest --test-dir "$clone/build" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
    sanitized=$(ctest --test-dir "$clone/build-sanitize" -N -LE no-sanitize 2>/dev/null | sed -n 's/^Total Tests: //p')
    if grep -q '^=== windows tests under wine$' "$log"; then
        windows=$(ctest --test-dir "$clone/build-windows" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
    fi
    ran=$(sed -n 's/^ctest: \([0-9]*\) passed, 0 failed$/\1/p' "$log" | tail -1)
    if [ -z "$listed" ] || [ "$listed" -eq 0 ] || [ "${ran:-0}" -ne $((listed + ${sanitized:-0} + ${windows:-0})) ]; then
        fail "$name" "./run-tests.sh ran ${ran:-no} tests; its folders hold $listed + ${sanitized:-0} + ${windows:-0}"
        return
    fi
    say "$name: ./run-tests.sh passed on all $ran tests ($listed, $sanitized under sanitizers, $windows under Wine)"
}

a=$(fresh_clone a) || { echo "cannot clone $root" >&2; exit 1; }
b=$(fresh_clone b) || { echo "cannot clone $root" >&2; exit 1; }

# No display: said at once, nothing built.
say "a: ./run.sh without a display"
out=$(cd "$a" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 ./run.sh 2>&1)
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ -e "$a/build-run" ] || ! grep -q DISPLAY <<<"$out"; then
    echo "$out" | tail -n 5
    fail "no-display" "./run.sh without a display ended with $status and did not stop before building"
else
    say "a: ./run.sh without a display: \"$(head -1 <<<"$out")\""
fi

start_and_close "$a" a1-run
whole_suite "$a" a2-run-tests OHM_SKIP_BENCHMARKS=1
start_and_close "$a" a3-run

whole_suite "$b" b1-run-tests OHM_SKIP_WINDOWS=1
start_and_close "$b" b2-run

say "done"
# The last suite's count closes the output, where CI reads it.
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]} (clones and logs kept in $work)"
    # A failed step counts as a failure even where its suite's tests passed.
    passed=$(sed -n 's/^ctest: \([0-9]*\) passed.*/\1/p' <<<"$counted")
    bad=$(sed -n 's/.* passed, \([0-9]*\) failed$/\1/p' <<<"$counted")
    [ "${bad:-0}" -gt 0 ] || bad=${#failed[@]}
    echo "ctest: ${passed:-0} passed, $bad failed"
    exit 1
fi
rm -rf "$work"
echo "Both orders passed."
echo "$counted"
