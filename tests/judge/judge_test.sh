#!/usr/bin/env bash
# The judge over tilemap-tool's exports: maps at several tile sizes, with flags and with indices
# past the sheet, each as TMX and JSON in every encoding, read by an engine's Tiled parser
# installed by `npm ci` from the committed lock file (scripts/test.sh runs it).
#
#   judge_test.sh TILEMAP_TOOL DATA_DAT JUDGE_DIR
set -euo pipefail
tool=$1
data=$2
judge=$3
if [ ! -d "$judge/node_modules" ]; then
  echo "SKIP: no node_modules in $judge (run: cd $judge && npm ci)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A map of width x height cells of tile size ts, in `layers` layers, each cell's index from a
# rule that reaches past the sheet, some cells solid or flagged.
make_map() {
  local path=$1 width=$2 height=$3 layers=$4 ts=$5
  printf '%d\n%d\n%d\n%d\n' "$width" "$height" "$layers" "$ts" >"$path"
  awk -v w="$width" -v h="$height" -v l="$layers" 'BEGIN {
    n = 0
    for (k = 0; k < l; ++k) for (x = 0; x < w; ++x) for (y = 0; y < h; ++y) {
      i = (n * 37) % 530 - 1; f0 = (n % 3 == 0); f1 = (n % 7 == 0 && k == 1)
      printf "%d %d %d ", i, f0, f1; ++n
    }
  }' >>"$path"
}

status=0
for map_shape in "16 30 20 2" "24 17 9 2" "64 5 4 3" "6 41 23 2" "20 3 2 1"; do
  read -r ts width height layers <<<"$map_shape"
  map=$scratch/m$ts.map
  make_map "$map" "$width" "$height" "$layers" "$ts"
  outs=()
  for format in tmx json; do
    for encoding in csv base64 base64-zlib base64-gzip; do
      out=$scratch/m$ts-$encoding.$format
      "$tool" export "$map" -o "$out" --encoding "$encoding" --data "$data" 2>/dev/null
      outs+=("$out")
    done
  done
  node "$judge/judge.mjs" "$map" "${outs[@]}" || status=1
done
exit $status
