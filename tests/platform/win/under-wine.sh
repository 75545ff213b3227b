#!/bin/bash
# Runs one Windows program under Wine in a prefix of its own, on the private
# Xorg server tests/xorg/with-xorg.sh started, and ends Wine's server and
# every process of that prefix afterwards.
#
#   with-xorg.sh [--config FILE] -- under-wine.sh [options] -- program.exe [args...]
#
#   --rate HZ        set the screen's mode, at its size, to this rate first
#   --calc FILE      put FILE into the prefix as system32\calc.exe
#   --shell          run the command as it is, not through wine: a driver
#                    that starts Windows programs itself
#
# The program's exit status is returned; 77 (skipped) where Wine is missing.
# It runs with WINEPREFIX and OHM_WINE_PREFIX naming the prefix.

set -u

skip() { echo "under-wine: SKIP: $*" >&2; exit 77; }
fail() { echo "under-wine: $*" >&2; exit 1; }

rate=
calc=
shell=0
while [ $# -gt 0 ]; do
    case $1 in
        --rate) rate=${2:?--rate needs a number}; shift 2 ;;
        --calc) calc=${2:?--calc needs a file}; shift 2 ;;
        --shell) shell=1; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || fail "usage: $0 [--rate HZ] [--calc FILE] -- program.exe [args...]"

# The display is switched here: only on a server of the test's own.
[ -n "${WITH_XORG_LOG:-}" ] && [ -n "${DISPLAY:-}" ] || fail "not on a server of with-xorg.sh"
command -v wine >/dev/null 2>&1 || skip "wine not found (package wine)"
command -v wineserver >/dev/null 2>&1 || skip "wineserver not found (package wine)"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/under-wine.XXXXXX") || fail "no temporary folder"
export WINEPREFIX=$prefix OHM_WINE_PREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer asked for while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# shellcheck disable=SC2317 # called through the EXIT trap
cleanup() {
    # Every process of the prefix ends with its server.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -n "$rate" ]; then
    output=$(xrandr --current | awk '/ connected/ { print $1; exit }')
    size=$(xrandr --current | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    xrandr --output "$output" --mode "$size" --rate "$rate" || fail "cannot set $size at $rate Hz"
    xrandr --current | grep -Eq "^ +$size .*$rate\.[0-9]+\*" || fail "the screen is not at $size at $rate Hz"
fi

wineboot --init >/dev/null 2>&1 || fail "cannot make a Wine prefix"
if [ -n "$calc" ]; then
    cp "$calc" "$prefix/drive_c/windows/system32/calc.exe" || fail "cannot put $calc in place"
fi

if [ "$shell" -eq 1 ]; then
    "$@"
else
    wine "$@"
fi
status=$?
exit "$status"
