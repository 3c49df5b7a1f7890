#!/usr/bin/env bash
# Builds the libraries the game links, for WebAssembly, from Debian's source
# packages: zlib, libpng, libtiff, and libsndfile with its MP3 coders
# (mpg123 and LAME). Emscripten's own ports would download their sources
# from elsewhere; these come through apt-get source, as the machine's other
# packages do. The result is a prefix (include/, lib/, lib/pkgconfig/) in a
# folder named by the packages' versions and this file's hash, so that a
# later run with the same inputs finds it built and does nothing.
# Usage: platform/web/thirdparty.sh CACHE_DIR   (prints the prefix's path)
set -eEu
cache="$1"
# Debian's emscripten finds its JavaScript modules (acorn) here only.
export NODE_PATH=/usr/share/nodejs
recipe="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
packages=(zlib libpng1.6 tiff mpg123 lame libsndfile freeglut)

# Newest first: the security archive lists versions whose files it no
# longer serves, so an older version is tried when the newest cannot be had.
versions_of() {
    apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -ruV
}

key="$({
    for p in "${packages[@]}"; do echo "$p $(versions_of "$p" | tr '\n' ' ')"; done
    emcc --version | head -1
    cat "$recipe"
} | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
log="$work/build.log"
exec 3>&1 >"$log" 2>&1
trap 'echo "The libraries for the web did not build; the end of $log:" >&3; tail -n 40 "$log" >&3' ERR

# fetch PACKAGE: the upstream tarball with Debian's patches applied, in
# $work/src/PACKAGE. A version counts when its upstream and Debian tarballs
# came, even if a detached signature beside them did not.
fetch() {
    local p="$1" dir="$work/dl/$1" ver got=""
    mkdir -p "$dir"
    for ver in $(versions_of "$p"); do
        rm -f "$dir"/*
        got="$ver"
        (cd "$dir" && apt-get source -q --download-only "$p=$ver") && break
    done
    if ! ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
        echo "No source of $p could be fetched."
        return 1
    fi
    mkdir -p "$work/src/$p"
    tar -xf "$(ls "$dir"/*.orig.tar.* | grep -v '\.asc$' | head -1)" -C "$work/src/$p" --strip-components=1
    local debian
    debian="$(ls "$dir"/*.debian.tar.* 2>/dev/null | head -1 || true)"
    if [ -n "$debian" ]; then
        tar -xf "$debian" -C "$work/src/$p"
        if [ -f "$work/src/$p/debian/patches/series" ]; then
            local patch
            grep -v '^\s*#' "$work/src/$p/debian/patches/series" | awk '{print $1}' | while read -r patch; do
                [ -n "$patch" ] && patch -d "$work/src/$p" -p1 -s <"$work/src/$p/debian/patches/$patch"
            done
        fi
    fi
    echo "$p $got" >>"$prefix/versions.txt"
}

for p in "${packages[@]}"; do fetch "$p"; done

jobs="$(nproc 2>/dev/null || echo 2)"
export CFLAGS="-O2 -pthread"
export CXXFLAGS="-O2 -pthread"
cmake_build() { # SOURCE_DIR [options...]
    local src="$1"
    shift
    emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$src/build-web" -j "$jobs"
    cmake --install "$src/build-web"
}
autotools_build() { # SOURCE_DIR [configure options...]
    local src="$1"
    shift
    # A 32-bit host that configure knows: WebAssembly's is not in its list.
    (cd "$src" && emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" \
        --disable-shared --enable-static "$@" && emmake make -j "$jobs" && emmake make install)
}

(cd "$work/src/zlib" && CHOST= emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install)
cmake_build "$work/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix"
# libtiff's configure cannot run a test program here: the size of size_t is
# given, WebAssembly's.
cmake_build "$work/src/tiff" -DSIZEOF_SIZE_T=4 -Dtiff-tools=OFF -Dtiff-tests=OFF \
    -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF \
    -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlibdeflate=OFF -DZLIB_ROOT="$prefix"
# mpg123's CMake build fails for this target; its autotools build works.
autotools_build "$work/src/mpg123" --with-cpu=generic_fpu --disable-modules \
    --with-default-audio=dummy --with-audio=dummy --disable-components --enable-libmpg123
autotools_build "$work/src/lame" --disable-frontend --disable-decoder --disable-gtktest
cmake_build "$work/src/libsndfile" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=ON \
    -DINSTALL_PKGCONFIG_MODULE=ON -DINSTALL_MANPAGES=OFF
# WebGL has no stroke font: the game's, as data, from freeglut's source.
mkdir -p "$prefix/share/freeglut"
cp "$work/src/freeglut/src/fg_stroke_roman.c" "$prefix/share/freeglut/"
# libsndfile leaves MP3 out, silently, when it does not find both coders.
emnm "$prefix/lib/libsndfile.a" | grep -q " U mpg123_"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix" >&3
