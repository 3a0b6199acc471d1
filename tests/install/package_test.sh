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
[ "$("$scratch/size" "$scratch/level.map")" = "3x2x1 ts 16 solid 1 version 3" ] || fail "pkg-config program: wrong map"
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
# Rules: a map whose grid and auto-layer the installed tilemap-tool laid by the datafile's
# rules; a game lays the same tiles over the grid's values, by the rules of the datafile and of
# the rules file beside the example, and draws the layer as it draws those tiles.
tool=$prefix/bin/tilemap-tool
"$tool" sheet --extract "$prefix/share/tilemap/data.dat" -o "$scratch/sheet.png" >/dev/null
"$tool" sheet "$scratch/sheet.png" -o "$scratch/cave.dat" --rules "$source/examples/game/cave.rules" \
  || fail "tilemap-tool sheet does not take the example's rules"
{
  printf '6\n4\n1\n16\n'
  for _ in $(seq 24); do printf -- '-1 0 0 '; done
  printf '\ntilemap-layers 1\ntiles shown ""\ngrid shown "ground" "cave" 5\nauto hidden "shade" "cave" "ground" -2\nvalues 1'
  for v in 1 1 1 1 1 1  1 2 2 1 2 1  1 2 2 2 2 1  1 1 1 1 1 1; do printf ' %d' "$v"; done
  printf '\nend\n'
} >"$scratch/grid.map"
"$tool" rules "$scratch/grid.map" --data "$scratch/cave.dat" -o "$scratch/laid.map" || fail "tilemap-tool rules"
cat >"$scratch/lay.c" <<'C'
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tilemap/tilemap_allegro.h"
static int same(const tm_auto_tile* a, int n, const tm_auto_tile* b, int m) {
    if (n != m) return 0;
    for (int i = 0; i < n; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].index != b[i].index || a[i].flips != b[i].flips ||
            a[i].alpha != b[i].alpha || a[i].rule != b[i].rule || a[i].cell != b[i].cell) return 0;
    return 1;
}
int main(int argc, char** argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    char why[128];
    tm_map* map = tm_load(argv[1], why, sizeof why);
    DATAFILE* ruled = tm_load_datafile(argv[2], why, sizeof why);
    DATAFILE* plain = tm_load_datafile(argv[3], why, sizeof why);
    if (!map || !ruled || !plain) { printf("refused: %s\n", why); return 1; }
    tm_rules* rules[2] = {tm_load_rules(ruled, why, sizeof why), tm_load_rules_file(plain, argv[4], why, sizeof why)};
    if (!rules[0] || !rules[1]) { printf("refused: %s\n", why); return 1; }
    BITMAP* a = create_bitmap_ex(8, 96, 64);
    BITMAP* b = create_bitmap_ex(8, 96, 64);
    int laid = 0;
    for (int i = 0; i < map->layer_count; ++i) {
        const tm_layer* l = &map->layers[i];
        if (l->kind != TM_GRID_LAYER && l->kind != TM_AUTO_LAYER) continue;
        const tm_layer* grid = l;
        for (int k = 0; k < map->layer_count; ++k)
            if (l->kind == TM_AUTO_LAYER && map->layers[k].kind == TM_GRID_LAYER && !strcmp(map->layers[k].name, l->source))
                grid = &map->layers[k];
        for (int r = 0; r < 2; ++r) {
            tm_tiles t;
            if (!tm_lay_tiles(rules[r], l->rules, grid->values, map->width, map->height, l->seed, l->optional_groups,
                              l->optional_group_count, &t, why, sizeof why)) { printf("refused: %s\n", why); return 1; }
            if (!same(t.tiles, t.count, l->tiles, l->tile_count)) { printf("%s: other tiles\n", l->name); return 1; }
            clear_bitmap(a);
            clear_bitmap(b);
            tm_draw_layer(a, map, (BITMAP*)ruled[0].dat, 0, 0, i);
            tm_draw_tiles(b, t.tiles, t.count, (BITMAP*)ruled[0].dat, 0, 0);
            for (int y = 0; y < 64; ++y)
                if (memcmp(a->line[y], b->line[y], 96)) { printf("%s: drawn otherwise\n", l->name); return 1; }
            tm_free_tiles(&t);
        }
        laid += l->tile_count;
    }
    printf("%d tiles laid as the tool laid them\n", laid);
    destroy_bitmap(a);
    destroy_bitmap(b);
    tm_free_rules(rules[0]);
    tm_free_rules(rules[1]);
    unload_datafile(ruled);
    unload_datafile(plain);
    tm_free(map);
    return 0;
}
END_OF_MAIN()
C
# shellcheck disable=SC2046
cc -Wall -Werror -o "$scratch/lay" "$scratch/lay.c" $(pkg-config --cflags --libs tilemap-allegro) \
  || fail "a C program of the rules' calls does not build with pkg-config tilemap-allegro"
[ "$("$scratch/lay" "$scratch/laid.map" "$scratch/cave.dat" "$prefix/share/tilemap/data.dat" \
    "$source/examples/game/cave.rules")" = "48 tiles laid as the tool laid them" ] \
  || fail "the installed loader lays other tiles than tilemap-tool rules: $("$scratch/lay" "$scratch/laid.map" \
       "$scratch/cave.dat" "$prefix/share/tilemap/data.dat" "$source/examples/game/cave.rules")"
echo "the package builds the example game and pkg-config programs"
