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

// One cell of an integer grid in a delta step: the grid's stack place, the cell (x + y * width)
// and its value on the other side of the step, swapped as CellSwap's are.
struct ValueSwap {
    uint32_t place;
    uint32_t cell;
    uint16_t other;
};

// Elements first .. first + count - 1 of `tiles`.
struct ElementRun {
    uint32_t first, count;
};

// The stack (without the cells) and properties of a map, as a step keeps them.
struct ObjectSide {
    std::vector<Layer> stack;
    Properties properties;
};

// A step of the stack itself. Undo and redo swap, as for cells.
struct LayerStep {
    enum class Kind : uint8_t {
        Presence,  // the layer at `place` is put in, or taken out
        Order,     // the layers at `place` and `place + 1` change places
        Look,      // the layer at `place` and `layer` swap names and visibility (a grid's name
                   // also in the sources of the auto-layers reading it)
    };
    Kind kind = Kind::Look;
    uint32_t place = 0;
    bool held = false;        // Presence: the layer is out of the map, and `layer` holds it
    Layer layer;
    std::vector<Tile> cells;  // Presence: a held tile layer's cells
};

struct Step {
    // The stack places of the layers it changed, rising, as they stand with the step done (a
    // layer taken out: where it was); empty for the map as a whole (a load, a resize, its
    // properties).
    std::vector<uint32_t> layers;
    std::vector<CellSwap> cells;         // each element at most once
    std::vector<ValueSwap> values;       // grid cells, each at most once
    std::optional<TileMap> map;          // a step that replaced the whole map: the other map
    std::optional<ObjectSide> objects;   // a step that changed objects or properties: the other side
    // A step that wrote one index over cells that all held one index: its runs and the index
    // on the other side.
    std::vector<ElementRun> runs;
    int16_t runs_other = 0;
    std::optional<LayerStep> stack;      // a step of the stack: the other side of it
};

class History {
public:
    // Before `element` of `map` changes in the open step.
    void note(const TileMap& map, uint32_t element);
    // Before cell `cell` of the grid at stack place `place` changes in the open step.
    void note_value(const TileMap& map, uint32_t place, uint32_t cell);
    // Before the map's objects or properties change in the open step; the first call counts.
    void note_objects(const TileMap& map);
    // The open step gathers writes over frames until the next commit: a cell may repeat.
    void mark_stroke() { stroke_ = true; }
    // Ends the open step; records it unless nothing changed in the end.
    void commit(const TileMap& map);
    // Records a step that replaced the whole map; `before` is the map as it was, `layers` the
    // stack places the step names (see Step).
    void push_map(TileMap&& before, std::vector<uint32_t> layers = {});
    // Records a step that set the index of every cell in `runs`, which all held `before`.
    void push_runs(const TileMap& map, std::vector<ElementRun>&& runs, int16_t before);
    // Makes the change `step` holds the other side of (as a redo would) and records it.
    void perform(TileMap& map, LayerStep&& step);
    bool undo(TileMap& map);
    bool redo(TileMap& map);
    bool dirty() const { return done_ != saved_; }  // after commit
    bool open_step() const { return !open_.empty() || !open_values_.empty() || open_objects_; }  // writes not yet committed
    void mark_saved(const TileMap& map);

    // The step an undo would take back (after commit); null when there is none.
    const Step* undo_step() const;
    const Step* redo_step() const;  // the step a redo would make again; null when there is none
    size_t size() const { return steps_.size(); }  // steps held, done and undone
    int64_t done() const { return done_; }         // steps done, counted from the start
    size_t bytes() const { return bytes_; }        // memory held by the steps
    size_t limit() const { return limit_; }
    void set_limit(size_t bytes) { limit_ = bytes; }  // applies from the next step on

private:
    void push(Step&& s);  // drops the undone steps, then the oldest ones past the limit

    size_t limit_ = kHistoryBytes;  // the oldest steps go first past it; the newest always stays
    std::deque<Step> steps_;        // done steps, then undone ones
    int64_t first_ = 0;             // steps dropped from the front so far
    int64_t done_ = 0;              // steps done, counted from the start
    int64_t saved_ = 0;             // `done_` when the map last matched its file; -1: gone
    size_t bytes_ = 0;              // memory held by `steps_`

    std::vector<CellSwap> open_;  // the step being recorded
    std::vector<ValueSwap> open_values_;
    bool stroke_ = false;         // `open_` gathers writes over frames: a cell may repeat
    std::optional<ObjectSide> open_objects_;  // the objects before the open step
};
