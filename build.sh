#!/usr/bin/env bash
# tavrin's one entry point on Debian/Ubuntu:
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh screenshot [file]
#                     the window after a random fill, shot under Xvfb
#                     (default data/screenshot.png)
#   ./build.sh web [test]
#                     build-web/tavrin.html, the program as one web page,
#                     built with Emscripten; test: its tests in headless
#                     Chromium, Firefox ESR and WebKitGTK
#   ./build.sh windows [run|test|package]
#                     tavrin.exe, cross-built with MinGW-w64; run: start it
#                     under Wine on the X display; test: its tests under Wine;
#                     package: its setup program and ZIP
# Further arguments go to CMake (e.g. -DTAVRIN_SANITIZE=ON). The build
# folder is build/, or $TAVRIN_BUILD_DIR; for Windows build-windows/, or
# $TAVRIN_WINDOWS_BUILD_DIR; for the web build-web/, or $TAVRIN_WEB_BUILD_DIR.
# "test" runs the Windows tests too, after the Linux ones, unless
# TAVRIN_WINDOWS=OFF, and then the web page's, unless TAVRIN_WEB=OFF.
set -euo pipefail
cd "$(dirname "$0")"

verb=${1:-}
shift || true
build_dir=${TAVRIN_BUILD_DIR:-build}
windows_build_dir=${TAVRIN_WINDOWS_BUILD_DIR:-build-windows}
web_build_dir=${TAVRIN_WEB_BUILD_DIR:-build-web}

# What building and running the program needs; the tests need the rest.
packages=(cmake g++ make qt6-base-dev fonts-dejavu-core fonts-liberation)
# Packing (cpack) needs python3; the reproducibility tests make a German
# locale from the locales package's sources; the screen-reader test runs
# Orca.
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils desktop-file-utils appstream dpkg-dev lintian groff-base weston qt6-wayland
               dbus at-spi2-core gir1.2-atspi-2.0 python3-gi python3 locales orca)
# The resources need rsvg-convert and icotool at build time.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools librsvg2-bin icoutils)
# GoogleTest's sources, built with the cross compiler for the tests.
windows_test_packages=(googletest wine wine64 xvfb xdotool imagemagick x11-utils python3 nsis locales)
windows_toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The page is built with Emscripten, which runs Node.js; its tests drive
# the browsers over their remote protocols from Python.
web_packages=(cmake make emscripten nodejs)
# The screen-reader test runs Orca over Chromium in a desktop of its own;
# another reads the page in WebKitGTK's MiniBrowser through AT-SPI.
# WebKitGTK's page test drives MiniBrowser (libwebkit2gtk-4.1-0) through
# WebKitWebDriver on Xvfb and reads the screen with ImageMagick's import,
# which also decodes the other browsers' pictures quickly.
web_test_packages=(chromium firefox-esr python3 python3-websocket orca xvfb xdotool dbus at-spi2-core
                   webkit2gtk-driver libwebkit2gtk-4.1-0 imagemagick gir1.2-atspi-2.0 python3-gi)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "$0: missing packages; as root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# build TARGET [cmake arguments]; TARGET "all" builds everything.
build() {
    local target=$1
    shift
    cmake -S . -B "$build_dir" "$@"
    cmake --build "$build_dir" -j2 --target "$target"
}

# The Windows build and its tests under Wine, in their own build folder.
windows_test() {
    build_dir=$windows_build_dir
    build all "$windows_toolchain" -DBUILD_TESTING=ON "$@"
    (cd "$build_dir" && ctest --output-on-failure -j2)
}

# The page and, with BUILD_TESTING=ON, its tests, in their own build folder.
# Emscripten's tools need the Node.js modules Debian keeps in
# /usr/share/nodejs, where not every Node.js looks.
web_build() {
    build_dir=$web_build_dir
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" -j2
}

web_test() {
    web_build -DBUILD_TESTING=ON "$@"
    (cd "$build_dir" && ctest --output-on-failure -j2)
}

case "$verb" in
run)
    # Qt's Wayland platform, where a Wayland session runs.
    [ -n "${WAYLAND_DISPLAY:-}" ] && packages+=(qt6-wayland)
    install_missing "${packages[@]}"
    build tavrin "$@"
    exec "$build_dir/tavrin"
    ;;
test)
    windows=${TAVRIN_WINDOWS:-ON}
    web=${TAVRIN_WEB:-ON}
    [ "$windows" = OFF ] || packages+=("${windows_packages[@]}" "${windows_test_packages[@]}")
    [ "$web" = OFF ] || packages+=("${web_packages[@]}" "${web_test_packages[@]}")
    install_missing "${packages[@]}" "${test_packages[@]}"
    build all -DBUILD_TESTING=ON -DTAVRIN_BENCHMARKS=ON "$@"
    (cd "$build_dir" && ctest --output-on-failure -j2)
    [ "$windows" = OFF ] || windows_test "$@"
    [ "$web" = OFF ] || web_test -DTAVRIN_BENCHMARKS=ON "$@"
    ;;
screenshot)
    out=$(realpath -m "${1:-data/screenshot.png}")
    shift || true
    install_missing "${packages[@]}" "${test_packages[@]}"
    build tavrin "$@"
    xvfb=
    # Ended and waited for: Xvfb removes its socket then.
    trap 'kill ${program:-} $xvfb 2>/dev/null; wait 2>/dev/null || true' EXIT
    source tests/own_xvfb.sh
    start_own_xvfb
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$build_dir/tavrin" 2>/dev/null &
    program=$!
    window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^tavrin$' | head -n 1)
    DISPLAY=$display xdotool windowfocus --sync "$window" key p key z
    sleep 1  # let the X server show the new picture
    DISPLAY=$display import -window "$window" "$out"
    echo "Wrote $out"
    ;;
web)
    if [ "${1:-}" = test ]; then
        shift
        install_missing "${web_packages[@]}" "${web_test_packages[@]}"
        web_test "$@"
    else
        install_missing "${web_packages[@]}"
        web_build "$@"
        echo "Built $build_dir/tavrin.html"
    fi
    ;;
windows)
    action=build
    case "${1:-}" in run | test | package) action=$1 && shift ;; esac
    build_dir=$windows_build_dir
    case "$action" in
    build)
        install_missing "${windows_packages[@]}"
        build tavrin "$windows_toolchain" "$@"
        echo "Built $build_dir/tavrin.exe"
        ;;
    run)
        if [ -z "${DISPLAY:-}" ]; then
            echo "$0: no X display to show the window on (DISPLAY is not set)" >&2
            exit 1
        fi
        # wine-run is a Python script.
        install_missing "${windows_packages[@]}" wine wine64 python3
        build tavrin "$windows_toolchain" "$@"
        # The build folder's own Wine prefix, made on the first start.
        exec tests/win32/wine-run "$build_dir/tavrin.exe"
        ;;
    test)
        install_missing "${windows_packages[@]}" "${windows_test_packages[@]}"
        windows_test "$@"
        ;;
    package)
        # tavrin-<version>-win64.exe (NSIS) and tavrin-<version>-win64.zip.
        install_missing "${windows_packages[@]}" nsis python3
        build tavrin "$windows_toolchain" "$@"
        (cd "$build_dir" && cpack)
        ;;
    esac
    ;;
*)
    echo "usage: $0 run|test|screenshot|web [test]|windows [run|test|package] [cmake arguments]" >&2
    exit 2
    ;;
esac
