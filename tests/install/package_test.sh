#!/usr/bin/env bash
# The loader library as a game's build finds it after cmake --install into a scratch prefix:
# the example game configured and built out of the tree with find_package(tilemap), and a C
# program built with pkg-config that loads a map and refuses a bad one.
#
#   package_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in include/tilemap/tilemap.h include/tilemap/tilemap_allegro.h lib/libtilemap_map.a \
         lib/libtilemap_allegro.a lib/cmake/tilemap/tilemap-config.cmake \
         lib/pkgconfig/tilemap.pc lib/pkgconfig/tilemap-allegro.pc; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done

printf '3\n2\n1\n16\n' >"$scratch/level.map"
for i in 1 2 3 4 5 6; do printf '%d 1 0 ' "$i" >>"$scratch/level.map"; done
printf 'not a map\n' >"$scratch/bad.map"

# The way a user builds a game: the example's own folder, the package from the prefix.
"$cmake" -S "$source/examples/game" -B "$scratch/game" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null \
  || fail "the example game does not configure against the package"
"$cmake" --build "$scratch/game" >/dev/null || fail "the example game does not build against the package"
set +e
why=$("$scratch/game/tilemap-example" "$scratch/bad.map" "$prefix/share/tilemap/data.dat" 2>&1)
status=$?
set -e
[ "$status" = 1 ] || fail "the game took a bad map: status $status"
[ "$(printf '%s\n' "$why" | wc -l)" = 1 ] && [[ "$why" == "$scratch/bad.map: "* ]] \
  || fail "the game's refusal: $why"

cat >"$scratch/size.c" <<'C'
#include <stdio.h>
#include "tilemap/tilemap.h"
int main(int argc, char** argv) {
    char why[128];
    tm_map* map = tm_load(argv[1], why, sizeof why);
    if (!map) { printf("refused: %s\n", why); return 1; }
    printf("%dx%dx%d ts %d solid %d\n", map->width, map->height, map->layers, map->tile_size,
           tm_cell_at(map, 0, 2, 1)->solid);
    tm_free(map);
    return 0;
}
C
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
cc -o "$scratch/size" "$scratch/size.c" $(pkg-config --cflags --libs tilemap) \
  || fail "a C program does not build with pkg-config"
[ "$("$scratch/size" "$scratch/level.map")" = "3x2x1 ts 16 solid 1" ] || fail "pkg-config program: wrong map"
"$scratch/size" "$scratch/bad.map" >/dev/null && fail "pkg-config program took a bad map"
pkg-config --exists tilemap-allegro || fail "tilemap-allegro.pc does not resolve"
echo "the package builds the example game and a pkg-config program"
