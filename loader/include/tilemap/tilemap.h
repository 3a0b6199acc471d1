/* tilemap.h -- the tile map editor's map files in a game: size, layers, cells, objects and
   properties, read by the same reader the editor uses. C and C++, no Allegro needed.

   Load, use, free:

       char why[256];
       tm_map* map = tm_load("level.map", why, sizeof why);
       if (!map) { fprintf(stderr, "level.map: %s\n", why); return 1; }
       for (int y = 0; y < map->height; ++y)
           for (int x = 0; x < map->width; ++x)
               if (tm_cell_at(map, 0, x, y)->solid) mark_wall(x, y);
       const tm_object* spawn = tm_find_object(map, "spawn");
       if (spawn) place_player(spawn->x, spawn->y);
       tm_free(map);

   Link with tilemap::map (CMake: find_package(tilemap)) or `pkg-config --libs tilemap`.
   Drawing into an Allegro 4 BITMAP is the second, optional part: tilemap_allegro.h.

   A map is refused, with one line saying why in the caller's buffer, where the editor refuses
   it: a file that cannot be read, a size out of range (at most 2^24 cells), a tile size
   outside 6..64, a malformed or short cell list. Nothing is kept between calls; there is no
   global state, so maps may be loaded from several threads.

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

#define TM_EMPTY (-1) /* the index of a cell with no tile */

typedef struct tm_cell {
    int16_t index; /* tile sheet index, TM_EMPTY for none */
    uint8_t solid; /* 1 where the cell blocks movement (the editor's first flag) */
    uint8_t flag1; /* the editor's second flag, for the game to give a meaning */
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

typedef struct tm_object_group {
    const char* name;
    int object_count;
    const tm_object* objects;      /* object_count of them */
} tm_object_group;

typedef struct tm_map {
    int width, height;             /* in cells */
    int layers;                    /* drawn in order, 0 at the bottom */
    int tile_size;                 /* a cell's side in pixels, 6..64 */
    const tm_cell* cells;          /* layers * height * width: layer, then row, then column */
    int object_group_count;
    const tm_object_group* object_groups;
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

/* The cell at column x, row y of `layer`; NULL outside the map. */
const tm_cell* tm_cell_at(const tm_map* map, int layer, int x, int y);

/* The first object named `name` in any group, groups and objects in order; NULL if none. */
const tm_object* tm_find_object(const tm_map* map, const char* name);

#ifdef __cplusplus
}
#endif

#endif /* TILEMAP_TILEMAP_H */
