#!/usr/bin/env bash
# Builds libpng and libjpeg as static 64-bit Windows libraries from Debian's own source packages
# (with Debian's patches applied), for the MinGW-w64 cross build. zlib comes ready-made from
# libz-mingw-w64-dev. The results are kept in a cache folder outside the build tree, so a rerun
# that finds them complete does nothing.
#
#   scripts/build-windows-deps.sh [cache folder]    (default: build-windows-deps/ in the repo)
#
# Prints nothing but errors when the cache is already complete.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-${TROMVELIX_WINDOWS_DEPS:-$repo/build-windows-deps}}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/install
toolchain=$repo/cmake/toolchain-mingw-w64-x86_64.cmake
source_packages=(libpng1.6 libjpeg-turbo)
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4

# The stamp names the compiler, the toolchain file and this script; anything else means rebuild.
compiler_version=$(x86_64-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null || echo none)
stamp_wanted="compiler=$compiler_version toolchain=$(sha1sum "$toolchain" | cut -c1-12) script=$(sha1sum "$0" | cut -c1-12)"
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp_wanted" ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

apt_retry() {
  # Other jobs on the machine may hold the apt lock for a while.
  local tries=0
  local err
  err=$(mktemp)
  until "$@" 2>"$err"; do
    tries=$((tries + 1))
    if [ $tries -ge 20 ] || ! grep -q 'Could not get lock\|Unable to lock' "$err"; then
      cat "$err" >&2; rm -f "$err"; return 1
    fi
    echo "apt busy, retrying in 15 s" >&2
    sleep 15
  done
  rm -f "$err"
}

have_sources() {
  # Read all of it: grep -q would stop early and the broken pipe would count as a failure.
  apt-cache showsrc "${source_packages[0]}" 2>/dev/null | grep -c '^Package:' >/dev/null
}

# apt-get source needs deb-src entries; add them beside the existing Debian entries, once.
if ! have_sources; then
  src_list=/etc/apt/sources.list.d/tromvelix-deb-src.sources
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$src_list" ] && continue
    # Only Debian's own archives, and only stanzas that are plain binary entries.
    grep -q 'deb.debian.org\|security.debian.org' "$f" || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ && /debian\.org/ { sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?https?://[^ ]*debian\.org' /etc/apt/sources.list |
      sed 's/^deb\b/deb-src/' >"$tmp.list" || true
    if [ -s "$tmp.list" ]; then
      $sudo install -m 644 "$tmp.list" /etc/apt/sources.list.d/tromvelix-deb-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$src_list"
  fi
  rm -f "$tmp"
  echo "Fetching Debian's source indices"
  apt_retry $sudo apt-get update -qq
  have_sources || { echo "no source entries for ${source_packages[0]}" >&2; exit 1; }
fi

# Fetch and unpack the sources; dpkg-source applies Debian's patches while unpacking. The
# newest version listed may not have reached the mirror yet, so older listed versions are tried
# in turn.
mkdir -p "$cache/src"
cd "$cache/src"
unpack() {
  local pkg=$1 version dir
  for version in $(apt-cache showsrc "$pkg" | awk '/^Version:/ { print $2 }' | sort -V -r | uniq); do
    dir=$cache/src/$pkg-${version//:/_}
    if [ -f "$dir/CMakeLists.txt" ]; then
      echo "$dir"
      return 0
    fi
    if apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>"$cache/src/$pkg.err"; then
      rm -rf "$dir"
      dpkg-source -x "${pkg}_${version#*:}.dsc" "$dir" >/dev/null 2>>"$cache/src/$pkg.err" || true
      [ -f "$dir/CMakeLists.txt" ] && { echo "$dir"; return 0; }
    fi
  done
  echo "could not fetch the sources of $pkg:" >&2
  cat "$cache/src/$pkg.err" >&2
  return 1
}
png_src=$(unpack libpng1.6)
jpeg_src=$(unpack libjpeg-turbo)

rm -rf "$prefix" "$cache/work"
mkdir -p "$prefix" "$cache/work"
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

echo "Building libpng for Windows from $(basename "$png_src")"
cmake -S "$png_src" -B "$cache/work/png" "${cross[@]}" -Wno-dev \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
  -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >"$cache/work/png.log"
cmake --build "$cache/work/png" -j "$jobs" >>"$cache/work/png.log"
cmake --install "$cache/work/png" >>"$cache/work/png.log"

echo "Building libjpeg for Windows from $(basename "$jpeg_src")"
cmake -S "$jpeg_src" -B "$cache/work/jpeg" "${cross[@]}" -Wno-dev \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF \
  -DCMAKE_INSTALL_BINDIR="$cache/work/jpeg-unused-bin" >"$cache/work/jpeg.log"
cmake --build "$cache/work/jpeg" -j "$jobs" >>"$cache/work/jpeg.log"
cmake --install "$cache/work/jpeg" >>"$cache/work/jpeg.log"
# Debian's development package ships the private header too; the image loader reads the
# library's internal declarations through it.
install -m 644 "$jpeg_src/jpegint.h" "$prefix/include/"

# GoogleTest, so that the plain libraries' test suites run under Wine too: Debian's googletest
# package installs its sources.
echo "Building GoogleTest for Windows from /usr/src/googletest"
cmake -S /usr/src/googletest -B "$cache/work/gtest" "${cross[@]}" -Wno-dev \
  -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF >"$cache/work/gtest.log"
cmake --build "$cache/work/gtest" -j "$jobs" >>"$cache/work/gtest.log"
cmake --install "$cache/work/gtest" >>"$cache/work/gtest.log"

for lib in libpng16.a libjpeg.a libgtest.a libgtest_main.a; do
  found=$(find "$prefix" -name "$lib" | head -1)
  [ -n "$found" ] || { echo "missing $lib after the build" >&2; exit 1; }
done
rm -rf "$cache/work"
echo "$stamp_wanted" >"$prefix/.complete"
echo "Windows libraries ready in $prefix"
