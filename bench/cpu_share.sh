#!/usr/bin/env bash
# The share of one core that the built program, and the X server drawing
# for it, use while animating in a real window on Xvfb, and how often the
# program wakes up, in three states:
#   at rest  the start field: it steps to itself, so the timer is not set
#   settled  a random fill, measured from 4 s after it (few cells change)
#   churn    a fresh random fill every 120 ms (most cells change)
# beside three reference windows of the same size ticking every 40 ms:
# a timer alone, one 10 x 20 repaint per tick, a full-window fill per tick.
# Wake-ups are the times the program's threads went back to sleep
# (voluntary context switches), per second. Each is measured in several
# rounds; the median is printed, since a shared machine has bursts that one
# round may catch.
# Usage: bench/cpu_share.sh [build folder] [seconds per state, default 6] [rounds, default 3]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-6}
rounds=${3:-3}

program= xvfb=
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
source "$(dirname "$(realpath "$0")")/../tests/own_xvfb.sh"
start_own_xvfb
export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1

# CPU time of all a process's threads so far, in ns (finer than /proc/PID/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
share() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%6.2f %%", 100 * ns / 1e9 / s }'; }
# Voluntary context switches of all a process's threads so far.
sleeps() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { sum += $2 } END { printf "%d", sum }'; }
per_second() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%6.1f", n / s }'; }

declare -A program_ns xserver_ns program_sleeps

# measure LABEL [command run meanwhile]: adds one round's CPU times
measure() {
    local label=$1
    shift
    local p0 x0 w0
    p0=$(cpu_ns "$program")
    x0=$(cpu_ns "$xvfb")
    w0=$(sleeps "$program")
    if [ $# -gt 0 ]; then "$@"; else sleep "$seconds"; fi
    program_ns[$label]+="$(($(cpu_ns "$program") - p0)) "
    xserver_ns[$label]+="$(($(cpu_ns "$xvfb") - x0)) "
    program_sleeps[$label]+="$(($(sleeps "$program") - w0)) "
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report() {
    local label=$1
    printf '%-34s program %s   X server %s   wake-ups %s /s\n' "$label" \
        "$(share "$(median <<<"${program_ns[$label]}")")" "$(share "$(median <<<"${xserver_ns[$label]}")")" \
        "$(per_second "$(median <<<"${program_sleeps[$label]}")")"
}

# ratio LABEL REFERENCE: the program's median CPU in one state over another's
ratio() {
    awk -v a="$(median <<<"${program_ns[$1]}")" -v b="$(median <<<"${program_ns[$2]}")" \
        'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'
}

start() {
    "$@" 2>/dev/null &
    program=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program" | head -n 1)
    xdotool windowfocus --sync "$window"
    sleep 1  # past start-up
}

stop() {
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
}

labels=("anchor: timer" "anchor: small" "anchor: full" "tavrin at rest (start field)"
        "tavrin settled (4 s after a fill)" "tavrin churn (a fill every 120 ms)")
fills=$((seconds * 1000 / 120))
for _ in $(seq "$rounds"); do
    for mode in timer small full; do
        start "$build/bench/anchor_window" "$mode"
        measure "anchor: $mode"
        stop
    done
    start "$build/tavrin"
    measure "${labels[3]}"
    xdotool key z
    sleep 4  # most of a random field settles within ten generations
    measure "${labels[4]}"
    measure "${labels[5]}" xdotool key --delay 120 --repeat "$fills" z
    stop
done

echo "CPU as a share of one core: Xvfb, 40 ms ticks, ${seconds} s per state, median of $rounds rounds"
for label in "${labels[@]}"; do report "$label"; done
echo "at rest / a timer alone (program CPU): $(ratio "${labels[3]}" "${labels[0]}")"
