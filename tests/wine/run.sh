#!/bin/bash
# Runs one Windows program of the build under Wine, in the session
# tests/wine/session.sh started (CMAKE_CROSSCOMPILING_EMULATOR):
#
#   tests/wine/run.sh DIR program.exe [args...]
#
# Wine hands a Unix variable QT_X on only as WINEQT_X; Qt Test writes to the
# debugger's channel unless told to use stderr, where ctest reads it.
set -u
dir=${1:?the session folder}; shift
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -f "$dir/display" ]; then
    DISPLAY=$(cat "$dir/display")
    export DISPLAY
fi
unset WAYLAND_DISPLAY
export QT_FORCE_STDERR_LOGGING=1
while IFS='=' read -r name value; do
    case $name in QT_*) export "WINE$name=$value" ;; esac
done < <(env)
exec wine "$@"
