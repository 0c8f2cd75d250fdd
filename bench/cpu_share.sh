#!/usr/bin/env bash
# The share of one core that the built program uses over 10 s of animation,
# in a real window on Xvfb. Usage: bench/cpu_share.sh [build folder]
set -euo pipefail
build=${1:-build}
seconds=10

display=:$((100 + $$ % 100))
Xvfb "$display" -screen 0 2000x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tavrin" 2>/dev/null &
program=$!
sleep 2  # past start-up: the animation is running

ticks_per_second=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
awk -v used="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { share = 100 * used / hz / s; printf "CPU while animating: %.2f %% of one core over %d s (goal <= 3 %%: %s)\n", share, s, share <= 3 ? "met" : "missed" }'
