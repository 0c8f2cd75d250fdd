# Sourced by build.sh and the benchmarks: an X server of their own on a
# display number it picks itself and says once it takes clients, never
# reset between clients. Sets display and xvfb (its pid); the caller ends it.
start_own_xvfb() {
    local said
    said=$(mktemp)
    Xvfb -displayfd 3 -screen 0 2000x1000x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do grep -q '^[0-9]' "$said" && break; sleep 0.1; done
    display=:$(head -n 1 "$said")
    rm -f "$said"
    [ "$display" != : ] || { echo "Xvfb did not start" >&2; exit 1; }
}
