#!/bin/bash
# Runs the same program of the Linux build and of the Windows build (under
# Wine) with the same arguments and fails unless both print the same.
#
#   tests/wine/same_as_linux.sh SESSION_DIR LINUX_PROGRAM WINDOWS_PROGRAM [args...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
session=${1:?}; linux=${2:?}; windows=${3:?}; shift 3
[ -x "$linux" ] || { echo "same-as-linux: SKIP: no Linux build of $(basename "$linux")" >&2; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$linux" "$@" >"$work/linux" || { echo "same-as-linux: the Linux program failed" >&2; exit 1; }
"$here/run.sh" "$session" "$windows" "$@" | tr -d '\r' >"$work/windows"
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "same-as-linux: the Windows program failed" >&2; exit 1; }
if ! diff -u --label linux --label windows "$work/linux" "$work/windows"; then
    exit 1
fi
echo "same-as-linux: $(wc -l <"$work/linux") lines the same"
