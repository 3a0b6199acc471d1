#!/usr/bin/env bash
# Installs what building and running the editor needs (Debian 12) and, unless TILEMAP_SETUP is
# "editor", what testing it needs too; then configures and builds. Quick when everything is
# already there.
#
#   setup.sh BUILD_DIR [CMAKE ARGUMENTS...]
#
# TILEMAP_SETUP=packages installs the test packages and builds nothing.
# TILEMAP_SETUP=editor builds only the editor and data.dat, what its window needs (cmake --build
# makes the rest); a build folder that has the tests configured keeps them.
# TILEMAP_TEST_TOOLS=1 adds Tiled's programs.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config liballegro4-dev libpng-dev zlib1g-dev libdeflate-dev libisal-dev
          libpugixml-dev nlohmann-json3-dev)
editor_only=0
[ "${TILEMAP_SETUP:-tests}" = editor ] && editor_only=1
if [ "$editor_only" = 0 ]; then
  # ImageMagick's quantiser for tilemap-tool: the editor's own build goes without.
  packages+=(libmagick++-dev allegro4-doc libgtest-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils
             desktop-file-utils valgrind clang libclang-rt-14-dev)
  # An engine's Tiled loader, run by Node.js, judges the exports. A Node.js that is already
  # there (nodesource's brings its own npm) is used as it is.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
  # Tiled's own programs judge the maps tilemap-tool writes.
  [ "${TILEMAP_TEST_TOOLS:-0}" = 1 ] && packages+=(tiled)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  # Without a sync after every file dpkg unpacks (as Debian's container images do), an install
  # takes a fraction of the time; a crash during it means running this again.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io -o Dpkg::Use-Pty=0 "${missing[@]}" >/dev/null
fi

[ "${TILEMAP_SETUP:-tests}" = packages ] && exit 0

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
shift || true
# Ninja starts a library's files before the libraries under it are archived, where make waits
# for each; a folder configured before keeps its own generator.
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
if [ "$editor_only" = 1 ]; then
  configure=()
  [ -f "$build_dir/CMakeCache.txt" ] || configure=(-DTILEMAP_TESTS=OFF)
  cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" "$@" >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target tilemap datafile
else
  cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEMAP_TESTS=ON "$@" >/dev/null
  cmake --build "$build_dir" -j"$(nproc)"
fi
