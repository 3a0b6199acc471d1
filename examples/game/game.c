/* game.c -- the loader library (TM_VERSION 2) in a small Allegro 4 game: a map and its
   datafile drawn as the editor shows them (its visible tile layers, flipped cells flipped), a
   player moved with the arrow keys who stops at solid cells (of any tile layer, hidden ones
   too: hiding is for drawing) and starts at the object named "spawn" (the top-left corner
   when there is none), the view scrolled to keep the player in sight. Escape ends it and
   prints where the player stood; a map or datafile that is refused ends it at once with one
   line saying why.

       tilemap-example level.map data.dat [--window]
*/
#include <allegro.h>
#include <stdio.h>
#include <string.h>

#include "tilemap/tilemap.h"
#include "tilemap/tilemap_allegro.h"

#if TM_VERSION != 2
#error "game.c is written for version 2 of the loader's interface"
#endif

enum {
    SCREEN_W_PX = 320,
    SCREEN_H_PX = 240,
    BACKGROUND = 253, /* the editor's background and ink, which no tile uses */
    PLAYER = 255,
    STEP = 2,         /* pixels a frame */
    FRAME_MS = 16
};

/* Does any pixel of the player's box at (x, y) lie on a solid cell or off the map? */
static int blocked(const tm_map* map, int x, int y, int size) {
    const int ts = map->tile_size;
    if (x < 0 || y < 0 || x + size > map->width * ts || y + size > map->height * ts) return 1;
    for (int i = 0; i < map->layer_count; ++i) {
        if (map->layers[i].kind != TM_TILE_LAYER) continue;
        for (int cy = y / ts; cy <= (y + size - 1) / ts; ++cy)
            for (int cx = x / ts; cx <= (x + size - 1) / ts; ++cx)
                if (tm_cell_at(map, i, cx, cy)->solid) return 1;
    }
    return 0;
}

/* Moves one axis a pixel at a time, stopping at the first blocked pixel. */
static void move(const tm_map* map, int* x, int* y, int dx, int dy, int size) {
    for (int i = 0; i < STEP; ++i) {
        if (blocked(map, *x + dx, *y + dy, size)) return;
        *x += dx;
        *y += dy;
    }
}

/* The scroll that keeps the player in the middle, inside the map. */
static int follow(int player, int size, int view, int map_px) {
    int s = player + size / 2 - view / 2;
    if (s > map_px - view) s = map_px - view;
    return s < 0 ? 0 : s;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s MAP DATAFILE [--window]\n", argv[0]);
        return 2;
    }
    char why[256];
    tm_map* map = tm_load(argv[1], why, sizeof why);
    if (!map) {
        fprintf(stderr, "%s: %s\n", argv[1], why);
        return 1;
    }
    if (allegro_init() != 0 || install_keyboard() != 0 || install_timer() != 0) {
        fprintf(stderr, "cannot start Allegro: %s\n", allegro_error);
        return 1;
    }
    DATAFILE* data = tm_load_datafile(argv[2], why, sizeof why);
    if (!data) {
        fprintf(stderr, "%s: %s\n", argv[2], why);
        tm_free(map);
        return 1;
    }
    const int windowed = argc > 3 && strcmp(argv[3], "--window") == 0;
    set_color_depth(8);
    if (set_gfx_mode(windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX,
                     0, 0) != 0) {
        fprintf(stderr, "cannot set the graphics mode: %s\n", allegro_error);
        return 1;
    }
    set_palette((RGB*)data[1].dat);
    BITMAP* sheet = (BITMAP*)data[0].dat;
    BITMAP* buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);

    const int size = map->tile_size * 3 / 4;
    int x = 0, y = 0;
    const tm_object* spawn = tm_find_object(map, "spawn");
    if (spawn) {
        x = (int)spawn->x;
        y = (int)spawn->y;
    }
    while (!key[KEY_ESC]) {
        if (key[KEY_LEFT]) move(map, &x, &y, -1, 0, size);
        if (key[KEY_RIGHT]) move(map, &x, &y, 1, 0, size);
        if (key[KEY_UP]) move(map, &x, &y, 0, -1, size);
        if (key[KEY_DOWN]) move(map, &x, &y, 0, 1, size);
        const int sx = follow(x, size, SCREEN_W_PX, map->width * map->tile_size);
        const int sy = follow(y, size, SCREEN_H_PX, map->height * map->tile_size);
        clear_to_color(buffer, BACKGROUND);
        tm_draw(buffer, map, sheet, sx, sy);
        rectfill(buffer, x - sx, y - sy, x - sx + size - 1, y - sy + size - 1, PLAYER);
        blit(buffer, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        rest(FRAME_MS);
    }
    printf("player at %d %d\n", x, y);
    destroy_bitmap(buffer);
    unload_datafile(data);
    tm_free(map);
    return 0;
}
END_OF_MAIN()
