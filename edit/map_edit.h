// The one writer of a document's map: every change is recorded in its history, so that it can
// be undone. Cells outside the map are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "edit/document.h"
#include "map/cell_rect.h"
#include "map/terrain_table.h"
#include "map/tile_map.h"

// Where a write takes `flips`, the cells get them (kFlip* bits); without, each keeps its own.
// A stroke: the writes made while a mouse button stays down are one step, ended by end_stroke.
void paint_cell(Document& d, int layer, int x, int y, int16_t index, std::optional<uint8_t> flips = {});
void set_solid(Document& d, int x, int y, bool solid);  // flags[0] on every layer
void set_door(Document& d, int x, int y, bool door);     // flags[1] on every layer
void put_tile(Document& d, int layer, int x, int y, const Tile& t);  // index and flags
void end_stroke(Document& d);
// Terrain `terrain` of the table's set `set` at grid point (px, py) of `layer`, as a stroke
// write (see paint_terrain_corner); false, changing nothing, when no tile fits.
bool paint_terrain(Document& d, int layer, const TerrainTable& table, int set, uint8_t terrain,
                   int32_t px, int32_t py, TerrainRng& rng);

// Writes `index` into the rectangle; nothing if a second corner lies left of or above the first.
void fill_rect(Document& d, const CellRect& r, int layer, int16_t index, std::optional<uint8_t> flips = {});
// The same with each cell's index drawn from `next`, column by column.
void fill_rect_each(Document& d, const CellRect& r, int layer, const std::function<int16_t()>& next,
                    std::optional<uint8_t> flips = {});
// Index and flags, cell by cell with no intermediate copy: an overlapping paste reads cells it
// already wrote. Nothing if x2 < x1 or y2 < y1.
void paste_rect(Document& d, const CellRect& from, int32_t dest_x, int32_t dest_y, bool all_layers,
                int from_layer, int to_layer);
void clear_map(Document& d);
// Integer grids, by stack place: a write outside the map or to a layer that is no grid is
// skipped. Every value written ends in refresh_rules (edit/rule_refresh.h) for the cells it
// changed, and undo and redo end there too.
void paint_value(Document& d, size_t place, int x, int y, uint16_t value);  // a stroke write
// Stroke writes of a w x h block of values (row by row) with its top-left at (x, y).
void paint_values(Document& d, size_t place, int64_t x, int64_t y, int32_t w, int32_t h,
                  const std::vector<uint16_t>& values);
// One step: the rectangle clipped to the map, each cell's value from `next`, column by column.
void fill_values(Document& d, size_t place, const CellRect& r, const std::function<uint16_t()>& next);
// One step: cells x + y * width, each given a value from `next` in the order given.
void set_values(Document& d, size_t place, const std::vector<uint32_t>& cells, const std::function<uint16_t()>& next);
// Keeps array positions. False, changing nothing, for a size the map cannot hold.
bool resize_map(Document& d, int layers, int width, int height);
// Objects and properties: each call below is one step, but a drag, which gathers the moves
// made while the button stays down into one step ended by end_stroke.
// Into object layer number `object_layer` (0 the lowest), or with -1 or a number past the last
// one into the first (one named "objects" is made on top when there is none), with a fresh id,
// which is returned; 0, changing nothing, when the map holds kMaxObjects already.
int32_t place_object(Document& d, MapObject o, int object_layer);
void delete_object(Document& d, int32_t id);
// Replaces the object with `changed`'s id, which `changed` keeps.
void set_object(Document& d, const MapObject& changed);
void set_map_properties(Document& d, const Properties& properties);
void drag_object(Document& d, int32_t id, double x, double y);
// The object with that id, or null; valid until the next change of the map.
const MapObject* find_object(const TileMap& map, int32_t id);

// The map just read from its file; afterwards the map matches its file.
void replace_map(Document& d, TileMap&& loaded);
// The map the editor starts with, read from its file before any edit: no step to undo, and no
// unsaved changes.
void start_with_map(Document& d, TileMap&& loaded);

bool undo_edit(Document& d);
bool redo_edit(Document& d);

void note_saved(Document& d);            // the map was just written to its file
bool unsaved_changes(Document& d);       // the map differs from what was last saved or loaded
// The same for the window's title, every frame: a stroke still under way counts as a change,
// and nothing is committed, so the stroke stays one step.
bool unsaved_changes_shown(const Document& d);
