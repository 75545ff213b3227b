#!/bin/bash
# Fails unless the program imports only DLLs every Windows has: nothing of
# MinGW's runtime or of Qt, which are linked in.
#
#   tests/wine/windows_dlls_only.sh OBJDUMP program.exe
set -u
objdump=${1:?}; exe=${2:?}
# Windows' own: the system DLLs a Qt Widgets program may ask for, and the
# API sets (api-ms-win-*) that stand for them.
own="advapi32 authz comctl32 comdlg32 d2d1 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm
winspool.drv ws2_32 wtsapi32"
names=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p') || exit 1
[ -n "$names" ] || { echo "windows-dlls-only: no imports read from $exe" >&2; exit 1; }
status=0
while read -r dll; do
    base=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    base=${base%.dll}
    case $base in api-ms-win-*) continue ;; esac
    grep -qw -- "$base" <<<"$own" || { echo "windows-dlls-only: $exe needs $dll" >&2; status=1; }
done <<<"$names"
[ "$status" -eq 0 ] && echo "windows-dlls-only: $(wc -l <<<"$names") DLLs, all Windows' own"
exit $status
