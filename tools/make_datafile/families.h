// The 32 tile families, each drawing variant v (0..14) of its family into a blank canvas.
#pragma once

#include "tools/make_datafile/canvas.h"
#include "tools/make_datafile/noise.h"
#include "tools/make_datafile/palette.h"
#include "tools/make_datafile/sheet_geometry.h"

namespace make_datafile {

// Ground (opaque).
void draw_grass(TileCanvas& t, int v, Rng& rng);
// Also called by draw_grass_dirt on a scratch canvas with v 1..4. That works because ground paints
// every pixel.
void draw_dirt(TileCanvas& t, int v, Rng& rng);
void draw_sand(TileCanvas& t, int v, Rng& rng);
void draw_water(TileCanvas& t, int v, Rng& rng);
void draw_stone(TileCanvas& t, int v, Rng& rng);
// v below 10 uses a 3x3 cell grid and the rest use 2x2.
void draw_cobble(TileCanvas& t, int v, Rng& rng);

// Built surfaces (opaque).
void draw_brick(TileCanvas& t, int v, Rng& rng);
void draw_planks(TileCanvas& t, int v, Rng& rng);
void draw_roof(TileCanvas& t, int v, Rng& rng);
void draw_lava(TileCanvas& t, int v, Rng& rng);
void draw_ice(TileCanvas& t, int v, Rng& rng);
void draw_snow(TileCanvas& t, int v, Rng& rng);
void draw_metal(TileCanvas& t, int v, Rng& rng);
// v 12..14 use the METAL ramp and the rest use wood ramps.
void draw_crate(TileCanvas& t, int v, Rng& rng);
// Paints wall_background first, so its result also depends on the Rng calls that routine makes.
void draw_door(TileCanvas& t, int v, Rng& rng);
void draw_window(TileCanvas& t, int v, Rng& rng);

// Transitions (opaque).
void draw_grass_dirt(TileCanvas& t, int v, Rng& rng);
void draw_shore(TileCanvas& t, int v, Rng& rng);

// Sprites (transparent background).
void draw_ladder(TileCanvas& t, int v, Rng& rng);
// v/3 selects the style and v%3 selects the left end, middle or right end piece.
void draw_fence(TileCanvas& t, int v, Rng& rng);
void draw_flowers(TileCanvas& t, int v, Rng& rng);
void draw_bush(TileCanvas& t, int v, Rng& rng);
void draw_tree(TileCanvas& t, int v, Rng& rng);
void draw_rock(TileCanvas& t, int v, Rng& rng);
void draw_treasure(TileCanvas& t, int v, Rng& rng);
void draw_pipe(TileCanvas& t, int v, Rng& rng);
void draw_mushroom(TileCanvas& t, int v, Rng& rng);
void draw_light_or_sign(TileCanvas& t, int v, Rng& rng);
// Every v from 14 up draws the bucket.
void draw_container(TileCanvas& t, int v, Rng& rng);
void draw_hazard_or_platform(TileCanvas& t, int v, Rng& rng);
void draw_plant(TileCanvas& t, int v, Rng& rng);
// Ignores rng, so each variant is the same whatever the Rng state.
void draw_item(TileCanvas& t, int v, Rng& rng);

}  // namespace make_datafile
