#!/usr/bin/env bash
# The loader library as a game's build finds it after cmake --install into a scratch prefix:
# the example game configured and built out of the tree with find_package(tilemap), and C
# programs built with pkg-config that load a map and a datafile and refuse bad ones.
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
    printf("%dx%dx%d ts %d solid %d version %d\n", map->width, map->height, map->layer_count,
           map->tile_size, tm_cell_at(map, 0, 2, 1)->solid, TM_VERSION);
    tm_free(map);
    return 0;
}
C
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
cc -o "$scratch/size" "$scratch/size.c" $(pkg-config --cflags --libs tilemap) \
  || fail "a C program does not build with pkg-config"
[ "$("$scratch/size" "$scratch/level.map")" = "3x2x1 ts 16 solid 1 version 2" ] || fail "pkg-config program: wrong map"
"$scratch/size" "$scratch/bad.map" >/dev/null && fail "pkg-config program took a bad map"
pkg-config --exists tilemap-allegro || fail "tilemap-allegro.pc does not resolve"

# The checked datafile load, from the installed tilemap-allegro: the installed data.dat loads,
# a cut copy is refused with its reason.
head -c 5000 "$prefix/share/tilemap/data.dat" >"$scratch/cut.dat"
cat >"$scratch/sheet.c" <<'C'
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include "tilemap/tilemap_allegro.h"
int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    char why[128];
    DATAFILE* data = tm_load_datafile(argv[1], why, sizeof why);
    if (!data) { printf("refused: %s\n", why); return 1; }
    printf("%dx%d\n", ((BITMAP*)data[0].dat)->w, ((BITMAP*)data[0].dat)->h);
    unload_datafile(data);
    return 0;
}
END_OF_MAIN()
C
# shellcheck disable=SC2046
cc -o "$scratch/sheet" "$scratch/sheet.c" $(pkg-config --cflags --libs tilemap-allegro) \
  || fail "a C program does not build with pkg-config tilemap-allegro"
[ "$("$scratch/sheet" "$prefix/share/tilemap/data.dat")" = "480x256" ] || fail "the installed data.dat is refused"
[[ "$("$scratch/sheet" "$scratch/cut.dat")" == "refused: object 0 ends early"* ]] \
  || fail "pkg-config program: a cut datafile is not refused with its reason"
echo "the package builds the example game and pkg-config programs"
