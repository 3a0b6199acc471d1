/* tilemap.h -- the tile map editor's map files in a game: size, the stack of layers (tile
   layers with their cells, object layers with their objects, integer grids with their values
   and, for grids and auto-layers, the tiles their rules laid), properties, read by the same
   reader the editor uses; and tiles laid by the art's rules over a grid the game made, by the
   editor's own rule engine. C and C++, no Allegro needed. Version 3 (TM_VERSION).

   Load, use, free:

       char why[256];
       tm_map* map = tm_load("level.map", why, sizeof why);
       if (!map) { fprintf(stderr, "level.map: %s\n", why); return 1; }
       for (int i = 0; i < map->layer_count; ++i)          // bottom to top
           if (map->layers[i].kind == TM_TILE_LAYER)
               for (int y = 0; y < map->height; ++y)
                   for (int x = 0; x < map->width; ++x)
                       if (tm_cell_at(map, i, x, y)->solid) mark_wall(x, y);
       const tm_object* spawn = tm_find_object(map, "spawn");
       if (spawn) place_player(spawn->x, spawn->y);
       tm_free(map);

   Link with tilemap::map (CMake: find_package(tilemap)) or `pkg-config --libs tilemap`.
   Drawing into an Allegro 4 BITMAP is the second, optional part: tilemap_allegro.h.

   A map is refused, with one line saying why in the caller's buffer, where the editor refuses
   it: a file that cannot be read, a size out of range (at most 2^24 cells), a tile size
   outside 6..64, a malformed or short cell list. Nothing is kept between calls; there is no
   global state, so maps may be loaded from several threads.

   The cells are the reader's own, handed over rather than copied: a loaded map takes the
   memory of its cells (6 bytes each) and little more, at its peak while loading too. So are a
   grid's values and the tiles the rules laid.

   Tiles by the rules over a grid of the game's own (a generated cave, say), the rules taken from
   the datafile with tm_load_rules (tilemap_allegro.h):

       uint16_t* grid = make_cave(w, h);                  // 0 empty, else a value of the rules
       tm_tiles laid;
       if (!tm_lay_tiles(rules, "cave", grid, w, h, seed, NULL, 0, &laid, why, sizeof why)) ...
       tm_draw_tiles(buffer, laid.tiles, laid.count, sheet, scroll_x, scroll_y);
       tm_free_tiles(&laid);

   Not supported: writing maps; Tiled's TMX and JSON (convert them with `tilemap-tool import`).
   The datafile (object 0 the sheet, object 1 the palette) needs Allegro: tm_load_datafile in
   tilemap_allegro.h checks it and loads it.
*/
#ifndef TILEMAP_TILEMAP_H
#define TILEMAP_TILEMAP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TM_VERSION 3 /* of this interface; 2 had no grids, auto-layers and rules, 1 no stack,
                        no flips and object groups */

#define TM_EMPTY (-1) /* the index of a cell with no tile; any negative index draws nothing */

/* A cell's flips, Tiled's: drawn as Tiled draws them, the anti-diagonal flip first (the
   image's x and y swapped), then the horizontal mirror, then the vertical one. So source
   pixel (x, y) of an n-pixel image lands at: after TM_FLIP_DIAGONAL (y, x); then after
   TM_FLIP_HORIZONTAL x becomes n-1-x; then after TM_FLIP_VERTICAL y becomes n-1-y. The eight
   combinations are the four quarter turns, each mirrored or not. */
#define TM_FLIP_HORIZONTAL 4
#define TM_FLIP_VERTICAL 2
#define TM_FLIP_DIAGONAL 1

typedef struct tm_cell {
    int16_t index;    /* tile sheet index, TM_EMPTY for none */
    uint8_t solid;    /* 1 where the cell blocks movement (the editor's first flag), else 0 */
    uint8_t flag1;    /* the editor's second flag, 0 or 1, for the game to give a meaning */
    uint8_t flips;    /* TM_FLIP_* bits */
    uint8_t reserved; /* 0 */
} tm_cell;

/* Tiled's property types; every value is kept as text: "12", "0.5", "true", "#ff00ff00". */
typedef enum tm_property_type {
    TM_STRING, TM_INT, TM_FLOAT, TM_BOOL, TM_COLOR, TM_FILE
} tm_property_type;

typedef struct tm_property {
    const char* name;
    tm_property_type type;
    const char* value;
} tm_property;

typedef struct tm_object {
    int32_t id;                    /* unique in the map, > 0 */
    const char* name;              /* "" when unnamed */
    const char* type;              /* its class, "" when none */
    double x, y;                   /* top-left, in map pixels */
    double width, height;          /* 0 x 0 for a point */
    int property_count;
    const tm_property* properties; /* property_count of them, in order */
} tm_object;

/* A tile the rules laid: its own pixel place, which rules may move off the cells' grid. */
typedef struct tm_auto_tile {
    int32_t x, y;        /* its image's top-left, in map pixels */
    int32_t index;       /* tile sheet index */
    uint8_t flips;       /* TM_FLIP_* bits (the rules mirror; they never turn) */
    uint8_t reserved[3]; /* 0 */
    float alpha;         /* 0..1; drawn as tilemap_allegro.h says */
    int32_t rule;        /* the uid of the rule that laid it */
    int32_t cell;        /* the cell it was laid for, x + y * width */
} tm_auto_tile;

/* What a layer holds. Later versions may add kinds after these, with fields of their own, so a
   game should pass over a layer of a kind it does not know. */
typedef enum tm_layer_kind {
    TM_TILE_LAYER = 0,   /* cells */
    TM_OBJECT_LAYER = 1, /* objects */
    TM_GRID_LAYER = 2,   /* values, and the tiles its rules laid from them (version 3) */
    TM_AUTO_LAYER = 3    /* the tiles its rules laid from the values of a grid (version 3) */
} tm_layer_kind;

typedef struct tm_layer {
    tm_layer_kind kind;
    const char* name;              /* "" when none was given; a grid's is never "" */
    int visible;                   /* 0 when hidden in the editor; 1 otherwise */
    const tm_cell* cells;          /* a tile layer's width * height, row by row (x fastest);
                                      NULL for other kinds */
    int object_count;              /* an object layer's objects, in order; 0 for other kinds */
    const tm_object* objects;      /* NULL for other kinds */
    /* Version 3: grids and auto-layers; 0, NULL or "" for other kinds. */
    const uint16_t* values;        /* a grid's width * height, row by row; 0 is an empty cell */
    int tile_count;                /* the tiles its rules laid as the map was saved, */
    const tm_auto_tile* tiles;     /* in drawing order, the first beneath */
    const char* rules;             /* the name of the datafile's rule layer it takes */
    const char* source;            /* an auto-layer's grid, by that grid's name */
    int32_t seed;                  /* of the rules' chances and noise */
    int optional_group_count;      /* the uids of the rules' optional groups turned on */
    const int32_t* optional_groups;
} tm_layer;

typedef struct tm_map {
    int width, height;             /* in cells */
    int tile_size;                 /* a cell's side in pixels, 6..64 */
    int layer_count;               /* the stack, tile and object layers among each other */
    const tm_layer* layers;        /* layer_count of them, bottom to top: drawn in this order */
    int property_count;            /* the map's own properties */
    const tm_property* properties;
    void* owner;                   /* the library's; leave it alone */
} tm_map;

/* Reads the map file at `path`. NULL when it is refused; then `err` (errlen bytes, may be
   NULL or 0) gets the reason, one line, cut to fit and always terminated. */
tm_map* tm_load(const char* path, char* err, size_t errlen);

/* Releases everything of `map`; tm_free(NULL) does nothing. Freeing a map twice, or using it
   or anything it points to after tm_free, is undefined: set your pointer to NULL after. */
void tm_free(tm_map* map);

/* The cell at column x, row y of layer number `layer` of the stack (map->layers[layer]);
   NULL outside the map and for a layer without cells. */
const tm_cell* tm_cell_at(const tm_map* map, int layer, int x, int y);

/* The first object named `name` in the object layers, bottom to top, each in order; NULL if
   none. */
const tm_object* tm_find_object(const tm_map* map, const char* name);

/* A rule layer of the datafile's rules: what a grid or auto-layer names in `rules`, the cell
   size its rules lay tiles for, and the grid values it knows by name. */
typedef struct tm_rule_value {
    int value;                     /* 1..999 */
    const char* name;              /* "" when unnamed */
} tm_rule_value;

typedef struct tm_rule_layer {
    const char* name;
    int tile_size;                 /* the grid's cell size in pixels */
    int value_count;
    const tm_rule_value* values;
} tm_rule_layer;

/* The rule layers of a datafile, from tm_load_rules or tm_load_rules_file (tilemap_allegro.h),
   with what the rules need of its sheet (which tiles hide what lies under them). */
typedef struct tm_rules {
    int layer_count;
    const tm_rule_layer* layers;
    void* owner;                   /* the library's; leave it alone */
} tm_rules;

/* Tiles laid by tm_lay_tiles, the rule engine's own memory handed over. */
typedef struct tm_tiles {
    int count;
    const tm_auto_tile* tiles;     /* count of them, in drawing order, the first beneath */
    void* owner;                   /* the library's; leave it alone */
} tm_tiles;

/* Lays the tiles the rule layer named `rule_layer` lays over `values` (width * height, row by
   row, 0 an empty cell, else 1..999), with the seed of its chances and noise and the uids of
   the optional groups turned on (optional_group_count of them; NULL and 0 for none): what the
   editor lays for a grid of those values taking that rule layer with that seed and groups,
   tile for tile. 1 on success, with `out` holding them (free with tm_free_tiles); 0 when
   refused (no such rule layer, a size below 1 or past 2^24 cells, a value past 999), with
   `out` empty and the reason in `err` as tm_load gives it. `values` is read during the call
   only (the engine runs over a copy, 2 bytes a cell). */
int tm_lay_tiles(const tm_rules* rules, const char* rule_layer, const uint16_t* values, int width,
                 int height, int32_t seed, const int32_t* optional_groups, int optional_group_count,
                 tm_tiles* out, char* err, size_t errlen);

/* Releases the tiles and leaves `tiles` empty; an empty or NULL one does nothing. */
void tm_free_tiles(tm_tiles* tiles);

/* Releases everything of `rules`; NULL does nothing. Tiles laid by them stay good. */
void tm_free_rules(tm_rules* rules);

#ifdef __cplusplus
}
#endif

#endif /* TILEMAP_TILEMAP_H */
