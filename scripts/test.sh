#!/usr/bin/env bash
# Installs what testing needs, then builds and runs every test: behaviour tests, the same built
# with AddressSanitizer and UBSan (with a long session of random input), the valgrind session,
# the end-to-end tests of the real binary under Xvfb (full screen and in scaled windows), the
# install into scratch prefixes with the example game built against the package, an engine's
# Tiled parser judging the exports, and each fuzz target for a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
started=$(date +%s)

# Every skipped test of this run's ctest runs with its reason, from ctest's logs: gtest's message
# after "Skipped", or a script's "SKIP: " line. Runs at the end, passed or failed.
skipped_tests() {
  local logs=() d
  for d in build build-sanitize build-fuzz; do
    local log="$root/$d/Testing/Temporary/LastTest.log"
    # Only logs of this run: an older one speaks of tests this run did not reach.
    [ -f "$log" ] && [ "$(stat -c %Y "$log")" -ge "$started" ] && logs+=("$log")
  done
  [ ${#logs[@]} -gt 0 ] || return 0
  awk '
    function flush() {
      if (name != "" && skipped) {
        if (reason == "") reason = last
        if (reason == "") reason = "(no reason given)"
        out = out sprintf("  %s (%s): %s\n", name, dir, reason)
      }
      name = ""; skipped = 0; reason = ""; last = ""; in_output = 0; in_reason = 0
    }
    FNR == 1 { flush(); dir = FILENAME; sub(/\/Testing\/Temporary\/LastTest\.log$/, "", dir); sub(/.*\//, "", dir) }
    /^[0-9]+\/[0-9]+ Test: / { flush(); name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
    name == "" { next }
    /^Output:$/ { in_output = 1; next }
    /^<end of output>$/ { in_output = 0; next }
    in_output && /^\[  SKIPPED \] / { skipped = 1; in_reason = 0; next }
    in_output && /: Skipped$/ { in_reason = 1; next }
    in_output && in_reason { reason = reason (reason == "" ? "" : " ") $0; next }
    in_output && /^SKIP: / { skipped = 1; reason = substr($0, 7) }  # a script ending with 77
    in_output && NF && !/^-+$/ { last = $0 }
    !in_output && /^Test Skipped|Skipped\.$|Test Not Run/ { skipped = 1 }
    END {
      flush()
      if (out == "") print "Skipped tests: none"
      else printf "Skipped tests:\n%s", out
    }' "${logs[@]}"
}
trap skipped_tests EXIT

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
