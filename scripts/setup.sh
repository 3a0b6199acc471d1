#!/usr/bin/env bash
# Installs what building, running and testing the editor needs (Debian 12), then configures and
# builds. Quick when everything is already there.
set -euo pipefail

packages=(build-essential cmake pkg-config liballegro4-dev allegro4-doc libpng-dev zlib1g-dev
          libpugixml-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
          xvfb xdotool imagemagick x11-utils valgrind clang libclang-rt-14-dev)
# Tiled's own programs judge the maps tilemap-tool writes; only the tests need them.
[ "${TILEMAP_TEST_TOOLS:-0}" = 1 ] && packages+=(tiled)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
