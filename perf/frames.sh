#!/usr/bin/env bash
# Compares what two builds of the lab show on a real X server, screen by
# screen and while the needles slide: the title, the experiment screen, the
# bench open and closed after five switch clicks each way, after a position
# click, the worksheet, the title again. A pupil's frames must be the same.
#
#   perf/frames.sh [--dense] BEFORE AFTER [out-dir]
#
# BEFORE and AFTER are two ohmlab executables. --dense: a 2048 x 1536 screen
# at Xft.dpi 192 (the window at 200 %); else 1024 x 768 at 96 dpi.
# Prints one line per end frame (same / DIFFERS) and, for the frames caught
# in the middle of the slides (each slide is shot 40 times with xwd), how many
# of AFTER's are among BEFORE's, whole and for each instrument's half apart.
# The shots are taken as fast as xwd goes, so each side catches a different
# sample of the needle steps: a frame of one may be a step the other missed.
# Exit status 1 when an end frame differs.
set -uo pipefail

if [ "${1:-}" = "--inside-xorg" ]; then
    out=$2 scale=$3 dpi=$4
    shift 4
    echo "Xft.dpi: $dpi" | xrdb -merge
    export XDG_RUNTIME_DIR
    XDG_RUNTIME_DIR=$(mktemp -d)
    side=0
    for lab in "$@"; do
        side=$((side + 1))
        d=$out/$side
        mkdir -p "$d/slide"
        xdotool mousemove 0 0
        "$lab" >"$d/log" 2>&1 &
        pid=$! w=
        for _ in $(seq 100); do
            w=$(xdotool search --onlyvisible --name "Измерение" 2>/dev/null | head -1)
            [ -n "$w" ] && break
            sleep 0.1
        done
        [ -n "$w" ] || { echo "no window of $lab" >&2; kill "$pid"; exit 1; }
        sleep 1.5
        eval "$(xdotool getwindowgeometry --shell "$w")"
        at() { xdotool mousemove $((X + $1 * scale)) $((Y + $2 * scale)) click 1; }
        shot() { xwd -root -silent >"$d/$1.xwd"; }
        slide() { for i in $(seq 40); do xwd -root -silent >"$d/slide/$1-$i.xwd"; done; }
        # Layout pixels of the window: the navigation buttons at y 634, the
        # switch at (96, 246), the third position button at (296, 430).
        shot title
        at 337 634; sleep 0.6; shot experiment
        for c in 1 2 3 4 5; do
            at 96 246; slide "on$c"; sleep 0.5; shot closed
            at 96 246; slide "off$c"; sleep 0.5; shot open
        done
        at 96 246; sleep 1; shot closed
        at 296 430; slide position; sleep 0.8; shot position
        at 96 246; sleep 1.2; shot closed-at-position
        at 201 634; sleep 0.5; shot worksheet
        at 65 634; sleep 0.5; shot title-again
        kill -TERM "$pid"; wait "$pid"
        rm -rf "$XDG_RUNTIME_DIR"
    done
    exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
server=(--size 1024x768) scale=1 dpi=96 W=1024 H=768
if [ "${1:-}" = "--dense" ]; then
    server=(--config "$root/tests/xorg/xorg-dummy-2048x1536.conf" --size 2048x1536)
    scale=2 dpi=192 W=2048 H=1536
    shift
fi
[ $# -ge 2 ] || { sed -n '2,17p' "$0" >&2; exit 2; }
before=$1 after=$2 out=${3:-$(mktemp -d)}
rm -rf "$out/1" "$out/2"
"$root/tests/xorg/with-xorg.sh" -q "${server[@]}" -- "$0" --inside-xorg "$out" "$scale" "$dpi" "$before" "$after" || exit $?

status=0
for f in title experiment open closed position closed-at-position worksheet title-again; do
    if cmp -s "$out/1/$f.xwd" "$out/2/$f.xwd"; then echo "$f: same"; else echo "$f: DIFFERS"; status=1; fi
done
hashes() { # dir crop
    for f in "$1"/slide/*.xwd; do convert "$f" -crop "$2" +repage rgb:- | md5sum | cut -c1-32; done | sort -u
}
# The ammeter's needle moves left of this column, the voltmeter's right of it.
split=$((330 * scale))
for part in "whole ${W}x${H}+0+0" "ammeter ${split}x${H}+0+0" "voltmeter $((W - split))x${H}+${split}+0"; do
    set -- $part
    hashes "$out/1" "$2" >"$out/before.$1"
    hashes "$out/2" "$2" >"$out/after.$1"
    echo "mid-slide frames, $1: before $(wc -l <"$out/before.$1") distinct, after $(wc -l <"$out/after.$1")," \
        "of them among before's $(comm -12 "$out/before.$1" "$out/after.$1" | wc -l)"
done
echo "(shots in $out)"
exit $status
