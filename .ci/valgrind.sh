#!/usr/bin/env bash
# Start-up, one lesson and a few hundred bench clicks under valgrind, on the
# offscreen platform:
#   lesson_once             the window built as at start-up, a lesson on the
#                           real event loop, "Закрыть" inside a slide
#   test_random_sessions    20 random sessions (OHM_SESSION_COUNT=20)
#   test_measure            the slide and re-entry tests
#   .ci/valgrind.sh [build-dir]    default: build-valgrind beside the sources
# Fails when a definite leak, or an invalid memory access, has a stack that
# passes through our code (our sources or the ohm_* libraries linked into the
# test programs); what lies wholly inside Qt, fontconfig and the other system
# libraries is listed as a note. tests/session/valgrind.supp, when present,
# holds suppressions for known third-party noise.
# Exit status: 0 clean, 1 a finding or a failing test, 2 valgrind missing or
# the build failed. The build must be a plain one (not OHM_SANITIZE).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-valgrind}
supp=$root/tests/session/valgrind.supp

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind: not installed (Debian package valgrind)" >&2
    exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHM_BUILD_TOOLS=OFF >/dev/null || exit 2
fi
build=$(cd "$build" && pwd)
if grep -q '^OHM_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "valgrind: $build is a sanitizer build, which cannot run under valgrind" >&2
    exit 2
fi
cmake --build "$build" --target lesson_once test_random_sessions test_measure >/dev/null || exit 2

export QT_QPA_PLATFORM=offscreen
# libjpeg-turbo's SIMD decoder computes with padding that valgrind takes for
# uninitialised memory; its plain C path decodes the same pixels and is exact.
export JSIMD_FORCENONE=1

logs=$(mktemp -d "${TMPDIR:-/tmp}/ohm-valgrind.XXXXXX")
options=(--leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
         --fullpath-after= --num-callers=40 --child-silent-after-fork=yes)
[ -f "$supp" ] && options+=(--suppressions="$supp")

failed=0
ours=0
our_errors=0
notes=0

# Reads one valgrind log; prints what it found and a last line
# "<our leaks> <our errors> <notes>".
scan() {
    awk -v root="$root/" -v build="$build/" '
        function flush(   kind, mine) {
            if (header == "") return
            kind = ""
            if (header ~ /are definitely lost in loss record/) kind = "leak"
            else if (header ~ /^(Invalid (read|write|free)|Mismatched free|Conditional jump|Use of uninitialised|Syscall param|Source and destination overlap|Argument .* of function)/) kind = "error"
            if (kind != "") {
                mine = (index(body, "(" root) > 0 || index(body, "(in " build) > 0)
                if (mine) {
                    if (kind == "leak") leaks++; else errors++
                    printf "--- %s of ours:\n%s\n%s", kind, header, body
                } else {
                    notes++
                    printf "note: %s inside the libraries: %s\n      %s\n", kind, header, first
                }
            }
            header = ""; body = ""; first = ""
        }
        /^==[0-9]+== *$/ { flush(); next }
        /^==[0-9]+== / {
            line = $0; sub(/^==[0-9]+== /, "", line)
            if (header == "") { header = line; next }
            body = body "    " line "\n"
            if (first == "" && line ~ /^ *(at|by) /) { first = line; sub(/^ +/, "", first) }
        }
        END { flush(); printf "%d %d %d\n", leaks, errors, notes }
    ' "$1"
}

run() {
    local name=$1 exe=$2; shift 2
    local log=$logs/$name.log
    echo "=== $name"
    env "$@" valgrind "${options[@]}" --log-file="$log" "$exe" >"$logs/$name.out" 2>&1
    local status=$?
    if [ $status -ne 0 ]; then
        echo "$name: exit status $status"
        tail -n 30 "$logs/$name.out"
        failed=1
    fi
    local report counts
    report=$(scan "$log")
    counts=$(tail -n 1 <<<"$report")
    sed '$d' <<<"$report"
    read -r l e n <<<"$counts"
    ours=$((ours + l)); our_errors=$((our_errors + e)); notes=$((notes + n))
    grep -E 'definitely lost:|ERROR SUMMARY:' "$log" | sed 's/^==[0-9]*== */    /'
}

run lesson_once "$build/tests/session/lesson_once"
run test_random_sessions "$build/tests/session/test_random_sessions" OHM_SESSION_COUNT=20
run test_measure "$build/tests/window/test_measure"

echo "valgrind: $ours definite leaks of ours, $our_errors memory errors of ours, $notes notes on the libraries (logs in $logs)"
[ $failed -eq 0 ] && [ $ours -eq 0 ] && [ $our_errors -eq 0 ]
