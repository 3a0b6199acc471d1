/* tilemap_allegro.h -- the editor's datafile loaded once checked, and a loaded map drawn into
   an Allegro 4 BITMAP as the editor's view draws it: the optional part of the loader, linked
   as tilemap::allegro (pkg-config tilemap-allegro).

       char why[256];
       DATAFILE* data = tm_load_datafile("data.dat", why, sizeof why);  // after allegro_init
       if (!data) { fprintf(stderr, "data.dat: %s\n", why); return 1; }
       BITMAP* sheet = (BITMAP*)data[0].dat;        // object 0: the 480x256 tile sheet
       set_palette((RGB*)data[1].dat);               // object 1: its palette
       clear_to_color(buffer, 0);
       tm_draw(buffer, map, sheet, scroll_x, scroll_y);
       ...
       unload_datafile(data);

   Each cell whose index has a 16x16 image on the sheet (index i at column i mod 30, row
   i div 30) gets that image masked (colour 0 lets what is below show through), placed at
   tile_size spacing, turned and mirrored by its flips as tilemap.h says (the mirrors by
   Allegro's draw_sprite_h_flip, _v_flip and _vh_flip; the anti-diagonal flip from a transposed
   copy of the image, made as the cell is drawn); layers bottom to top. Only the cells that can
   show in `target` are visited. Both bitmaps should have the same colour depth (8-bit for the
   editor's sheet).

   A grid or auto-layer draws the tiles its rules laid (tm_layer.tiles; a grid's values are not
   drawn), in their order, each image of TM_IMAGE_SIZE at its own pixel place, masked and
   flipped as a cell is. A tile of alpha below 1 is drawn through the editor's 4x4 ordered
   dither: of its image's pixels that are not colour 0, those where the dither at that pixel of
   the target passes alpha (a share alpha of them, spread evenly) are drawn, the rest let what
   is below show; the palette's colours stay the art's own. A tile of alpha 0 draws nothing.

   Not drawn: the editor's own aids (grid, solid markers, cursor).
*/
#ifndef TILEMAP_TILEMAP_ALLEGRO_H
#define TILEMAP_TILEMAP_ALLEGRO_H

#include <allegro.h>

#include "tilemap/tilemap.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TM_IMAGE_SIZE 16 /* the side of a tile's image on the sheet, at every tile size */

/* Loads the editor's datafile at `path` once the editor's own check has passed it, as
   Allegro's load_datafile alone trusts every count and size in the file and crashes on a
   damaged one. The check passes only a datafile whose object 0 is an 8-bit bitmap of at least
   480x256 with all its pixels, object 1 a palette of 256 colours of 0..63, and after them only
   objects Allegro keeps as plain bytes (the editor's terrain sets and rules among them, whole).
   Needs allegro_init (or install_allegro) first and the colour depth at 8, the default, as
   Allegro converts the sheet to the current depth. NULL when refused; then `reason`
   (reason_size bytes, may be NULL or 0) gets why, one line, cut to fit and always terminated.
   Free with unload_datafile. */
DATAFILE* tm_load_datafile(const char* path, char* reason, size_t reason_size);

/* Draws the visible tile layers of `map`, bottom to top (hidden ones are passed over),
   scrolled so that map pixel (scroll_x, scroll_y) lands at the target's top-left. */
void tm_draw(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y);

/* The same for layer number `layer` of the stack, drawn hidden or not; a layer without cells
   or laid tiles, or one the map does not have, draws nothing. */
void tm_draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y,
                   int layer);

/* Draws `count` laid tiles (tm_tiles from tm_lay_tiles, or a layer's) as a layer's are drawn,
   scrolled so that map pixel (scroll_x, scroll_y) lands at the target's top-left. */
void tm_draw_tiles(BITMAP* target, const tm_auto_tile* tiles, int count, BITMAP* sheet, int scroll_x,
                   int scroll_y);

/* The rule layers of a datafile that tm_load_datafile loaded, from its rules object, for
   tm_lay_tiles (tilemap.h): the rules the editor lays tiles by with this datafile. NULL when
   the datafile holds none, or is not one tm_load_datafile passes; then `reason` gets why, as
   tm_load_datafile gives it. Free with tm_free_rules, before or after the datafile. */
tm_rules* tm_load_rules(const DATAFILE* data, char* reason, size_t reason_size);

/* The same from a rules file (what `tilemap-tool sheet --extract` writes beside the sheet, and
   `tilemap-tool sheet` puts into a datafile) over the datafile's sheet: for a datafile of no
   rules of its own. Refused as `tilemap-tool sheet` refuses the file, with the same reason. */
tm_rules* tm_load_rules_file(const DATAFILE* data, const char* path, char* reason, size_t reason_size);

#ifdef __cplusplus
}
#endif

#endif /* TILEMAP_TILEMAP_ALLEGRO_H */
