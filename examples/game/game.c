/* game.c -- the loader library (TM_VERSION 3) in a small Allegro 4 game: a map and its
   datafile drawn as the editor shows them (its visible layers, flipped cells flipped, the tiles
   the rules laid on its grids and auto-layers), a player moved with the arrow keys who stops at
   solid cells (of any tile layer, hidden ones too: hiding is for drawing) and starts at the
   object named "spawn" (the top-left corner when there is none), the view scrolled to keep the
   player in sight. Escape ends it and prints where the player stood; a map or datafile that is
   refused ends it at once with one line saying why.

       tilemap-example level.map data.dat [--window]

   Or a cave of its own: a grid of walls and floor grown from SEED by a cellular automaton,
   painted by the rule layer "cave" (its values "wall" and "floor") of the datafile's rules, or
   of the rules file RULES when given (cave.rules beside this file is one for the default art);
   the player starts on the floor nearest the middle and stops at walls.

       tilemap-example --cave SEED data.dat [RULES] [--window]
*/
#include <allegro.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tilemap/tilemap.h"
#include "tilemap/tilemap_allegro.h"

#if TM_VERSION < 3
#error "game.c is written for version 3 of the loader's interface"
#endif

enum {
    SCREEN_W_PX = 320,
    SCREEN_H_PX = 240,
    BACKGROUND = 253, /* the editor's background and ink, which no tile uses */
    PLAYER = 255,
    STEP = 2,         /* pixels a frame */
    FRAME_MS = 16,
    CAVE_W = 64,      /* cells */
    CAVE_H = 48,
    CAVE_ROUNDS = 4   /* of the automaton */
};

/* What the player walks in: a loaded map, or a cave's grid and the tiles laid over it. */
typedef struct world {
    const tm_map* map;      /* NULL for a cave */
    uint16_t* cave;         /* width * height values */
    uint16_t wall;
    tm_tiles laid;
    int width, height, tile_size;
} world;

/* Is cell (cx, cy) one the player cannot enter? */
static int solid_cell(const world* w, int cx, int cy) {
    if (!w->map) return w->cave[cy * w->width + cx] == w->wall;
    for (int i = 0; i < w->map->layer_count; ++i)
        if (w->map->layers[i].kind == TM_TILE_LAYER && tm_cell_at(w->map, i, cx, cy)->solid) return 1;
    return 0;
}

/* Does any pixel of the player's box at (x, y) lie on a solid cell or off the map? */
static int blocked(const world* w, int x, int y, int size) {
    const int ts = w->tile_size;
    if (x < 0 || y < 0 || x + size > w->width * ts || y + size > w->height * ts) return 1;
    for (int cy = y / ts; cy <= (y + size - 1) / ts; ++cy)
        for (int cx = x / ts; cx <= (x + size - 1) / ts; ++cx)
            if (solid_cell(w, cx, cy)) return 1;
    return 0;
}

/* Moves one axis a pixel at a time, stopping at the first blocked pixel. */
static void move(const world* w, int* x, int* y, int dx, int dy, int size) {
    for (int i = 0; i < STEP; ++i) {
        if (blocked(w, *x + dx, *y + dy, size)) return;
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

/* xorshift32: the same cave from the same seed on every machine, as rand() would not give. */
static uint32_t next_random(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

/* Random walls (45 in 100) inside a border of walls, then rounds in which a cell becomes a wall
   where 5 or more of the 9 cells around it (itself among them) are walls, else floor. */
static void grow_cave(uint16_t* grid, int w, int h, int32_t seed, uint16_t wall, uint16_t floor) {
    uint32_t state = (uint32_t)seed * 2654435761u ^ 0x9e3779b9u;
    if (state == 0) state = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            grid[y * w + x] = border || next_random(&state) % 100 < 45 ? wall : floor;
        }
    uint16_t* next = malloc((size_t)w * (size_t)h * sizeof *next);
    if (!next) return; /* the first, rougher cave will do */
    for (int round = 0; round < CAVE_ROUNDS; ++round) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int walls = 0;
                for (int j = y - 1; j <= y + 1; ++j)
                    for (int i = x - 1; i <= x + 1; ++i)
                        walls += i < 0 || j < 0 || i >= w || j >= h || grid[j * w + i] == wall;
                const int border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                next[y * w + x] = border || walls >= 5 ? wall : floor;
            }
        memcpy(grid, next, (size_t)w * (size_t)h * sizeof *next);
    }
    free(next);
}

/* The value of the rule layer named `name`, 0 when it has none. */
static uint16_t value_named(const tm_rule_layer* layer, const char* name) {
    for (int i = 0; i < layer->value_count; ++i)
        if (strcmp(layer->values[i].name, name) == 0) return (uint16_t)layer->values[i].value;
    return 0;
}

/* The cave of `seed` painted by the rule layer "cave" of `rules` (named `from` in a refusal),
   and the floor cell nearest its middle, where the player starts. 0 after one line on why. */
static int make_cave(world* w, const tm_rules* rules, const char* from, int32_t seed, int* start_x,
                     int* start_y) {
    const tm_rule_layer* layer = NULL;
    for (int i = 0; i < rules->layer_count; ++i)
        if (strcmp(rules->layers[i].name, "cave") == 0) layer = &rules->layers[i];
    const uint16_t floor = layer ? value_named(layer, "floor") : 0;
    w->wall = layer ? value_named(layer, "wall") : 0;
    if (!layer || !w->wall || !floor) {
        fprintf(stderr, "%s: no rule layer \"cave\" with the values \"wall\" and \"floor\"\n", from);
        return 0;
    }
    w->width = CAVE_W;
    w->height = CAVE_H;
    w->tile_size = layer->tile_size;
    w->cave = malloc((size_t)CAVE_W * CAVE_H * sizeof *w->cave);
    if (!w->cave) {
        fprintf(stderr, "%s: out of memory for the cave\n", from);
        return 0;
    }
    grow_cave(w->cave, CAVE_W, CAVE_H, seed, w->wall, floor);
    char why[256];
    if (!tm_lay_tiles(rules, "cave", w->cave, CAVE_W, CAVE_H, seed, NULL, 0, &w->laid, why, sizeof why)) {
        fprintf(stderr, "%s: %s\n", from, why);
        return 0;
    }
    long best = -1;
    for (int cy = 0; cy < CAVE_H; ++cy)
        for (int cx = 0; cx < CAVE_W; ++cx) {
            const long dx = cx - CAVE_W / 2, dy = cy - CAVE_H / 2, d = dx * dx + dy * dy;
            if (w->cave[cy * CAVE_W + cx] == floor && (best < 0 || d < best)) {
                best = d;
                *start_x = cx;
                *start_y = cy;
            }
        }
    return 1;
}

/* The cave's rules, tiles and start; 0 after one line on why. */
static int load_cave(world* w, const DATAFILE* data, const char* data_path, const char* rules_path,
                     int32_t seed, int* x, int* y) {
    char why[256];
    tm_rules* rules = rules_path ? tm_load_rules_file(data, rules_path, why, sizeof why)
                                 : tm_load_rules(data, why, sizeof why);
    const char* from = rules_path ? rules_path : data_path;
    if (!rules) {
        fprintf(stderr, "%s: %s\n", from, why);
        return 0;
    }
    int cx = 0, cy = 0;
    const int made = make_cave(w, rules, from, seed, &cx, &cy);
    tm_free_rules(rules); /* the laid tiles are their own */
    const int size = w->tile_size * 3 / 4;
    *x = cx * w->tile_size + (w->tile_size - size) / 2;
    *y = cy * w->tile_size + (w->tile_size - size) / 2;
    return made;
}

/* A whole number of 32 bits, all of `text`. */
static int read_seed(const char* text, int32_t* seed) {
    char* end = NULL;
    errno = 0;
    const long long n = strtoll(text, &end, 10);
    if (!*text || *end || errno || n < INT32_MIN || n > INT32_MAX) return 0;
    *seed = (int32_t)n;
    return 1;
}

int main(int argc, char** argv) {
    const int cave = argc > 1 && strcmp(argv[1], "--cave") == 0;
    const char* data_path = NULL;
    const char* rules_path = NULL;
    int32_t seed = 0;
    int windowed = 0;
    if (cave) {
        if (argc < 4) {
            fprintf(stderr, "usage: %s --cave SEED DATAFILE [RULES] [--window]\n", argv[0]);
            return 2;
        }
        if (!read_seed(argv[2], &seed)) {
            fprintf(stderr, "%s: --cave takes a whole number from %ld to %ld, not \"%s\"\n", argv[0],
                    (long)INT32_MIN, (long)INT32_MAX, argv[2]);
            return 2;
        }
        data_path = argv[3];
        int next = 4;
        if (argc > next && strcmp(argv[next], "--window") != 0) rules_path = argv[next++];
        windowed = argc > next && strcmp(argv[next], "--window") == 0;
    } else {
        if (argc < 3) {
            fprintf(stderr, "usage: %s MAP DATAFILE [--window]\n", argv[0]);
            return 2;
        }
        data_path = argv[2];
        windowed = argc > 3 && strcmp(argv[3], "--window") == 0;
    }
    char why[256];
    world w;
    memset(&w, 0, sizeof w);
    tm_map* map = NULL;
    if (!cave) {
        map = tm_load(argv[1], why, sizeof why);
        if (!map) {
            fprintf(stderr, "%s: %s\n", argv[1], why);
            return 1;
        }
        w.map = map;
        w.width = map->width;
        w.height = map->height;
        w.tile_size = map->tile_size;
    }
    if (allegro_init() != 0 || install_keyboard() != 0 || install_timer() != 0) {
        fprintf(stderr, "cannot start Allegro: %s\n", allegro_error);
        return 1;
    }
    DATAFILE* data = tm_load_datafile(data_path, why, sizeof why);
    if (!data) {
        fprintf(stderr, "%s: %s\n", data_path, why);
        tm_free(map);
        return 1;
    }
    int x = 0, y = 0;
    if (cave && !load_cave(&w, data, data_path, rules_path, seed, &x, &y)) {
        tm_free_tiles(&w.laid);
        free(w.cave);
        unload_datafile(data);
        return 1;
    }
    set_color_depth(8);
    if (set_gfx_mode(windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX,
                     0, 0) != 0) {
        fprintf(stderr, "cannot set the graphics mode: %s\n", allegro_error);
        return 1;
    }
    set_palette((RGB*)data[1].dat);
    BITMAP* sheet = (BITMAP*)data[0].dat;
    BITMAP* buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);

    const int size = w.tile_size * 3 / 4;
    const tm_object* spawn = map ? tm_find_object(map, "spawn") : NULL;
    if (spawn) {
        x = (int)spawn->x;
        y = (int)spawn->y;
    }
    while (!key[KEY_ESC]) {
        if (key[KEY_LEFT]) move(&w, &x, &y, -1, 0, size);
        if (key[KEY_RIGHT]) move(&w, &x, &y, 1, 0, size);
        if (key[KEY_UP]) move(&w, &x, &y, 0, -1, size);
        if (key[KEY_DOWN]) move(&w, &x, &y, 0, 1, size);
        const int sx = follow(x, size, SCREEN_W_PX, w.width * w.tile_size);
        const int sy = follow(y, size, SCREEN_H_PX, w.height * w.tile_size);
        clear_to_color(buffer, BACKGROUND);
        if (map) tm_draw(buffer, map, sheet, sx, sy);
        else tm_draw_tiles(buffer, w.laid.tiles, w.laid.count, sheet, sx, sy);
        rectfill(buffer, x - sx, y - sy, x - sx + size - 1, y - sy + size - 1, PLAYER);
        blit(buffer, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        rest(FRAME_MS);
    }
    printf("player at %d %d\n", x, y);
    destroy_bitmap(buffer);
    unload_datafile(data);
    tm_free(map);
    tm_free_tiles(&w.laid);
    free(w.cave);
    return 0;
}
END_OF_MAIN()
