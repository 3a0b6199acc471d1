#!/usr/bin/env bash
# Builds and runs the speed benchmarks, then prints one table: each figure, the yardstick
# measured beside it in the same run, and the ratio of their CPU times.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/setup.sh" "$build" >/dev/null
cd "$build"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for bench in editor_bench map_file_bench terrain_bench objects_bench make_data_bench tiled_bench rules_bench; do
  echo "== $bench" >&2
  "./bench/$bench" --benchmark_color=false | tee -a "$out" >&2
done

echo
echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(uname -m)"
echo
echo "| figure | CPU time | yardstick | CPU time | ratio | goal |"
echo "|---|---|---|---|---|---|"
sed -n 's/^ratio: \(.*\)$/| \1 |/p' "$out"
