/* tilemap.h -- the tile map editor's map files in a game: size, the stack of layers (tile
   layers with their cells, object layers with their objects), properties, read by the same
   reader the editor uses. C and C++, no Allegro needed. Version 2 (TM_VERSION).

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
   memory of its cells (6 bytes each) and little more, at its peak while loading too.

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

#define TM_VERSION 2 /* of this interface; 1 had no stack, no flips and object groups */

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

/* What a layer holds. Later versions add kinds after these (an integer grid, an auto-layer),
   with values of their own, so a game should pass over a layer of a kind it does not know. */
typedef enum tm_layer_kind {
    TM_TILE_LAYER = 0,  /* cells */
    TM_OBJECT_LAYER = 1 /* objects */
} tm_layer_kind;

typedef struct tm_layer {
    tm_layer_kind kind;
    const char* name;              /* "" when none was given */
    int visible;                   /* 0 when hidden in the editor; 1 otherwise */
    const tm_cell* cells;          /* a tile layer's width * height, row by row (x fastest);
                                      NULL for other kinds */
    int object_count;              /* an object layer's objects, in order; 0 for other kinds */
    const tm_object* objects;      /* NULL for other kinds */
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

#ifdef __cplusplus
}
#endif

#endif /* TILEMAP_TILEMAP_H */
