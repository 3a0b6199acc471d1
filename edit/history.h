// Undo and redo: the steps that changed a map, kept within a memory bound, and a count of
// steps that tells whether the map still matches its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "map/tile_map.h"

constexpr size_t kHistoryBytes = size_t(64) << 20;

// One cell of a delta step: its element of `tiles` and its value on the other side of the
// step (the old value while the step is done, the new one once undone). Undo and redo swap.
struct CellSwap {
    uint32_t element;
    Tile other;
};

struct Step {
    std::vector<CellSwap> cells;  // each element at most once
    std::optional<TileMap> map;   // a step that replaced the whole map: the other map
};

struct History {
    size_t limit = kHistoryBytes;  // the oldest steps go first past it; the newest always stays
    std::deque<Step> steps;        // done steps, then undone ones
    int64_t first = 0;             // steps dropped from the front so far
    int64_t done = 0;              // steps done, counted from the start
    int64_t saved = 0;             // `done` when the map last matched its file; -1: gone
    size_t bytes = 0;              // memory held by `steps`

    std::vector<CellSwap> open;  // the step being recorded
    bool stroke = false;         // `open` gathers writes over frames: a cell may repeat

    // Before `element` of `map` changes in the open step.
    void note(const TileMap& map, uint32_t element);
    // Ends the open step; records it unless nothing changed in the end.
    void commit(const TileMap& map);
    // Records a step that replaced the whole map; `before` is the map as it was.
    void push_map(TileMap&& before);
    bool undo(TileMap& map);
    bool redo(TileMap& map);
    bool dirty() const { return done != saved; }  // after commit
    void mark_saved(const TileMap& map);

    void push(Step&& s);  // drops the undone steps, then the oldest ones past the limit
};
