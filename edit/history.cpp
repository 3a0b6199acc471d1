/*
 * Records map changes as undoable steps and keeps their estimated memory under a limit. Edits note
 * a cell, a grid value or the object stack before changing it. commit then turns the open notes
 * into one Step, and after a stroke it first drops cells that ended as they began. Other steps
 * arrive whole: a whole earlier map, a layer operation performed at once, or runs of elements that
 * shared one index. Undo and redo both trade a step's stored side with the map's. done_ and first_
 * count from the history's start, so saved_ stays comparable after old steps are dropped.
 */
#include "edit/history.h"

#include <algorithm>
#include <utility>

namespace {

size_t property_bytes(const Properties& list) {
    // Capacities rather than sizes are counted, so reserved but unused space counts too.
    size_t n = list.capacity() * sizeof(Property);
    for (const Property& p : list) n += p.name.capacity() + p.value.capacity();
    return n;
}

// Strings held inline are counted twice, which errs on the safe side.
size_t layer_bytes(const Layer& l) {
    size_t n = l.name.capacity() + l.objects.capacity() * sizeof(MapObject) + l.values.capacity() * sizeof(uint16_t) +
               l.output.capacity() * sizeof(AutoTile) + l.chunks.bytes() +
               l.optional_groups.capacity() * sizeof(int32_t);
    // Rule text and source name are counted only for grids and auto-layers.
    if (l.kind == LayerKind::IntGrid || l.kind == LayerKind::Auto) n += l.rules.capacity() + l.source.capacity();
    for (const MapObject& o : l.objects) n += o.name.capacity() + o.type.capacity() + property_bytes(o.properties);
    return n;
}

size_t object_bytes(const std::vector<Layer>& stack, const Properties& properties) {
    size_t n = stack.capacity() * sizeof(Layer) + property_bytes(properties);
    for (const Layer& l : stack) n += layer_bytes(l);
    return n;
}

// Sums every side a step may hold; a swap changes which side holds the larger data, so callers
// recount around it.
size_t step_bytes(const Step& s) {
    size_t n = sizeof(Step) + s.layers.capacity() * sizeof(uint32_t) + s.cells.capacity() * sizeof(CellSwap) +
               s.runs.capacity() * sizeof(ElementRun) + s.values.capacity() * sizeof(ValueSwap);
    if (s.map) n += s.map->tiles.capacity() * sizeof(Tile) + object_bytes(s.map->stack, s.map->properties);
    if (s.objects) n += object_bytes(s.objects->stack, s.objects->properties);
    if (s.stack) n += layer_bytes(s.stack->layer) + s.stack->cells.capacity() * sizeof(Tile);
    return n;
}

// The tile layers that hold the elements added, as stack places.
class TouchedLayers {
public:
    // Elements are numbered layer by layer in slabs of width × height, so element / slab is the
    // tile layer's number; on a 10×8 map, element 170 lies in tile layer 2. The max with 1 keeps
    // an empty map from dividing by zero.
    explicit TouchedLayers(const TileMap& map)
        : slab_(std::max<size_t>(1, size_t(map.width) * size_t(map.height))), touched_(size_t(map.layers)) {}
    void add(uint32_t element) {
        // Elements past the last tile layer are ignored.
        if (element / slab_ < touched_.size()) touched_[element / slab_] = true;
    }
    std::vector<uint32_t> places(const TileMap& map) const {
        std::vector<uint32_t> out;
        size_t k = 0;
        for (uint32_t i = 0; i < map.stack.size(); ++i)
            if (map.stack[i].kind == LayerKind::Tiles && k < touched_.size() && touched_[k++]) out.push_back(i);
        return out;
    }

private:
    size_t slab_;
    std::vector<bool> touched_;
};

// The places where two stacks differ, rising; every place past the shorter one's end.
std::vector<uint32_t> changed_places(const std::vector<Layer>& a, const std::vector<Layer>& b) {
    std::vector<uint32_t> places;
    for (uint32_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) places.push_back(i);
    return places;
}

// Undo and redo are the same swap. A map changed outside the history cannot make it write
// outside `tiles`.
void swap_runs(Step& s, TileMap& map) {
    // Every run held one index, so the first run's first element gives the index now in place; it
    // becomes the value for the next swap.
    const int16_t here = map.tiles[s.runs.front().first].index;
    for (const ElementRun& r : s.runs)
        if (r.first < map.tiles.size() && r.count <= map.tiles.size() - r.first)
            for (uint32_t e = r.first; e < r.first + r.count; ++e) map.tiles[e].index = s.runs_other;
    s.runs_other = here;
}

// The number of the first tile layer at or above stack place `place`.
int tile_layers_below(const TileMap& map, size_t place) {
    int k = 0;
    for (size_t i = 0; i < place && i < map.stack.size(); ++i) k += map.stack[i].kind == LayerKind::Tiles;
    return k;
}

// A layer put in or taken out: its slab goes in or out of `tiles` where its number puts it.
void swap_presence(LayerStep& s, TileMap& map) {
    // held true: the step holds the layer and puts it back; false: it takes the layer out of the
    // map. For a tile layer, its slab and the layers count move too.
    const size_t slab = size_t(map.width) * size_t(map.height);
    const auto at = [&](int k) { return map.tiles.begin() + std::ptrdiff_t(size_t(k) * slab); };
    if (s.held) {
        if (s.place > map.stack.size()) return;
        const bool tiles = s.layer.kind == LayerKind::Tiles;
        // A tile layer whose saved cells do not fill exactly one slab is not put back.
        if (tiles && s.cells.size() != slab) return;
        if (tiles) {
            // The slab's position is counted before the layer enters the stack, so the count does
            // not include the layer itself.
            map.tiles.insert(at(tile_layers_below(map, s.place)), s.cells.begin(), s.cells.end());
            ++map.layers;
        }
        map.stack.insert(map.stack.begin() + s.place, std::move(s.layer));
        // The moved-from members are reset, so the step holds nothing while the layer is in the
        // map.
        s.layer = Layer();
        s.cells = {};
    } else {
        if (s.place >= map.stack.size()) return;
        if (map.stack[s.place].kind == LayerKind::Tiles) {
            const int k = tile_layers_below(map, s.place);
            // The cells are copied out before the erase, and k is counted while the layer is still
            // in the stack.
            s.cells.assign(at(k), at(k + 1));
            map.tiles.erase(at(k), at(k + 1));
            --map.layers;
        }
        s.layer = std::move(map.stack[s.place]);
        map.stack.erase(map.stack.begin() + s.place);
    }
    s.held = !s.held;
}

// Two tile layers trade slabs as well as places; past a layer of another kind a tile layer
// keeps its number, so its cells stay where they are.
void swap_order(const LayerStep& s, TileMap& map) {
    // A layer above place is needed, so the topmost place swaps with nothing.
    if (size_t(s.place) + 1 >= map.stack.size()) return;
    Layer &lower = map.stack[s.place], &upper = map.stack[s.place + 1];
    if (lower.kind == LayerKind::Tiles && upper.kind == LayerKind::Tiles) {
        const size_t slab = size_t(map.width) * size_t(map.height);
        // Two adjacent tile layers in the stack also have adjacent slabs, so one range swap trades
        // them.
        const auto first = map.tiles.begin() + std::ptrdiff_t(size_t(tile_layers_below(map, s.place)) * slab);
        std::swap_ranges(first, first + std::ptrdiff_t(slab), first + std::ptrdiff_t(slab));
    }
    std::swap(lower, upper);
}

void swap_stack(LayerStep& s, TileMap& map) {
    switch (s.kind) {
    case LayerStep::Kind::Presence:
        swap_presence(s, map);
        break;
    case LayerStep::Kind::Order:
        swap_order(s, map);
        break;
    case LayerStep::Kind::Look:
        if (s.place >= map.stack.size()) break;
        if (map.stack[s.place].kind == LayerKind::IntGrid)  // the auto-layers reading it follow its name
            for (Layer& l : map.stack)
                if (l.kind == LayerKind::Auto && l.source == map.stack[s.place].name) l.source = s.layer.name;
        // The auto-layers' sources are renamed first, while they still match the grid's current
        // name. The step then keeps the other name and visibility for the next swap.
        std::swap(map.stack[s.place].name, s.layer.name);
        std::swap(map.stack[s.place].visible, s.layer.visible);
        break;
    }
}

void swap_sides(Step& s, TileMap& map, size_t& bytes) {
    bytes -= step_bytes(s);
    // Only one of layer step, whole map, runs or cells applies, in that order, while values and
    // objects apply in addition.
    if (s.stack)
        swap_stack(*s.stack, map);
    else if (s.map)
        std::swap(map, *s.map);
    else if (!s.runs.empty() && s.runs.front().first < map.tiles.size())
        swap_runs(s, map);
    else
        for (CellSwap& c : s.cells)
            if (c.element < map.tiles.size()) std::swap(map.tiles[c.element], c.other);
    for (ValueSwap& v : s.values)
        if (v.place < map.stack.size() && v.cell < map.stack[v.place].values.size())
            std::swap(map.stack[v.place].values[v.cell], v.other);
    if (s.objects) {
        std::swap(map.stack, s.objects->stack);
        std::swap(map.properties, s.objects->properties);
    }
    bytes += step_bytes(s);
}

// Keeps the first (oldest) value of every element, then drops the elements back at it.
void net_changes(std::vector<CellSwap>& cells, const TileMap& map) {
    // stable_sort keeps each element's notes in the order taken, so unique leaves the first note,
    // which holds the value from before the stroke.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CellSwap& a, const CellSwap& b) { return a.element < b.element; });
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const CellSwap& a, const CellSwap& b) { return a.element == b.element; }),
                cells.end());
    // An element whose tile now equals its oldest value was changed and changed back, so it needs
    // no place in the step.
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](const CellSwap& c) {
                                   return c.element >= map.tiles.size() || map.tiles[c.element] == c.other;
                               }),
                cells.end());
}

bool value_before(const ValueSwap& a, const ValueSwap& b) {
    return a.place != b.place ? a.place < b.place : a.cell < b.cell;
}

// As net_changes, for grid cells.
void net_values(std::vector<ValueSwap>& values, const TileMap& map) {
    std::stable_sort(values.begin(), values.end(), value_before);
    values.erase(std::unique(values.begin(), values.end(),
                             [](const ValueSwap& a, const ValueSwap& b) { return a.place == b.place && a.cell == b.cell; }),
                 values.end());
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const ValueSwap& v) {
                                    return v.place >= map.stack.size() || v.cell >= map.stack[v.place].values.size() ||
                                           map.stack[v.place].values[v.cell] == v.other;
                                }),
                 values.end());
}

}  // namespace

// Must be called before the value changes, since the value read now becomes the step's other side.
void History::note_value(const TileMap& map, uint32_t place, uint32_t cell) {
    open_values_.push_back({place, cell, map.stack[place].values[cell]});
}

// As note_value, for a tile element: call before the change.
void History::note(const TileMap& map, uint32_t element) { open_.push_back({element, map.tiles[element]}); }

void History::note_objects(const TileMap& map) {
    // Only the first call of an open step copies the stack, so the snapshot is the state before
    // the first object change.
    if (!open_objects_) open_objects_ = ObjectSide{map.stack, map.properties};
}

void History::commit(const TileMap& map) {
    // Netting applies only after a stroke; otherwise notes are kept as they were taken.
    if (stroke_) net_changes(open_, map);
    if (stroke_) net_values(open_values_, map);
    stroke_ = false;
    // An object snapshot equal to the map means the objects did not really change.
    if (open_objects_ && open_objects_->stack == map.stack && open_objects_->properties == map.properties)
        open_objects_.reset();
    // With nothing noted, no empty step is pushed.
    if (open_.empty() && open_values_.empty() && !open_objects_) return;
    Step s;
    TouchedLayers touched(map);
    for (const CellSwap& c : open_) touched.add(c.element);
    s.layers = touched.places(map);
    if (open_objects_) {
        std::vector<uint32_t> places = changed_places(open_objects_->stack, map.stack);
        s.layers.insert(s.layers.end(), places.begin(), places.end());
    }
    for (const ValueSwap& v : open_values_) s.layers.push_back(v.place);
    // Sorting is needed only when object or grid places were appended, since tile places alone
    // already come out rising and unique.
    if (open_objects_ || !open_values_.empty()) {
        std::sort(s.layers.begin(), s.layers.end());
        s.layers.erase(std::unique(s.layers.begin(), s.layers.end()), s.layers.end());
    }
    s.cells = std::move(open_);
    // Shrinking makes the byte estimate match the step's real storage.
    s.cells.shrink_to_fit();
    open_ = {};
    s.values = std::move(open_values_);
    s.values.shrink_to_fit();
    open_values_ = {};
    s.objects = std::move(open_objects_);
    open_objects_.reset();
    push(std::move(s));
}

// before is the whole earlier map, and undo swaps it with the current one.
void History::push_map(TileMap&& before, std::vector<uint32_t> layers) {
    Step s;
    s.layers = std::move(layers);
    s.map = std::move(before);
    push(std::move(s));
}

void History::perform(TileMap& map, LayerStep&& step) {
    // Open notes become their own step first, so they sit before this layer step in the history.
    commit(map);
    Step s;
    s.stack = std::move(step);
    // The layer step is applied here and then stored, and its swap leaves the inverse in it.
    swap_stack(*s.stack, map);
    s.layers = {s.stack->place};
    if (s.stack->kind == LayerStep::Kind::Order) s.layers.push_back(s.stack->place + 1);
    // After a grid is renamed, the auto-layers now reading its new name are listed as touched too.
    if (s.stack->kind == LayerStep::Kind::Look && s.stack->place < map.stack.size() &&
        map.stack[s.stack->place].kind == LayerKind::IntGrid) {
        for (uint32_t i = 0; i < map.stack.size(); ++i)
            if (map.stack[i].kind == LayerKind::Auto && map.stack[i].source == map.stack[s.stack->place].name)
                s.layers.push_back(i);
        std::sort(s.layers.begin(), s.layers.end());
    }
    push(std::move(s));
}

void History::push_runs(const TileMap& map, std::vector<ElementRun>&& runs, int16_t before) {
    Step s;
    TouchedLayers touched(map);
    for (const ElementRun& r : runs) touched.add(r.first);  // a region lies within one layer
    s.layers = touched.places(map);
    s.runs = std::move(runs);
    s.runs.shrink_to_fit();
    // before is the index the region held, which an undo writes back.
    s.runs_other = before;
    push(std::move(s));
}

void History::push(Step&& s) {
    // done_ - first_ is the count of steps still done; anything past it was undone and is dropped
    // by a new step.
    while (int64_t(steps_.size()) > done_ - first_) {  // a new step drops the undone ones
        bytes_ -= step_bytes(steps_.back());
        steps_.pop_back();
    }
    // A saved point among the dropped steps can no longer be reached, so -1 marks that no state
    // matches the file.
    if (saved_ > done_) saved_ = -1;
    bytes_ += step_bytes(s);
    steps_.push_back(std::move(s));
    ++done_;
    // The oldest steps go first while over the limit, and the newest step always stays even if it
    // alone exceeds the limit.
    while (bytes_ > limit_ && steps_.size() > 1) {
        bytes_ -= step_bytes(steps_.front());
        steps_.pop_front();
        // first_ counts the steps dropped from the front, so done_ keeps counting every step ever
        // pushed.
        ++first_;
    }
}

bool History::undo(TileMap& map) {
    // Open notes are committed first, so an undo reverts them as a step.
    commit(map);
    if (done_ == first_) return false;
    --done_;
    // done_ is lowered first, since the step to swap is the last one done.
    swap_sides(steps_[size_t(done_ - first_)], map, bytes_);
    return true;
}

bool History::redo(TileMap& map) {
    commit(map);
    if (done_ - first_ == int64_t(steps_.size())) return false;
    // The step at done_ - first_ is the first undone one, and it is swapped before done_ rises.
    swap_sides(steps_[size_t(done_ - first_)], map, bytes_);
    ++done_;
    return true;
}

const Step* History::undo_step() const {
    // This is the step undo would swap, or null when nothing is done.
    return done_ > first_ ? &steps_[size_t(done_ - first_ - 1)] : nullptr;
}

const Step* History::redo_step() const {
    return done_ - first_ < int64_t(steps_.size()) ? &steps_[size_t(done_ - first_)] : nullptr;
}

void History::mark_saved(const TileMap& map) {
    // Commits first, so the saved point includes edits still open.
    commit(map);
    saved_ = done_;
}
