#!/usr/bin/env bash
# Installs what is missing, builds the lab and starts it.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
# shellcheck disable=SC2086
ohm_install $OHM_RUN_PACKAGES
ohm_build "$OHM_ROOT/build" -DOHM_BUILD_TESTS=OFF
exec "$OHM_ROOT/build/ohmlab" "$@"
