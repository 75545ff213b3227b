#!/usr/bin/env bash
# Builds the lab for 64-bit Windows on Debian 12: installs what is missing,
# builds a static Qt for Windows once (packaging/windows/build-qt.sh, cached
# in ~/.cache/ohmlab/), then the lab into build-windows/:
#
#   build-windows/ohmlab.exe     the program: one file, needing only Windows' own DLLs
#
# and, where the installer's step is there (the target windows-package), the
# installer and the zip beside it.
#
#   ./build-windows.sh [cmake options...]    e.g. -DOHM_BUILD_TESTS=ON
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
source "$root/scripts/common.sh"
# shellcheck disable=SC2086
ohm_install $OHM_RUN_PACKAGES $OHM_WINDOWS_PACKAGES

qt=$("$root/packaging/windows/build-qt.sh" | tail -n 1)
dir=$root/build-windows
args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake")
# The tests are built when asked (run-tests.sh does); the program alone otherwise.
[ -f "$dir/CMakeCache.txt" ] || args+=(-DOHM_BUILD_TESTS=OFF)
cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

if cmake --build "$dir" --target help | grep -q '^windows-package:'; then
    cmake --build "$dir" --target windows-package
fi
echo "Built $dir/ohmlab.exe"
