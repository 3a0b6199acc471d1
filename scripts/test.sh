#!/usr/bin/env bash
# Installs what testing needs, then builds and runs every test: behaviour tests, the same built
# with AddressSanitizer and UBSan (with a long session of random input), the valgrind session,
# the end-to-end tests of the real binary under Xvfb (full screen and in scaled windows), the
# install into scratch prefixes with the example game built against the package, an engine's
# Tiled parser judging the exports, and each fuzz target for a minute. The three builds and
# their tests run side by side, each into its log in build-logs/; a failed one's log is printed.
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

logs="$root/build-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs/times"

# Runs "$@" as step $1 of a pipeline, its time kept for the summary.
step() {
  local name=$1 from
  shift
  from=$(date +%s)
  echo "== $name"
  "$@"
  echo "$name: $(( $(date +%s) - from )) s (from $(( from - started )) s)" | tee -a "$logs/times" >&3
}

tests() {
  step "build" "$root/scripts/setup.sh" "$root/build"
  step "npm ci" bash -c 'cd "$1/build/judge" && npm ci --no-audit --no-fund --loglevel=error' _ "$root"
  # The end-to-end run also remakes the README's screenshots, so they show the editor as it is.
  mkdir -p "$root/docs/screenshots"
  step "behaviour and end-to-end tests" env TILEMAP_SCREENSHOT_DIR="$root/docs/screenshots" \
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
}
sanitized() {
  # No benchmarks and no end-to-end binaries: nothing here runs them.
  step "sanitizer build" "$root/scripts/setup.sh" "$root/build-sanitize" -DTILEMAP_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DTILEMAP_BENCH=OFF
  step "behaviour tests under AddressSanitizer and UBSan" env ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"
}
fuzzing() {
  step "fuzz build" "$root/scripts/setup.sh" "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ \
    -DTILEMAP_FUZZ=ON -Dfuzz_seconds=60
  step "fuzz targets, 60 s each, side by side" "$root/scripts/fuzz.sh" 60
}

echo "== packages"
TILEMAP_TEST_TOOLS=1 TILEMAP_SETUP=packages "$root/scripts/setup.sh"
exec 3>&1
trap 'trap - INT TERM; kill 0' INT TERM  # the pipelines too
pids=()
for pipeline in tests sanitized fuzzing; do
  "$pipeline" >"$logs/$pipeline.log" 2>&1 &
  pids+=($!)
done
echo "Building and testing side by side, each step named here as it ends; logs in build-logs/."
failed=()
i=0
for pipeline in tests sanitized fuzzing; do
  if wait "${pids[$i]}"; then
    echo "== $pipeline: passed"
  else
    failed+=("$pipeline")
  fi
  i=$((i + 1))
done
for pipeline in "${failed[@]}"; do
  echo "== $pipeline: FAILED; its log ($logs/$pipeline.log):"
  cat "$logs/$pipeline.log"
done
grep -h 'executed_units\|new_units' "$logs/fuzzing.log" || true
echo "Times:"
sed 's/^/  /' "$logs/times" 2>/dev/null || true
echo "  in all: $(( $(date +%s) - started )) s"
[ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}"; exit 1; }
echo "All tests passed."
