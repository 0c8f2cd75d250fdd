#!/usr/bin/env bash
# How often tavrin.exe under Wine wakes up, and the share of one core it and
# the prefix's wineserver use, in a real window on Xvfb:
#   at rest   the start field, and the field after "leer": no timer set
#   ticking   a random fill, which never comes to rest
#   stopped   after "Stopp": no timer at all, the reference
# Wake-ups are the times the process's threads went back to sleep
# (voluntary context switches), per second; Wine's own processes other than
# the wineserver (winedevice, the desktop) are left out.
# Usage: bench/wine_wakeups.sh [Windows build folder] [seconds per state, default 6]
set -euo pipefail
build=$(realpath "${1:-build-windows}")
seconds=${2:-6}
here=$(dirname "$(realpath "$0")")
prefix=$build/wineprefix
[ -d "$prefix" ] || { echo "no Wine prefix in $build: run the Windows tests once (ctest -R wine_prefix)" >&2; exit 1; }

runner= xvfb=
cleanup() {
    [ -z "$runner" ] || kill "$runner" 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
source "$here/../tests/own_xvfb.sh"
start_own_xvfb
export DISPLAY=$display

DISPLAY=$display "$here/../tests/win32/wine-run" --prefix "$prefix" "$build/tavrin.exe" &
runner=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^tavrin$' | head -n 1)
program=$(pgrep -P "$runner" | head -n 1)
# The prefix's own wineserver, by the prefix in its environment.
server=$(pgrep -u "$(id -u)" wineserver | while read -r p; do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$(realpath "$prefix")" && echo "$p"
done | head -n 1 || true)
sleep 1  # past start-up

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
sleeps() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { sum += $2 } END { printf "%d", sum }'; }
share() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%6.2f %%", 100 * ns / 1e9 / s }'; }
per_second() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%6.1f", n / s }'; }

# measure LABEL [key pressed first]
measure() {
    local label=$1 p0 w0 s0=0 sw0=0
    if [ $# -gt 1 ]; then
        xdotool windowfocus --sync "$window" key "$2"
        sleep 1
    fi
    p0=$(cpu_ns "$program")
    w0=$(sleeps "$program")
    [ -z "$server" ] || { s0=$(cpu_ns "$server"); sw0=$(sleeps "$server"); }
    sleep "$seconds"
    printf '%-30s tavrin.exe %s  wake-ups %s /s' "$label" "$(share $(($(cpu_ns "$program") - p0)))" \
        "$(per_second $(($(sleeps "$program") - w0)))"
    [ -z "$server" ] || printf '   wineserver %s  wake-ups %s /s' "$(share $(($(cpu_ns "$server") - s0)))" \
        "$(per_second $(($(sleeps "$server") - sw0)))"
    echo
}

echo "tavrin.exe under Wine on Xvfb, 40 ms ticks, $seconds s per state"
measure "at rest (start field)"
measure "ticking (a random fill)" z
measure "at rest (after leer)" l
measure "stopped (no timer)" p
