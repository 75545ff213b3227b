#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source
# package, once, into a cache folder keyed by the package's version, the
# compiler's version and the hash of the configure line and toolchain; a
# build already there is reused. Prints the Qt prefix on its last line.
#
#   packaging/windows/build-qt.sh            build (or find) the cached Qt
#   OHM_QT_JOBS=N packaging/windows/build-qt.sh
#
# Cache: ${XDG_CACHE_HOME:-~/.cache}/ohmlab/. The system's apt lists are
# left alone: the source entry lives in a private apt state folder there.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ohmlab
jobs=${OHM_QT_JOBS:-$(nproc)}
mkdir -p "$cache"

say() { echo "build-qt: $*" >&2; }

# The source package's version: the one the Linux Qt was built from, so that
# its moc, rcc and uic serve as the host tools.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
[ -n "$version" ] || { say "qt6-base-dev is not installed"; exit 1; }
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { say "$cxx not found (g++-mingw-w64-x86-64-posix)"; exit 1; }
compiler=$("$cxx" -dumpfullversion)

configure_args=(
    -release -static -static-runtime
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-feature-vulkan
    -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml
    -no-feature-tabletevent
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
)
key=$( { echo "$version"; echo "$compiler"; printf '%s\n' "${configure_args[@]}"; cat "$here/mingw-w64.cmake"; } \
    | sha256sum | cut -c1-16)
upstream=${version#*:}; upstream=${upstream%-*}
prefix=$cache/qt-$upstream-mingw$compiler-$key

if [ -f "$prefix/.complete" ]; then
    say "using the cached Qt in $prefix"
    echo "$prefix"
    exit 0
fi

# The source, through a private deb-src entry for the archive the machine uses.
src=$cache/src-$upstream
if [ ! -f "$src/.unpacked" ]; then
    apt_dir=$cache/apt
    rm -rf "$apt_dir"; mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
    sources=/etc/apt/sources.list.d/debian.sources
    [ -f "$sources" ] || { say "no $sources to take the archive from"; exit 1; }
    sed -e 's/^Types:.*/Types: deb-src/' "$sources" > "$apt_dir/sources/ohmlab-src.sources"
    apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt_dir/sources"
              -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    say "fetching qt6-base $version source"
    apt-get "${apt_opts[@]}" -q update >&2
    rm -rf "$cache/fetch"; mkdir -p "$cache/fetch"
    # apt checks the files' hashes against the signed Release file and
    # dpkg-source the .dsc's checksums as it unpacks.
    (cd "$cache/fetch" && apt-get "${apt_opts[@]}" -q source --only-source "qt6-base=$version" >&2)
    rm -rf "$src"
    mv "$cache/fetch"/qt6-base-*/ "$src"
    rm -rf "$cache/fetch" "$apt_dir"
    touch "$src/.unpacked"
fi

build=$cache/build-$key
rm -rf "$build" "$prefix"; mkdir -p "$build" "$prefix"
# Qt's own toolchain file chains to this copy, which outlives the checkout.
cp "$here/mingw-w64.cmake" "$prefix/mingw-w64.cmake"
say "configuring (log: $build/configure.log)"
(cd "$build" && "$src/configure" -prefix "$prefix" "${configure_args[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) > "$build/configure.log" 2>&1 \
    || { tail -40 "$build/configure.log" >&2; exit 1; }
say "building with $jobs jobs (log: $build/build.log)"
cmake --build "$build" --parallel "$jobs" > "$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; exit 1; }
cmake --install "$build" > "$build/install.log" 2>&1 || { tail -20 "$build/install.log" >&2; exit 1; }
rm -rf "$build"
touch "$prefix/.complete"
say "Qt installed in $prefix"
echo "$prefix"
