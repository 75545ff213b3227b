# Shared by run.sh and run-tests.sh: install what is missing, then build.
# Sourced, not run.

OHM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian 12 packages the lab needs to build and run.
OHM_RUN_PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
  libgif-dev libjpeg-dev libxrandr-dev libx11-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  fonts-dejavu-extra qt6-translations-l10n"
# And to run the whole test suite: real X servers, input and screenshots, the
# install checks, the Windows syntax check, fuzzing, sanitizers and benchmarks,
# a screen reader's view (an AT-SPI bus read from Python; Qt's platform
# header to hear the window's announcements in the unit tests) and a dark
# desktop theme.
OHM_TEST_PACKAGES="xvfb xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xauth
  xdotool xclip imagemagick x11-apps python3 desktop-file-utils appstream dpkg-dev file
  g++-mingw-w64-x86-64 clang libclang-rt-14-dev libbenchmark-dev valgrind libxdamage-dev
  dbus at-spi2-core python3-pyatspi qt6-base-private-dev qt6-gtk-platformtheme"

# And for the package checks: lintian, the catalogue builder, an SVG renderer,
# xprop and man.
OHM_TEST_PACKAGES="$OHM_TEST_PACKAGES lintian appstream-compose librsvg2-bin x11-utils man-db"
# And a real window manager, to place the window by the frame it gives; git
# for the fresh clones of the two commands' check.
OHM_TEST_PACKAGES="$OHM_TEST_PACKAGES openbox git"

# And for a real screen reader heard through a speech log: Orca, its speech
# server and a window manager.
OHM_TEST_PACKAGES="$OHM_TEST_PACKAGES orca speech-dispatcher openbox"

# And Wine, which runs the Windows platform's small test programs on a
# private Xorg server.
OHM_TEST_PACKAGES="$OHM_TEST_PACKAGES wine wine64"

# And for the Windows build (./build-windows.sh, the Windows leg of the
# suite): MinGW-w64 with the posix thread model, dpkg-source for Qt's source
# package, Wine to run the tests, NSIS for the installer, a headless X server
# for Wine, the fonts and Qt's Russian texts the program carries, and the
# resource reader for the checks of the exe.
OHM_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix dpkg-dev wine wine64 nsis xvfb fonts-liberation2
  qt6-translations-l10n icoutils"

ohm_install() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then sudo=sudo; else
            echo "These packages are missing and installing them needs root:$missing" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# ohm_build <build dir> [cmake options...]
ohm_build() {
    local dir=$1; shift
    cmake -S "$OHM_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || return 1
    cmake --build "$dir" --parallel "$(nproc)"
}
