#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time.
#   fuzz/run.sh [build-dir] [seconds-per-target]
# Defaults: a fresh temporary build directory, 20 s (or $FUZZ_SECONDS) per target.
# Exits non-zero if the build fails or any target finds a crash or a broken property.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-}
seconds=${2:-${FUZZ_SECONDS:-20}}
targets="fuzz_read_number fuzz_write_number fuzz_entry_filter fuzz_desktop_values"

if [ -z "$build" ]; then
    build=$(mktemp -d "${TMPDIR:-/tmp}/ohm-fuzz.XXXXXX") || exit 1
fi
mkdir -p "$build" || exit 1
echo "fuzz: building in $build"

generator=
if command -v ninja >/dev/null 2>&1; then
    generator="-G Ninja"
fi

# shellcheck disable=SC2086 # $generator is empty or two words on purpose
if ! CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S "$here" -B "$build" $generator \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "fuzz: configuring failed"
    exit 1
fi
if ! cmake --build "$build" >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    echo "fuzz: building failed"
    exit 1
fi

passed=0
failed=0
for target in $targets; do
    # New inputs go to a scratch corpus; the committed seeds are only read.
    scratch="$build/corpus-$target"
    mkdir -p "$scratch"
    log="$build/$target.log"
    if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$build/$target-" "$scratch" "$here/corpus/$target" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "$target: passed ($(grep -o 'Done [0-9]* runs' "$log" | tail -n 1))"
    else
        failed=$((failed + 1))
        echo "$target: FAILED, log $log"
        grep -E 'property failed|ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -n 20
    fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
