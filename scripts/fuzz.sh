#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on), runs each for as long
# as asked, on the seeds in tests/fuzz/corpus and on what earlier runs added, and prints the
# executions each reached. A finding fails the run and is kept in build-fuzz/fuzz-findings/.
#
#   bash scripts/fuzz.sh [SECONDS]    (each target; 600 unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}

"$root/scripts/setup.sh" "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DTILEMAP_FUZZ=ON \
  -Dfuzz_seconds="$seconds"
status=0
# Side by side: each target still runs for SECONDS of its own.
ctest --test-dir "$root/build-fuzz" -L fuzz --output-on-failure -j"$(nproc)" || status=$?
awk '/Testing: fuzz_/ { name = $NF } /stat::number_of_executed_units|stat::new_units_added/ {
       print "   " name ": " $1 " " $2 }' "$root/build-fuzz/Testing/Temporary/LastTest.log"
exit "$status"
