#!/usr/bin/env bash
# tavrin's one entry point on Debian/Ubuntu:
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
# Further arguments go to CMake (e.g. -DTAVRIN_SANITIZE=ON). The build
# folder is build/, or $TAVRIN_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")"

verb=${1:-}
shift || true
build_dir=${TAVRIN_BUILD_DIR:-build}

packages=(cmake g++ make qt6-base-dev fonts-dejavu-core libgtest-dev libbenchmark-dev)
test_packages=(xvfb xdotool imagemagick x11-utils desktop-file-utils appstream dpkg-dev)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$build_dir" "$@"
    cmake --build "$build_dir" -j2
}

case "$verb" in
run)
    # Qt's Wayland platform, where a Wayland session runs.
    [ -n "${WAYLAND_DISPLAY:-}" ] && packages+=(qt6-wayland)
    install_missing "${packages[@]}"
    build -DBUILD_TESTING=OFF "$@"
    exec "$build_dir/tavrin"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build -DBUILD_TESTING=ON "$@"
    cd "$build_dir"
    ctest --output-on-failure -j2
    ;;
*)
    echo "usage: $0 run|test [cmake arguments]" >&2
    exit 2
    ;;
esac
