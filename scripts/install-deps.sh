#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Quiet and quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source nlohmann-json3-dev libconcurrentqueue-dev libreaderwriterqueue-dev
  googletest libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev
  fonts-dejavu-core
)
# Extra groups that other scripts ask for (for example the Windows cross build).
for extra in "$@"; do
  case "$extra" in
    --windows) packages+=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 wine dpkg-dev python3 googletest) ;;
    --scanners) packages+=(ardour) ;;
    --display) packages+=(xvfb xauth xdotool x11-utils imagemagick) ;;
    --art) packages+=(librsvg2-bin python3 python3-fonttools fonts-roboto-unhinted) ;;
    # For listening to the default kit by measurement: levels and spectra, and a recogniser that
    # says which word each count sample sounds like. Not needed to build or test.
    --listen) packages+=(sox pocketsphinx pocketsphinx-en-us) ;;
    # Clang 14's tools: the compiler and runtime the fuzz targets are built with, and the formatter
    # whose layout scripts/format.sh applies and checks.
    --fuzz) packages+=(clang-14 libclang-rt-14-dev clang-format-14) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# On a machine that has just started, the system's own updates hold apt's locks for some minutes.
# apt-get gives up at once when a lock is taken (the wait it can be told to make covers dpkg's
# locks, not the lists lock that "update" takes), so each step is tried again while another
# program holds a lock, for this many seconds in all, and the wait is announced once.
lock_wait=${TROMVELIX_APT_LOCK_WAIT:-600}
lock_deadline=""
# apt's messages untranslated, so that a held lock can be told from any other failure; the
# variables go through env, as sudo drops the caller's.
apt_get() {
  local errors status
  errors=$(mktemp)
  while :; do
    status=0
    $sudo env -u LANGUAGE LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
    if [ $status -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then
      break
    fi
    if [ -z "$lock_deadline" ]; then
      lock_deadline=$((SECONDS + lock_wait))
      echo "Waiting for the package manager: another program holds its lock (at most $lock_wait s)" >&2
    fi
    [ $SECONDS -lt $lock_deadline ] || break
    sleep 3
  done
  cat "$errors" >&2
  rm -f "$errors"
  return $status
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
