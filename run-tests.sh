#!/usr/bin/env bash
# Installs what is missing, builds the lab and runs the whole test suite:
# the unit and window tests, the real X server tests, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers, the
# Windows syntax check and the Windows leg: the cross build (a static Qt
# built once into ~/.cache/ohmlab/) and its tests under Wine.
# OHM_SKIP_WINDOWS=1 leaves the Windows leg out. Exits non-zero when anything
# fails.
set -uo pipefail
source "$(dirname "$0")/scripts/common.sh"
# shellcheck disable=SC2086
ohm_install $OHM_RUN_PACKAGES $OHM_TEST_PACKAGES || exit 1

failed=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
    local name=$1; shift
    echo "=== $name"
    if "$@" 2>&1 | tee -a "$log"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

jobs=$(nproc)
# Tests asked for explicitly: a build/ configured without them by an older
# run.sh is put right, not reported as an empty suite.
step "build" ohm_build "$OHM_ROOT/build" -DOHM_BUILD_TESTS=ON
step "tests" ctest --test-dir "$OHM_ROOT/build" --no-tests=error --output-on-failure -j "$jobs"
step "sanitizer build" ohm_build "$OHM_ROOT/build-sanitize" -DOHM_SANITIZE=ON -DOHM_BUILD_TESTS=ON -DOHM_BUILD_TOOLS=OFF
step "tests under sanitizers" env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$OHM_ROOT/build-sanitize" --no-tests=error --output-on-failure -j "$jobs" -LE "no-sanitize"
step "windows syntax check" "$OHM_ROOT/.ci/mingw-check.sh"
if [ "${OHM_SKIP_WINDOWS:-0}" != 1 ]; then
    # shellcheck disable=SC2086
    ohm_install $OHM_WINDOWS_PACKAGES || failed+=("windows packages")
    # The Linux build's picture decoder serves the cross build, and its
    # programs print what the Windows ones must print.
    step "windows build" "$OHM_ROOT/build-windows.sh" -DOHM_BUILD_TESTS=ON \
        -DOHM_LINUX_BUILD="$OHM_ROOT/build" \
        -DOHM_HOST_DECODER="$OHM_ROOT/build/assets/decode/ohm_decode_pictures"
    step "windows tests under wine" ctest --test-dir "$OHM_ROOT/build-windows" --no-tests=error --output-on-failure -j "$jobs"
fi
if [ -f "$OHM_ROOT/fuzz/run.sh" ]; then
    step "fuzzing" bash "$OHM_ROOT/fuzz/run.sh" "$OHM_ROOT/build-fuzz"
fi
if [ -f "$OHM_ROOT/.ci/valgrind.sh" ]; then
    step "valgrind" bash "$OHM_ROOT/.ci/valgrind.sh" "$OHM_ROOT/build"
fi

# Benchmarks are reported, not judged here: these machines are noisy.
if [ -f "$OHM_ROOT/perf/run.sh" ] && [ "${OHM_SKIP_BENCHMARKS:-0}" != 1 ]; then
    echo "=== benchmarks (reported only)"
    bash "$OHM_ROOT/perf/run.sh" "$OHM_ROOT/build-perf" 2>&1 | tail -n 8 || echo "=== benchmarks could not run"
fi

# One closing line over every ctest run: "N passed, N failed".
read -r total bad < <(awk '/tests passed, [0-9]+ tests failed out of/ {t += $NF; f += $4} END {print t+0, f+0}' "$log")
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed steps: ${failed[*]}"
    echo "ctest: $((total - bad)) passed, $bad failed"
    exit 1
fi
echo "All steps passed."
echo "ctest: $((total - bad)) passed, $bad failed"
