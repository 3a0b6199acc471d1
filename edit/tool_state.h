// What the editing tools keep between frames, every tool's in one place: the tool chosen, the
// corners of Copy and Fill, the brush's size and flips, the stamp's stroke, the random brush's
// set, the terrain chosen and what the object tool is doing.
#pragma once

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

#include "edit/map_edit.h"
#include "edit/value_block.h"
#include "map/terrain_table.h"
#include "map/tile_map.h"

enum class ToolMode : int32_t {
    Draw = 0, EyeDrop = 1, Copy = 2, Paste = 3, Fill = 4, Solid = 5, Door = 6,
    Bucket = 7,  // chosen by key only, as the tools after it
    Stamp = 8,
    Terrain = 9,
    Object = 10,
    Eraser = 11,  // the tiled profile's E: either button erases
};

// The corners of a rectangle, set by two clicks in turn. Copy and Fill each keep their own
// flag of which corner comes next.
struct CornerClicks {
    int32_t x1 = 0, y1 = 0;
    int32_t x2 = 0, y2 = 0;

    // Sets the corner `second_next` names and flips it; true when that was the second.
    bool click(int32_t& second_next, int32_t cx, int32_t cy) {
        const bool second = second_next == 1;
        (second ? x2 : x1) = cx;
        (second ? y2 : y1) = cy;
        second_next = second ? 0 : 1;
        return second;
    }
    CellRect rect() const { return {x1, y1, x2, y2}; }
};

struct Clipboard : CornerClicks {
    int32_t corner_toggle = 0;  // 0: the next Copy click sets the first corner
};

struct FillRegion : CornerClicks {
    int32_t pending = 0;  // 1 once the first corner is set
};

// The stamp brush's block (edit/stamp): the copy tool's cells, read when a stroke begins.
struct StampBlock {
    int32_t w = 0, h = 0;    // cells; 0 for no block
    bool all_layers = true;  // every layer's cells, else one layer's
    std::vector<Tile> cells;  // layer by layer, row by row
};

// The tiled profile's rectangle select (edit/select_drag): a drag with the copy tool sets its
// corners from the cell where the press began to the pointer's.
struct SelectDrag {
    bool made = false;       // a selection was dragged
    bool active = false;     // the drag is under way
    bool was_down = false;   // the left button, last frame
    int32_t ax = 0, ay = 0;  // the cell where it began
    CellRect before;         // the selection before it, which Escape brings back
    bool made_before = false;
};

struct StampStroke {
    bool active = false;    // a stroke is under way
    StampBlock block;
    ValueBlock values;      // the block of a grid's stroke
    int32_t ox = 0, oy = 0;           // where the press began
    int64_t last_x = 0, last_y = 0;   // the last position laid
};

constexpr uint32_t kRandomBrushSeed = 1;  // the same draws on every run

// The random brush: a set of tiles chosen in the tile picker, from which Draw, the bucket and
// the rectangle fill take one at random for every cell.
struct RandomBrush {
    std::vector<int16_t> tiles;  // the set; random with two or more
    std::mt19937 rng{kRandomBrushSeed};
    std::unordered_set<uint32_t> stroke_cells;  // elements painted in the stroke under way

    bool active() const { return tiles.size() >= 2; }
    int16_t next() { return tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(rng)]; }
    // True the first time `element` is asked in this stroke.
    bool first_in_stroke(uint32_t element) { return stroke_cells.insert(element).second; }
    void end_stroke() { stroke_cells.clear(); }
};

constexpr uint64_t kTerrainSeed = 0x7e44a1115eedull;  // the same tiles on every run

// The terrain tool (edit/terrain_tool): the table of the document's terrain sets, the terrain
// chosen, and the stroke that paints corners with it.
struct TerrainTool {
    TerrainTable table;       // the sets for `table_tile_size`
    int32_t table_tile_size = 0;
    int32_t set = 0, terrain = 1;  // the terrain chosen: a set of the table and 1..N
    TerrainRng rng{kTerrainSeed};
    bool stroking = false;    // a button is down: `last_*` is the corner painted last
    int32_t last_x = 0, last_y = 0;
    bool misfit = false;      // some corner of this stroke found no tile
};

// The object tool: the selected object, and what the left button began in the view.
struct ObjectTool {
    int32_t selected = 0;         // its id; 0 for none
    bool was_down = false;        // the left button, last frame
    bool pressed = false;         // it went down in the view and is still down
    bool moving = false;          // ...on an object, which follows the pointer
    bool drawing = false;         // ...elsewhere, and went further than a click: a rectangle
    int32_t press_x = 0, press_y = 0;  // map pixels where it went down
    double grab_x = 0, grab_y = 0;     // the moved object's top-left then
};

// What the painting tools lay while an integer grid is the current layer: the value chosen in
// the value picker, its set for the random brush (drawn with RandomBrush's generator) and the
// tiled profile's Ctrl+C of the grid.
struct ValueBrush {
    uint16_t value = 1;
    std::vector<uint16_t> random;  // random with two or more
    ValueBlock copied;

    bool random_active() const { return random.size() >= 2; }
};

struct ToolState {
    ToolMode tool = ToolMode::Draw;
    Clipboard clipboard;
    int32_t paste_from_layer = 0;  // a single-layer paste before any Copy click reads layer 0
    FillRegion fill_region;
    TerrainTool terrain;
    int32_t brush_size = 1;  // cells a side of Draw and Solid, from [ and ]
    // kFlip* bits of what Draw, the bucket, Fill, the random brush, the stamp and Paste lay:
    // X, Y, Z and Shift+Z change them, the eye dropper takes a cell's, picking a tile clears them.
    uint8_t brush_flips = 0;
    StampStroke stamp;
    RandomBrush random;
    ObjectTool object_tool;
    // The tiled profile's clipboard: the selection's cells as Ctrl+C took them, which Ctrl+V
    // makes the brush (the stamp lays them) until a single tile is chosen.
    SelectDrag select;
    StampBlock copied;
    bool block_brush = false;
    ValueBrush values;
};
