#!/usr/bin/env bash
# Installs what is missing, builds the lab in build-run/ and starts it.
# The test suite (./run-tests.sh) builds in folders of its own, so either
# command may follow the other.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

# Without a display the build would only end in "cannot open a display":
# say so first. --help and --version need none.
needs_display=1
for arg in "$@"; do
    case $arg in --help|-h|--version) needs_display=0 ;; esac
done
if [ "$needs_display" -eq 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: нет экрана, на котором показать лабораторную работу (DISPLAY не задан)." >&2
    echo "run.sh: no display to show the lab on (DISPLAY is not set): start it from the desktop's terminal." >&2
    exit 1
fi

# shellcheck disable=SC2086
ohm_install $OHM_RUN_PACKAGES
ohm_build "$OHM_ROOT/build-run" -DOHM_BUILD_TESTS=OFF -DOHM_BUILD_TOOLS=OFF
exec "$OHM_ROOT/build-run/ohmlab" "$@"
