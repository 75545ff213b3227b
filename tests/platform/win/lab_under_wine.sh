#!/bin/bash
# ohmlab.exe under Wine on the private Xorg server of with-xorg.sh, started
# at 1280x1024 at 60 Hz with that size's 75 Hz mode listed first (see
# two-rates.conf), in the prefix under-wine.sh made:
#
#   lab_under_wine.sh SCENARIO OHMLAB.EXE LAB_WINDOW.EXE
#
#   close-button   the window at 1024 x 768, then "Закрыть": 1280x1024 at 60 Hz back
#   window-close   the window closed by the system (WM_CLOSE, as taskkill
#                  without /F and the title bar's close send it): the same
#   session-end    the session ended (wineboot --end-session: WM_QUERYENDSESSION
#                  and WM_ENDSESSION, as at log-off): the same
#   killed         the lab's process ended from outside (TerminateProcess, as
#                  taskkill /F and Task Manager do): the guardian sets it back
#   killed-by-name the lab killed by its image name (taskkill /F /IM
#                  ohmlab.exe): the guardian, under a name of its own, sets
#                  it back; an earlier guardian's file gone at the switch
#   guardian-killed  its guardian killed: another takes its place, which
#                  sets the mode back once the lab is killed too
#   keep-display   --keep-display: the screen never switched, no guardian started
#   second-copy    a second start ends at once, the display left alone
#   calculator     each press of "Калькулятор" starts calc.exe once (the
#                  prefix's must be a stand-in that writes OHM_CALC_LOG)
#
# Bounds on waits only guard against a hang; nothing here is a measure.
set -u

scenario=${1:?scenario}
lab=${2:?ohmlab.exe}
probe=${3:?lab_window.exe}

fail() { echo "lab-under-wine: FAIL: $*" >&2; exit 1; }
say() { echo "lab-under-wine: $*" >&2; }

lab_pid=
# shellcheck disable=SC2317 # called through the EXIT trap
cleanup() {
    [ -z "$lab_pid" ] || kill "$lab_pid" 2>/dev/null
    wineserver -k >/dev/null 2>&1
}
trap cleanup EXIT

# The mode shown: "1280x1024 60" (the rate as xrandr rounds it).
shown() {
    xrandr --current | awk '/^ +[0-9]+x[0-9]+ / { for (i = 2; i <= NF; i++) if ($i ~ /\*/) { r = $i; sub(/[*+]+$/, "", r); split(r, p, "."); print $1, p[1] } }'
}

wait_shown() {
    local want=$1 what=$2
    for _ in $(seq 200); do
        [ "$(shown)" = "$want" ] && return 0
        sleep 0.1
    done
    fail "$what: the screen shows $(shown), not $want"
}

# What the probe says, without the console's carriage returns.
ask() {
    local out
    out=$(wine "$probe" "$@") || return 1
    printf '%s\n' "${out//$'\r'/}"
}

# The lab's window: "X Y WIDTH HEIGHT PID" of its client area.
window=
start_lab() {
    wine "$lab" "$@" &
    lab_pid=$!
    for _ in $(seq 300); do
        window=$(ask ohmlab.exe 2>/dev/null) && return 0
        kill -0 "$lab_pid" 2>/dev/null || fail "the lab ended before its window showed"
        sleep 0.1
    done
    fail "no window of the lab showed"
}

# A click at layout coordinates of the window's client area.
click() {
    local x y
    read -r x y _ <<<"$window"
    xdotool mousemove $((x + $1)) $((y + $2)) mousedown 1 mouseup 1
}

wait_lab_end() {
    for _ in $(seq 300); do
        kill -0 "$lab_pid" 2>/dev/null || { wait "$lab_pid"; lab_pid=; return 0; }
        sleep 0.1
    done
    fail "the lab did not end: $1"
}

command -v xdotool >/dev/null 2>&1 || { echo "lab-under-wine: SKIP: xdotool not found" >&2; exit 77; }
[ "$(shown)" = "1280x1024 60" ] || fail "the screen starts at $(shown), not 1280x1024 60"

# The buttons of the navigation row, by the layout: centres.
calculator=(473 634)
close=(900 634)

case $scenario in
close-button)
    start_lab
    read -r _ _ width height _ <<<"$window"
    [ "$width x $height" = "992 x 657" ] || fail "the window's client area is $width x $height"
    wait_shown "1024x768 75" "while the lab runs"
    click "${close[@]}"
    wait_lab_end "after Закрыть"
    wait_shown "1280x1024 60" "after Закрыть"
    ;;
window-close)
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    wine taskkill /IM ohmlab.exe >/dev/null 2>&1
    wait_lab_end "after its window was closed"
    wait_shown "1280x1024 60" "after the window's close"
    ;;
session-end)
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    wine wineboot --end-session >/dev/null 2>&1
    wait_lab_end "after the session's end"
    wait_shown "1280x1024 60" "after the session's end"
    ;;
killed)
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    wine "$probe" ohmlab.exe kill || fail "the lab's process could not be ended"
    wait_lab_end "after it was killed"
    wait_shown "1280x1024 60" "after the lab was killed"
    ;;
killed-by-name)
    # What an earlier lab's guardian left behind goes at the switch; only
    # its own names.
    temp=$(winepath -u "$(wine cmd /c 'echo %TEMP%' | tr -d '\r')") && [ -d "$temp" ] || fail "no temporary folder"
    echo stale >"$temp/ohmlab-guardian-99999-1.exe"
    echo other >"$temp/ohmlab-guardian-other.exe"
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    [ ! -e "$temp/ohmlab-guardian-99999-1.exe" ] || fail "an earlier guardian's file stayed"
    [ -e "$temp/ohmlab-guardian-other.exe" ] || fail "a file of another name was removed"
    guardian=$(ask ohmlab.exe others)
    [ -n "$guardian" ] || fail "no guardian runs"
    wine taskkill /F /IM ohmlab.exe >/dev/null 2>&1
    wait_lab_end "after taskkill /F /IM"
    wait_shown "1280x1024 60" "after taskkill /F /IM"
    ;;
guardian-killed)
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    first=$(ask ohmlab.exe others)
    [ -n "$first" ] && [ "${first// /}" = "$first" ] || fail "not one guardian but '$first'"
    wine "$probe" ohmlab.exe kill "$first" || fail "the guardian $first could not be ended"
    for _ in $(seq 300); do
        next=$(ask ohmlab.exe others)
        [ -n "$next" ] && [ "$next" != "$first" ] && break
        sleep 0.1
    done
    [ -n "$next" ] && [ "$next" != "$first" ] && [ "${next// /}" = "$next" ] || fail "no one guardian took its place: '$next'"
    say "guardian $first replaced by $next"
    wine "$probe" ohmlab.exe kill || fail "the lab's process could not be ended"
    wait_lab_end "after it was killed"
    wait_shown "1280x1024 60" "after the lab was killed"
    ;;
keep-display)
    start_lab --keep-display
    [ "$(shown)" = "1280x1024 60" ] || fail "--keep-display switched the screen to $(shown)"
    others=$(ask ohmlab.exe others)
    [ -z "$others" ] || fail "a guardian ($others) was started for a screen left alone"
    click "${close[@]}"
    wait_lab_end "after Закрыть"
    [ "$(shown)" = "1280x1024 60" ] || fail "the screen shows $(shown) after Закрыть"
    ;;
second-copy)
    start_lab
    wait_shown "1024x768 75" "while the lab runs"
    read -r _ _ _ _ first <<<"$window"
    wine "$lab" &
    second=$!
    for _ in $(seq 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$second" 2>/dev/null; then kill "$second"; fail "the second copy did not end"; fi
    wait "$second"
    status=$?
    [ "$status" -eq 0 ] || fail "the second copy ended with status $status"
    [ "$(shown)" = "1024x768 75" ] || fail "the second copy changed the screen to $(shown)"
    kill -0 "$lab_pid" 2>/dev/null || fail "the first copy ended"
    window=$(ask ohmlab.exe) || fail "the first copy's window is gone"
    read -r _ _ _ _ now <<<"$window"
    [ "$now" = "$first" ] || fail "a window of process $now in place of the first copy's ($first)"
    click "${close[@]}"
    wait_lab_end "after Закрыть"
    wait_shown "1280x1024 60" "after Закрыть"
    ;;
calculator)
    log=$(mktemp "${TMPDIR:-/tmp}/calc-log.XXXXXX")
    export OHM_CALC_LOG="Z:${log//\//\\}"
    start_lab
    presses=3
    for n in $(seq "$presses"); do
        click "${calculator[@]}"
        for _ in $(seq 200); do [ "$(wc -l <"$log")" -ge "$n" ] && break; sleep 0.1; done
        [ "$(wc -l <"$log")" -eq "$n" ] || { rm -f "$log"; fail "after $n presses calc.exe started $(wc -l <"$log") times"; }
    done
    click "${close[@]}"
    wait_lab_end "after Закрыть"
    # Every stand-in has ended once the prefix's server has.
    wineserver -w
    count=$(wc -l <"$log")
    rm -f "$log"
    [ "$count" -eq "$presses" ] || fail "$presses presses started calc.exe $count times"
    ;;
*) fail "no scenario $scenario" ;;
esac
say "$scenario: ok"
