#!/usr/bin/env bash
# Installs what testing needs, then builds and runs every test: behaviour tests, the same built
# with AddressSanitizer and UBSan (with a long session of random input), the valgrind session,
# the end-to-end tests of the real binary under Xvfb (full screen and in scaled windows), the
# install into scratch prefixes with the example game built against the package, an engine's
# Tiled parser judging the exports, and each fuzz target for a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

TILEMAP_TEST_TOOLS=1 "$root/scripts/setup.sh" "$root/build"
"$root/scripts/setup.sh" "$root/build-sanitize" -DTILEMAP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

echo "== an engine's Tiled parser for the export judge, from the committed lock file"
(cd "$root/build/judge" && npm ci --no-audit --no-fund --loglevel=error)
echo "== behaviour and end-to-end tests"
# The end-to-end run also remakes the README's screenshots, so they show the editor as it is.
mkdir -p "$root/docs/screenshots"
TILEMAP_SCREENSHOT_DIR="$root/docs/screenshots" ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
echo "== behaviour tests under AddressSanitizer and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE e2e
echo "== fuzz targets, 60 s each"
"$root/scripts/fuzz.sh" 60
echo "All tests passed."
