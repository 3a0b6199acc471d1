/* tilemap_allegro.h -- a loaded map drawn into an Allegro 4 BITMAP as the editor's view draws
   it: the optional part of the loader, linked as tilemap::allegro (pkg-config tilemap-allegro).

       DATAFILE* data = load_datafile("data.dat");
       BITMAP* sheet = (BITMAP*)data[0].dat;        // object 0: the 480x256 tile sheet
       set_palette((RGB*)data[1].dat);               // object 1: its palette
       clear_to_color(buffer, 0);
       tm_draw(buffer, map, sheet, scroll_x, scroll_y);

   Each cell whose index has a 16x16 image on the sheet (index i at column i mod 30, row
   i div 30) gets that image masked (colour 0 lets what is below show through), placed at
   tile_size spacing; layers in order, 0 at the bottom. Only the cells that can show in
   `target` are visited. Both bitmaps should have the same colour depth (8-bit for the
   editor's sheet).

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

/* Draws every layer of `map`, scrolled so that map pixel (scroll_x, scroll_y) lands at the
   target's top-left. */
void tm_draw(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y);

/* The same for one layer; a layer the map does not have draws nothing. */
void tm_draw_layer(BITMAP* target, const tm_map* map, BITMAP* sheet, int scroll_x, int scroll_y,
                   int layer);

#ifdef __cplusplus
}
#endif

#endif /* TILEMAP_TILEMAP_ALLEGRO_H */
