#!/usr/bin/env bash
# Builds and runs the lab's benchmarks and prints a summary table.
#
#   perf/run.sh [build-dir]        (default: /tmp/build-perf)
#
# Every figure is a ratio to a baseline measured in the same run, or a
# fraction of one run's own time: absolute times of different machines and
# runs are not comparable.
#
#   a) start-up: process start to the first frame the window has painted
#      whole (seen through XDamage) on a real X server, the paint's own part
#      of it (from the window's Expose to that frame), and peak resident
#      memory; the lab against a bare window with one label, run in
#      interleaved pairs. A ratio is the median of the pairs' ratios (the two
#      runs of a pair follow each other, so a slow spell of a shared machine
#      falls on both); the same median over the odd and over the even pairs
#      shows how far two halves of the measurement agree; then, through a
#      proxy that counts what crosses the X connection (perf/x_count_proxy),
#      the RandR requests, all requests and the round trips before the first
#      frame, and the resident memory of the guardian (the process named
#      ohmlab-guardian that the lab starts before it switches the mode)
#   b) CPU time per needle step while both needles slide, with the real
#      pause, against a floor program (perf/floor_needles: two needles slid
#      over a 641 x 473 picture by a timer) in interleaved rounds on a real X
#      server (headless only where none starts, and then labelled so); CPU
#      over wall time, and with a polling pause for comparison
#   c) one needle's full sweep (15 pauses), wall time
#   d) bench_core: paint_st with the repaint it causes on the shown window,
#      on a real X server where one starts, against one plain copy of its
#      bitmap (and, for scale, the bitmap put on the screen whole by a bare
#      window), and the number reading, writing and resistance check
#   e) the error box for pastes from 1 KB to 10 MB, from the check's error
#      to the box shown, on a real X server where one starts, against a usual
#      one-line message's box: the slowest, and how it grows with the size
#   f) "Закрыть" to the process's end, against the display's return
#   g) peak resident memory after a whole lesson: perf/lesson_probe plays one
#      on the window (every screen, every rheostat position with the switch
#      closed and opened and the needles sliding with the real pause, answers
#      right and wrong checked, the error box once, "Закрыть") and reads its
#      peak at start and at the end, and plays it once more without the
#      error box for reference; against the bare window's peak once
#      shown (baseline_window --peak), run in interleaved rounds on a real X
#      server at 1024 x 768, else headless (offscreen, labelled so); each
#      peak the larger of VmHWM and the resident memory read from outside
#      every 2 ms (perf/sample_peak.py); ratios
#      are medians of the pairs' ratios, and the peak after each stage of the
#      lesson (medians over the runs) shows where it grows
#
# A target that is missed is printed as "over target" (a range missed:
# "outside target") but does NOT make this script fail: the team decides
# what to do about it. The exit status is
# non-zero only when something could not be built or measured. Without an X
# server that can start (tests/xorg/with-xorg.sh), part a) is skipped with a
# SKIP line, which is not a failure.
#
# Environment: OHM_PERF_RUNS start-up runs of each program (60; one more of
# each is run first and thrown away), OHM_PERF_SWEEPS rounds of the needle
# sweeps and the floor program (7), OHM_PERF_BENCH_ARGS extra options for bench_core, OHM_PERF_LESSONS
# rounds of lessons (7: each one lesson, one without the error box, one bare
# window).
set -uo pipefail

# Run under the X server: the start-up runs, one FIRST_FRAME line each.
if [ "${1:-}" = "--inside-xorg" ]; then
    build=$2 runs=$3 out=$4
    lab=$build/ohmlab
    base=$build/perf/baseline_window
    probe=$build/perf/first_frame
    screen() { xrandr --current | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
    before=$(screen)
    one() { # name program round
        local line
        if line=$("$probe" -- "$2" 2>"$out.err" | grep '^FIRST_FRAME'); then
            echo "$1 $line round=$3"
        else
            echo "$1 FAILED round=$3: $(grep '^first_frame:' "$out.err" | tail -1)"
        fi
        if [ "$1" = lab ] && [ "$(screen)" != "$before" ]; then
            echo "lab RESTORE_FAILED $(screen)"
            xrandr -s "$before" >/dev/null 2>&1
        fi
    }
    one warmup-lab "$lab" 0 >/dev/null
    one warmup-baseline "$base" 0 >/dev/null
    for i in $(seq "$runs"); do
        # Alternate which goes first, so neither always follows the other.
        if [ $((i % 2)) -eq 1 ]; then
            one lab "$lab" "$i"; one baseline "$base" "$i"
        else
            one baseline "$base" "$i"; one lab "$lab" "$i"
        fi
    done >"$out"

    # The X requests and round trips before the first frame, through the
    # counting proxy on a display of its own (not in the timed runs: the
    # proxy's own hop would slow them).
    real=${DISPLAY#:} real=${real%%.*}
    own=$((real + 100))
    while [ -e "/tmp/.X11-unix/X$own" ] || [ -e "/tmp/.X$own-lock" ]; do own=$((own + 1)); done
    counted() { # name program round
        local log=$out.xlog.$1.$3 pid line at
        rm -f "$log"
        "$build/perf/x_count_proxy" "$real" "$own" "$log" >"$log.ready" 2>>"$out.err" &
        pid=$!
        for _ in $(seq 100); do grep -q ready "$log.ready" 2>/dev/null && break; sleep 0.05; done
        line=$("$probe" -- env DISPLAY=":$own" "$2" 2>>"$out.err" | grep '^FIRST_FRAME')
        kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        at=$(echo " $line" | sed -n 's/.* frame_at=\([0-9.]*\).*/\1/p')
        [ -n "$at" ] || { echo "$1 XCOUNT FAILED round=$3"; return; }
        awk -v at="$at" -v name="$1" -v round="$3" '
            $3 == "randr" { randr = $4 }
            $1 < at && $3 == "req" { n++; if ($4 == randr) r++; conn[$2] = 1 }
            $1 < at && $3 == "rt" { rt++ }
            END { c = 0; for (k in conn) c++
                printf "%s XCOUNT requests=%d randr=%d roundtrips=%d connections=%d round=%s\n", name, n, r, rt, c, round }' "$log"
    }
    for i in 1 2 3; do counted lab "$lab" "$i"; counted baseline "$base" "$i"; done >"$out.x"

    # The guardian's resident memory: the process named ohmlab-guardian that
    # the lab starts before it switches the display mode.
    for i in 1 2 3; do
        "$lab" >/dev/null 2>&1 &
        pid=$! g=
        for _ in $(seq 200); do g=$(pgrep -x -P "$pid" ohmlab-guardian | head -1); [ -n "$g" ] && break; sleep 0.05; done
        if [ -n "$g" ]; then
            sleep 1 # settled beside a running lab
            echo "GUARDIAN $(awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "rss_kb=%d hwm_kb=%d", r, h }' "/proc/$g/status") round=$i"
        else
            echo "GUARDIAN FAILED round=$i"
        fi
        kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        if [ "$(screen)" != "$before" ]; then xrandr -s "$before" >/dev/null 2>&1; fi
    done >"$out.guardian"
    exit 0
fi

# The needle slides and the floor program, interleaved: each round one
# SWEEP block (sweep_probe's RESULT lines) and one FLOOR line.
if [ "${1:-}" = "--sweeps" ]; then
    build=$2 runs=$3 out=$4
    for i in $(seq "$runs"); do
        floor() { "$build/perf/floor_needles" 8 2>>"$out.err" | sed -n "s/^RESULT \(.*\)/FLOOR \1 round=$i/p"; }
        sweep() { "$build/perf/sweep_probe" 3 2>>"$out.err" | sed "s/\$/ round=$i/"; }
        if [ $((i % 2)) -eq 1 ]; then sweep; floor; else floor; sweep; fi
    done >"$out"
    exit 0
fi

# The lessons and the bare windows, interleaved: each round one LESSON, one
# PLAIN (the same lesson without the error box) and one BARE line, the full
# lesson's STEP lines kept with their round.
if [ "${1:-}" = "--lessons" ]; then
    build=$2 runs=$3 out=$4
    sampler=$(cd "$(dirname "$0")" && pwd)/sample_peak.py
    lesson() { # round [LESSON|PLAIN]
        local log=$out.run kind=${2:-LESSON} args=()
        [ "$kind" = PLAIN ] && args=(--no-error-box)
        if python3 "$sampler" "$build/perf/lesson_probe" "${args[@]}" >"$log" 2>>"$out.err"; then
            # The peak: the larger of VmHWM and what the samples from outside saw.
            local hwm sampled
            hwm=$(sed -n 's/^RESULT lesson_peak_kb=//p' "$log") sampled=$(sed -n 's/^SAMPLED peak_kb=\([0-9]*\).*/\1/p' "$log")
            echo "$kind start_peak_kb=$(sed -n 's/^RESULT start_peak_kb=//p' "$log")" \
                "lesson_peak_kb=$(( hwm > sampled ? hwm : sampled )) hwm_kb=$hwm sampled_kb=$sampled round=$1"
            [ "$kind" = LESSON ] && sed -n "s/^STEP \([^ ]*\) *peak_kb=\([0-9]*\).*/STEP \1 \2 round=$1/p" "$log"
        else
            echo "$kind FAILED round=$1"
        fi
    }
    bare() { # round
        local line
        local sampled
        if line=$(python3 "$sampler" "$build/perf/baseline_window" --peak 2>>"$out.err" >"$out.bare" &&
                grep '^RESULT start_peak_kb' "$out.bare"); then
            line=${line#RESULT start_peak_kb=} line=${line%% *}
            sampled=$(sed -n 's/^SAMPLED peak_kb=\([0-9]*\).*/\1/p' "$out.bare")
            echo "BARE start_peak_kb=$(( line > sampled ? line : sampled )) hwm_kb=$line sampled_kb=$sampled round=$1"
        else
            echo "BARE FAILED round=$1"
        fi
    }
    lesson 0 >/dev/null; bare 0 >/dev/null # warm-up, thrown away
    for i in $(seq "$runs"); do
        if [ $((i % 2)) -eq 1 ]; then
            lesson "$i"; lesson "$i" PLAIN; bare "$i"
        else
            bare "$i"; lesson "$i" PLAIN; lesson "$i"
        fi
    done >"$out"
    exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-/tmp/build-perf}
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${OHM_PERF_RUNS:-60}
sweeps=${OHM_PERF_SWEEPS:-7}
lessons=${OHM_PERF_LESSONS:-7}
export LC_ALL=C

results=$build/perf-results
mkdir -p "$results" || exit 1
# Qt wants a private runtime directory; one of our own keeps its warning away.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$results/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

missing=0       # things that could not be measured
rows=()         # the summary table
row() { rows+=("$(printf '%-34s %-12s %-12s %-9s %-14s %s' "$@")"); }
note_missing() { echo "NOT MEASURED: $*" >&2; missing=$((missing + 1)); }
verdict() { awk -v v="$1" -v op="$2" -v a="$3" -v b="${4:-0}" 'BEGIN {
    ok = (op == "le") ? v <= a : (op == "lt") ? v < a : (v >= a && v <= b)
    print ok ? "PASS" : (op == "in") ? "outside target" : "over target" }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1;
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p"; }
# Lab over baseline of one field, pair by pair (the two runs of each round);
# with a second argument 1 or 0 only the odd or even rounds.
pairs() { awk -v key="$1" -v sel="${2:-}" '
    function val(line, k,   n, i, f, kv) {
        n = split(line, f, " ")
        for (i = 1; i <= n; i++) { split(f[i], kv, "="); if (kv[1] == k) return kv[2] }
        return ""
    }
    $2 == "FIRST_FRAME" { round = val($0, "round"); v[round, $1] = val($0, key); if (round > last) last = round }
    END { for (i = 1; i <= last; i++)
        if (v[i, "lab"] != "" && v[i, "baseline"] > 0 && (sel == "" || i % 2 == sel))
            printf "%.4f\n", v[i, "lab"] / v[i, "baseline"] }' "$startup"; }

echo "== building in $build"
generator=()
command -v ninja >/dev/null 2>&1 && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
if ! cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DOHM_BUILD_BENCHMARKS=ON -DOHM_BUILD_TESTS=OFF >"$results/configure.log" 2>&1; then
    tail -20 "$results/configure.log" >&2
    echo "perf/run.sh: configuring failed (log: $results/configure.log)" >&2
    exit 1
fi
targets=(ohmlab ohmlab-guardian ohmlab-restore bench_core baseline_window sweep_probe floor_needles first_frame error_box_probe x_count_proxy lesson_probe)
if ! cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" >"$results/build.log" 2>&1; then
    grep -E 'error|Error' "$results/build.log" | head -20 >&2
    echo "perf/run.sh: building failed (log: $results/build.log)" >&2
    exit 1
fi

# ---- a) start-up on a real X server
echo "== a) start-up: $runs runs of the lab and of the baseline, interleaved (about $((runs * 3 / 2)) s)"
startup=$results/startup.txt
rm -f "$startup"
"$root/tests/xorg/with-xorg.sh" -q -- "$0" --inside-xorg "$build" "$runs" "$startup" 2>"$results/xorg.log"
xstatus=$?
if [ "$xstatus" -eq 77 ]; then
    reason=$(sed -n 's/^with-xorg: SKIP: //p' "$results/xorg.log" | head -1)
    echo "SKIP start-up: no X server could start (${reason:-see $results/xorg.log})"
    row "start-up to first frame" - - - "at most 1.15" SKIP
    row "peak resident memory at start" - - - "at most 1.12" SKIP
    row "RandR requests before 1st frame" - - - "at most 20" SKIP
    row "guardian's resident memory" - - - "under 2 MB" SKIP
elif [ "$xstatus" -ne 0 ] || [ ! -s "$startup" ]; then
    cat "$results/xorg.log" >&2
    note_missing "start-up (the X part ended with status $xstatus)"
    row "start-up to first frame" - - - "at most 1.15" "NOT MEASURED"
    row "peak resident memory at start" - - - "at most 1.12" "NOT MEASURED"
else
    cat "$startup"
    if grep -q FAILED "$startup"; then
        grep FAILED "$startup" >&2
        grep -q 'lab FAILED\|baseline FAILED' "$startup" && note_missing "some start-up runs showed no window"
        grep -q RESTORE_FAILED "$startup" && echo "WARNING: the lab left the display mode changed after a run" >&2
    fi
    pick() { grep "^$1 FIRST_FRAME" "$startup" | field "$2" | median; }
    if lf=$(pick lab frame_ms) && bf=$(pick baseline frame_ms) &&
        lm=$(pick lab maxrss_kb) && bm=$(pick baseline maxrss_kb); then
        lp=$(pick lab paint_ms) bp=$(pick baseline paint_ms)
        lc=$(pick lab cpu_ms) bc=$(pick baseline cpu_ms)
        fr=$(pairs frame_ms | median | awk '{ printf "%.2f", $1 }')
        mr=$(pairs maxrss_kb | median | awk '{ printf "%.2f", $1 }')
        pr=$(pairs paint_ms | median | awk '{ printf "%.2f", $1 }')
        n=$(pairs frame_ms | wc -l)
        echo "first painted frame (medians of $n pairs): lab $lf ms, baseline $bf ms, ratio $fr;" \
            "CPU by then: lab $lc ms, baseline $bc ms"
        echo "of it the paint, from the Expose to the painted frame: lab $lp ms, baseline $bp ms, ratio $pr"
        odd=$(pairs frame_ms 1 | median) even=$(pairs frame_ms 0 | median)
        apart=$(awk -v a="$odd" -v b="$even" 'BEGIN { d = a - b; if (d < 0) d = -d; printf "%.1f", 100 * d / ((a + b) / 2) }')
        echo "start-up ratio of the odd pairs $odd, of the even pairs $even: $apart % apart"
        echo "RESULT startup ratio=$fr target=at most 1.15 $(verdict "$fr" le 1.15)"
        worst=$(awk -v a="$odd" -v b="$even" 'BEGIN { printf "%.2f", (a > b ? a : b) }')
        echo "RESULT startup_halves odd=$odd even=$even target=each at most 1.2 $(verdict "$worst" le 1.2)"
        echo "RESULT memory ratio=$mr target=at most 1.12 $(verdict "$mr" le 1.12)"
        row "start-up to first frame" "$lf ms" "$bf ms" "$fr" "at most 1.15" "$(verdict "$fr" le 1.15)"
        row "  odd and even pairs apart" - - "$odd/$even" "each at most 1.2" "$(verdict "$worst" le 1.2)"
        row "  of it the paint (Expose to frame)" "$lp ms" "$bp ms" "$pr" - -
        mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
        echo "peak resident memory (median): lab $(mb "$lm"), baseline $(mb "$bm")"
        row "peak resident memory at start" "$(mb "$lm")" "$(mb "$bm")" "$mr" "at most 1.12" "$(verdict "$mr" le 1.12)"
    else
        note_missing "start-up (no complete lab/baseline pair)"
        row "start-up to first frame" - - - "at most 1.15" "NOT MEASURED"
        row "peak resident memory at start" - - - "at most 1.12" "NOT MEASURED"
    fi

    # X requests and round trips before the first frame (medians of 3 runs each)
    xc() { grep "^$1 XCOUNT requests" "$startup.x" | field "$2" | median; }
    if lr=$(xc lab randr) && br=$(xc baseline randr); then
        lq=$(xc lab requests) bq=$(xc baseline requests)
        lt=$(xc lab roundtrips) bt=$(xc baseline roundtrips)
        lcn=$(xc lab connections) bcn=$(xc baseline connections)
        echo "before the first frame (medians of 3 runs through a counting proxy): RandR requests lab $lr," \
            "baseline $br; all requests lab $lq, baseline $bq; round trips lab $lt, baseline $bt;" \
            "X connections lab $lcn, baseline $bcn"
        echo "RESULT randr_requests lab=$lr baseline=$br target=at most 20 $(verdict "$lr" le 20)"
        row "RandR requests before 1st frame" "$lr" "$br" - "at most 20" "$(verdict "$lr" le 20)"
        row "  round trips before 1st frame" "$lt" "$bt" - - -
        row "  all X requests before 1st frame" "$lq" "$bq" - - -
    else
        cat "$startup.x" >&2
        note_missing "X requests before the first frame (the counting proxy saw no frame)"
        row "RandR requests before 1st frame" - - - "at most 20" "NOT MEASURED"
    fi

    # The guardian's resident memory (median of 3 runs)
    if gr=$(grep '^GUARDIAN rss_kb' "$startup.guardian" | field rss_kb | median); then
        gh=$(grep '^GUARDIAN rss_kb' "$startup.guardian" | field hwm_kb | median)
        gmb=$(awk -v k="$gr" 'BEGIN { printf "%.1f", k / 1024 }')
        echo "the guardian (ohmlab-guardian) beside a running lab: resident $gmb MB, peak $(awk -v k="$gh" 'BEGIN { printf "%.1f", k / 1024 }') MB"
        echo "RESULT guardian_rss mb=$gmb target=under 2 MB $(verdict "$gmb" lt 2)"
        row "guardian's resident memory" "$gmb MB" - - "under 2 MB" "$(verdict "$gmb" lt 2)"
    else
        cat "$startup.guardian" >&2
        note_missing "the guardian's memory (no ohmlab-guardian beside the lab)"
        row "guardian's resident memory" - - - "under 2 MB" "NOT MEASURED"
    fi
fi

# ---- b) and c) the needle sweeps, on a real X server where one starts
echo "== b), c) needle sweeps: $sweeps rounds of 3 switch clicks each way (real and polling pause) and of the floor program, interleaved"
sweepLog=$results/sweep.txt
rm -f "$sweepLog" "$sweepLog.err"
sweepOn="Xorg-dummy"
"$root/tests/xorg/with-xorg.sh" -q --size 1024x768 -- "$0" --sweeps "$build" "$sweeps" "$sweepLog" 2>"$results/sweep_xorg.log"
status=$?
if [ "$status" -eq 77 ]; then
    echo "no X server could start: the sweeps run headless (QT_QPA_PLATFORM=offscreen)"
    sweepOn="offscreen, no X server"
    QT_QPA_PLATFORM=offscreen "$0" --sweeps "$build" "$sweeps" "$sweepLog"
    status=$?
fi
if [ "$status" -eq 0 ] && grep -q '^RESULT sweep_cpu_per_step_us' "$sweepLog" && grep -q '^FLOOR' "$sweepLog"; then
    grep '^RUN' "$sweepLog" | head -6
    get() { grep "^RESULT $1=" "$sweepLog" | sed "s/^RESULT $1=\([^ ]*\).*/\1/" | median; }
    cpu=$(get sweep_cpu_pct) poll=$(get polling_cpu_pct) sweep=$(get sweep_s)
    step=$(get sweep_cpu_per_step_us)
    floorStep=$(grep '^FLOOR' "$sweepLog" | field floor_cpu_per_step_us | median)
    # Lab over floor, round by round.
    stepRatio=$(awk '/^RESULT sweep_cpu_per_step_us=/ { v = $2; sub(/.*=/, "", v); r = $3; sub(/round=/, "", r); lab[r] = v }
        /^FLOOR/ { for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } fl[f["round"]] = f["floor_cpu_per_step_us"] }
        END { for (r in lab) if (fl[r] > 0) printf "%.4f\n", lab[r] / fl[r] }' "$sweepLog" | median | awk '{ printf "%.2f", $1 }')
    echo "CPU per needle step ($sweepOn, medians of $sweeps rounds): lab $step us, floor program $floorStep us," \
        "ratio $stepRatio (median of the rounds' ratios)"
    echo "CPU while both needles slide (switch-on, median): ${cpu} % of wall time; with a polling pause: ${poll} %" \
        "(switch-off: $(get sweep_off_cpu_pct) %)"
    echo "one needle's sweep: median $sweep s (from $(get sweep_min_s) to $(get sweep_max_s) s)"
    echo "RESULT sweep_cpu_per_step ratio=$stepRatio platform=$sweepOn target=at most 1.15 $(verdict "$stepRatio" le 1.15)"
    echo "RESULT sweep_duration s=$sweep target=0.15..0.25 s $(verdict "$sweep" in 0.15 0.25)"
    row "CPU per needle step" "$step us" "floor $floorStep" "$stepRatio" "at most 1.15" "$(verdict "$stepRatio" le 1.15)"
    row "  CPU over wall while sliding" "$cpu %" "poll $poll %" - - -
    row "one needle's sweep (15 pauses)" "$sweep s" - - "0.15..0.25 s" "$(verdict "$sweep" in 0.15 0.25)"
else
    cat "$sweepLog" "$sweepLog.err" "$results/sweep_xorg.log" >&2 2>/dev/null
    note_missing "needle sweeps (sweep_probe or floor_needles failed)"
    row "CPU per needle step" - - - "at most 1.15" "NOT MEASURED"
    row "one needle's sweep (15 pauses)" - - - "0.15..0.25 s" "NOT MEASURED"
fi

# ---- d) bench_core, on a real X server where one starts
echo "== d) bench_core (Google Benchmark; takes about a minute)"
benchLog=$results/bench_core.txt
benchOn="Xorg-dummy"
# shellcheck disable=SC2086 # extra options are split on purpose
"$root/tests/xorg/with-xorg.sh" -q --size 1024x768 -- "$build/perf/bench_core" --benchmark_color=false \
    ${OHM_PERF_BENCH_ARGS:-} >"$benchLog" 2>"$results/bench_core.err"
status=$?
if [ "$status" -eq 77 ]; then
    echo "no X server could start: bench_core runs headless (QT_QPA_PLATFORM=offscreen)"
    benchOn="offscreen, no X server"
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen "$build/perf/bench_core" --benchmark_color=false ${OHM_PERF_BENCH_ARGS:-} \
        >"$benchLog" 2>"$results/bench_core.err"
    status=$?
fi
if [ "$status" -eq 0 ]; then
    echo "medians of $(grep -c '_median' "$benchLog") benchmarks, repeated in random order ($benchOn):"
    grep -E '_median' "$benchLog" | sort
    grep -E '^paint_st|^not part of paint_st|^the same bitmap put on the screen' "$benchLog"
    line=$(grep '^RESULT paint_st/copy' "$benchLog")
    if [ -n "$line" ]; then
        echo "$line"
        ratio=$(echo " $line" | field ratio)
        paint=$(sed -n 's/^paint_st with its repaint \([0-9.]*\) us.*/\1/p' "$benchLog")
        copy=$(sed -n 's/.*(memcpy) \([0-9.]*\) us.*/\1/p' "$benchLog")
        row "paint_st and its repaint / copy" "$paint us" "$copy us" "$ratio" "at most 1.0" "$(verdict "$ratio" le 1.0)"
        # For scale: the whole bitmap put on the screen by a bare window.
        whole=$(sed -n 's/^the same bitmap put on the screen whole by a bare window \([0-9.]*\) us: paint_st with its repaint \([0-9.]*\) of it/\1 \2/p' "$benchLog")
        [ -n "$whole" ] && row "  / the bitmap put on the screen" "$paint us" "${whole% *} us" "${whole#* }" - -
    else
        note_missing "paint_st ratio (bench_core printed none)"
        row "paint_st and its repaint / copy" - - - "at most 1.0" "NOT MEASURED"
    fi
else
    cat "$benchLog" "$results/bench_core.err" >&2
    note_missing "bench_core failed"
    row "paint_st and its repaint / copy" - - - "at most 1.0" "NOT MEASURED"
fi

# ---- e) the error box for pastes from 1 KB to 10 MB, on a real X server where one starts
echo "== e) the error box for pastes from 1 KB to 10 MB"
boxLog=$results/error_box.txt
boxOn="Xorg-dummy"
"$root/tests/xorg/with-xorg.sh" -q --size 1024x768 -- "$build/perf/error_box_probe" 5 >"$boxLog" 2>"$results/error_box.err"
status=$?
if [ "$status" -eq 77 ]; then
    echo "no X server could start: the error box is timed headless (QT_QPA_PLATFORM=offscreen)"
    boxOn="offscreen, no X server"
    QT_QPA_PLATFORM=offscreen "$build/perf/error_box_probe" 5 >"$boxLog" 2>"$results/error_box.err"
    status=$?
fi
if [ "$status" -eq 0 ]; then
    grep '^error box' "$boxLog"
    usualMs=$(grep '^RESULT error_box_usual' "$boxLog" | field ms)
    # The slowest paste, and the worst growth from one size to the next
    # against the growth of the size itself (1 or less: no worse than linear).
    worst=$(grep '^RESULT error_box_[0-9]' "$boxLog" | sed 's/^RESULT error_box_\([0-9]*\)\([KM]\)B ms=\([0-9.]*\).*/\1 \2 \3/' |
        awk '{ n = $1 * ($2 == "M" ? 1000000 : 1000); if (NR > 1) { g = ($3 / ms) / (n / size); if (g > growth) growth = g }
               size = n; ms = $3; if ($3 > most) most = $3 } END { printf "%.1f %.2f\n", most, growth }')
    most=${worst% *} growth=${worst#* }
    echo "the error box ($boxOn): at most $most ms for a paste from 1 KB to 10 MB (a usual message's $usualMs ms);" \
        "the worst growth from one size to the next, over the size's own: $growth"
    echo "RESULT error_box ms=$most platform=$boxOn target=within 50 ms $(verdict "$most" le 50)"
    echo "RESULT error_box_growth ratio=$growth target=at most 1 (linear) $(verdict "$growth" le 1)"
    row "error box, 1 KB to 10 MB pastes" "$most ms" "$usualMs ms" - "within 50 ms" "$(verdict "$most" le 50)"
    row "  growth over the paste's" - - "$growth" "at most 1" "$(verdict "$growth" le 1)"
    grep '^field repaint' "$boxLog"
    line=$(grep '^RESULT field_paint_3MB' "$boxLog")
    row "answer field repaint, 3 MB in it" "$(echo " $line" | field ms) ms" "$(echo " $line" | field plain) ms" - \
        "below 50 ms" "$(verdict "$(echo " $line" | field ms)" lt 50)"
else
    cat "$boxLog" "$results/error_box.err" >&2
    note_missing "error box (error_box_probe failed)"
    row "error box, 1 KB to 10 MB pastes" - - - "within 50 ms" "NOT MEASURED"
fi

# ---- f) the end after "Закрыть"
echo "== f) \"Закрыть\" to the process's end: 10 runs on a real X server"
closeLog=$results/close_time.txt
"$root/tests/xorg/with-xorg.sh" -q -- python3 "$root/perf/close_time.py" "$build/ohmlab" 10 \
    >"$closeLog" 2>"$results/close_time.err"
status=$?
if [ "$status" -eq 0 ] && grep -q '^RESULT close' "$closeLog"; then
    grep -v '^\[' "$closeLog"
    endMs=$(grep '^RESULT close' "$closeLog" | field end_ms)
    backMs=$(grep '^RESULT close' "$closeLog" | field display_back_ms)
    row "\"Закрыть\" to the process's end" "$endMs ms" "back $backMs ms" - "within 200 ms" "$(verdict "$endMs" le 200)"
elif [ "$status" -eq 77 ]; then
    echo "SKIP close time: no X server could start"
else
    cat "$closeLog" "$results/close_time.err" >&2
    note_missing "close time (perf/close_time.py failed)"
    row "\"Закрыть\" to the process's end" - - - "within 200 ms" "NOT MEASURED"
fi

# ---- g) peak memory after a whole lesson
echo "== g) peak memory after a whole lesson: $lessons rounds of the lesson, the lesson without the error box and a bare window, interleaved (about $((lessons * 11)) s)"
lessonLog=$results/lesson.txt
rm -f "$lessonLog" "$lessonLog.err"
platform="Xorg-dummy, 1024x768" where=xorg rowName="peak memory after a lesson"
# The lab runs at 1024 x 768, the mode it switches to; the probe records the
# switch instead of making it, so the server starts in that mode.
"$root/tests/xorg/with-xorg.sh" -q --size 1024x768 -- "$0" --lessons "$build" "$lessons" "$lessonLog" \
    2>"$results/lesson_xorg.log"
status=$?
if [ "$status" -eq 77 ]; then
    echo "no X server could start: the lessons run headless (QT_QPA_PLATFORM=offscreen)"
    platform="offscreen, no X server" where=offscreen rowName="lesson peak memory, offscreen"
    QT_QPA_PLATFORM=offscreen "$0" --lessons "$build" "$lessons" "$lessonLog"
    status=$?
fi
# Lab (LESSON, or PLAIN as a second argument) over bare window of one of
# the lab's fields, pair by pair.
lessonPairs() { awk -v key="$1" -v kind="${2:-LESSON}" '
    function val(line, k,   n, i, f, kv) {
        n = split(line, f, " ")
        for (i = 1; i <= n; i++) { split(f[i], kv, "="); if (kv[1] == k) return kv[2] }
        return ""
    }
    $2 ~ /_peak_kb=/ { round = val($0, "round"); v[round, $1] = val($0, ($1 == "BARE") ? "start_peak_kb" : key)
        if (round > last) last = round }
    END { for (i = 1; i <= last; i++)
        if (v[i, kind] != "" && v[i, "BARE"] > 0) printf "%.4f\n", v[i, kind] / v[i, "BARE"] }' "$lessonLog"; }
if [ "$status" -ne 0 ] || [ ! -s "$lessonLog" ]; then
    cat "$results/lesson_xorg.log" "$lessonLog.err" >&2 2>/dev/null
    note_missing "peak memory after a lesson (the lessons ended with status $status)"
    row "$rowName" - - - "at most 1.24" "NOT MEASURED"
else
    grep FAILED "$lessonLog" >&2 && note_missing "some lessons or bare windows failed (log: $lessonLog.err)"
    if ls=$(grep '^LESSON start' "$lessonLog" | field start_peak_kb | median) &&
        ll=$(grep '^LESSON start' "$lessonLog" | field lesson_peak_kb | median) &&
        bs=$(grep '^BARE start' "$lessonLog" | field start_peak_kb | median); then
        sr=$(lessonPairs start_peak_kb | median | awk '{ printf "%.2f", $1 }')
        lr=$(lessonPairs lesson_peak_kb | median | awk '{ printf "%.2f", $1 }')
        n=$(lessonPairs lesson_peak_kb | wc -l)
        mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
        echo "peak resident memory ($platform; medians of $n pairs): bare window $(mb "$bs");" \
            "lab at start $(mb "$ls"), ratio $sr; after the lesson $(mb "$ll"), ratio $lr"
        echo "the lab's peak after each stage (medians over the lessons):"
        grep '^STEP ' "$lessonLog" |
            awk '!($2 in seen) { seen[$2] = 1; name[++n] = $2 } { v[$2] = v[$2] " " $3 }
                END { for (i = 1; i <= n; i++) print name[i] v[name[i]] }' |
            while read -r stage values; do
                # shellcheck disable=SC2086 # one value a line
                m=$(printf '%s\n' $values | median)
                printf '  %-16s %s\n' "$stage" "$(mb "$m")"
            done
        echo "RESULT lesson_start_memory ratio=$sr platform=$where (the lab in the probe, for reference)"
        echo "RESULT lesson_memory ratio=$lr platform=$where target=at most 1.24 $(verdict "$lr" le 1.24)"
        row "$rowName" "$(mb "$ll")" "$(mb "$bs")" "$lr" "at most 1.24" "$(verdict "$lr" le 1.24)"
        row "  the same probe at start" "$(mb "$ls")" "$(mb "$bs")" "$sr" - -
        if pl=$(grep '^PLAIN start' "$lessonLog" | field lesson_peak_kb | median); then
            pr=$(lessonPairs lesson_peak_kb PLAIN | median | awk '{ printf "%.2f", $1 }')
            echo "the same lesson without the error box: $(mb "$pl"), ratio $pr"
            echo "RESULT lesson_memory_without_error_box ratio=$pr platform=$where (for reference)"
            row "  the lesson without the error box" "$(mb "$pl")" "$(mb "$bs")" "$pr" - -
        fi
    else
        cat "$lessonLog" >&2
        note_missing "peak memory after a lesson (no complete lesson/bare window pair)"
        row "$rowName" - - - "at most 1.24" "NOT MEASURED"
    fi
fi

echo
echo "== summary (logs in $results)"
printf '%-34s %-12s %-12s %-9s %-14s %s\n' measure lab baseline ratio target verdict
printf '%s\n' "${rows[@]}"
if [ "$missing" -ne 0 ]; then
    echo "$missing thing(s) could not be measured" >&2
    exit 1
fi
exit 0
