#!/bin/sh
# Syntax check of the Windows-only sources (platform/win/*_win.cpp) with the MinGW-w64
# cross compiler, on a machine that cannot build the Windows program.
#   .ci/mingw-check.sh            check every platform/win/*_win.cpp
#   MINGW_CXX=... .ci/mingw-check.sh   use another compiler
# Exit status: 0 when every file compiles, 1 when one does not, 2 when the
# compiler is missing (Debian package g++-mingw-w64-x86-64).
# The files may include <windows.h> and standard headers, not Qt.

cd "$(dirname "$0")/.." || exit 2

cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++}
if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "mingw-check: $cxx not found (install g++-mingw-w64-x86-64)" >&2
    exit 2
fi

status=0
checked=0
for file in platform/win/*_win.cpp; do
    [ -e "$file" ] || continue
    checked=$((checked + 1))
    if "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -I. "$file"; then
        echo "mingw-check: ok     $file"
    else
        echo "mingw-check: FAILED $file"
        status=1
    fi
done

if [ "$checked" -eq 0 ]; then
    echo "mingw-check: no platform/win/*_win.cpp to check"
else
    echo "mingw-check: $checked file(s) checked with $("$cxx" -dumpversion 2>/dev/null | sed "s/^/$cxx /")"
fi
exit $status
