#include "edit/history.h"

#include <algorithm>
#include <utility>

namespace {

size_t property_bytes(const Properties& list) {
    size_t n = list.capacity() * sizeof(Property);
    for (const Property& p : list) n += p.name.capacity() + p.value.capacity();
    return n;
}

// Strings held inline are counted twice, which errs on the safe side.
size_t object_bytes(const std::vector<Layer>& stack, const Properties& properties) {
    size_t n = stack.capacity() * sizeof(Layer) + property_bytes(properties);
    for (const Layer& g : stack) {
        n += g.name.capacity() + g.objects.capacity() * sizeof(MapObject);
        for (const MapObject& o : g.objects) n += o.name.capacity() + o.type.capacity() + property_bytes(o.properties);
    }
    return n;
}

size_t step_bytes(const Step& s) {
    size_t n = sizeof(Step) + s.cells.capacity() * sizeof(CellSwap) + s.runs.capacity() * sizeof(ElementRun);
    if (s.map) n += s.map->tiles.capacity() * sizeof(Tile) + object_bytes(s.map->stack, s.map->properties);
    if (s.objects) n += object_bytes(s.objects->stack, s.objects->properties);
    return n;
}

// Undo and redo are the same swap. A map changed outside the history cannot make it write
// outside `tiles`.
void swap_runs(Step& s, TileMap& map) {
    const int16_t here = map.tiles[s.runs.front().first].index;
    for (const ElementRun& r : s.runs)
        if (r.first < map.tiles.size() && r.count <= map.tiles.size() - r.first)
            for (uint32_t e = r.first; e < r.first + r.count; ++e) map.tiles[e].index = s.runs_other;
    s.runs_other = here;
}

void swap_sides(Step& s, TileMap& map, size_t& bytes) {
    bytes -= step_bytes(s);
    if (s.map)
        std::swap(map, *s.map);
    else if (!s.runs.empty() && s.runs.front().first < map.tiles.size())
        swap_runs(s, map);
    else
        for (CellSwap& c : s.cells)
            if (c.element < map.tiles.size()) std::swap(map.tiles[c.element], c.other);
    if (s.objects) {
        std::swap(map.stack, s.objects->stack);
        std::swap(map.properties, s.objects->properties);
    }
    bytes += step_bytes(s);
}

// Keeps the first (oldest) value of every element, then drops the elements back at it.
void net_changes(std::vector<CellSwap>& cells, const TileMap& map) {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CellSwap& a, const CellSwap& b) { return a.element < b.element; });
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const CellSwap& a, const CellSwap& b) { return a.element == b.element; }),
                cells.end());
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](const CellSwap& c) {
                                   return c.element >= map.tiles.size() || map.tiles[c.element] == c.other;
                               }),
                cells.end());
}

}  // namespace

void History::note(const TileMap& map, uint32_t element) { open_.push_back({element, map.tiles[element]}); }

void History::note_objects(const TileMap& map) {
    if (!open_objects_) open_objects_ = ObjectSide{map.stack, map.properties};
}

void History::commit(const TileMap& map) {
    if (stroke_) net_changes(open_, map);
    stroke_ = false;
    if (open_objects_ && open_objects_->stack == map.stack && open_objects_->properties == map.properties)
        open_objects_.reset();
    if (open_.empty() && !open_objects_) return;
    Step s;
    s.cells = std::move(open_);
    s.cells.shrink_to_fit();
    open_ = {};
    s.objects = std::move(open_objects_);
    open_objects_.reset();
    push(std::move(s));
}

void History::push_map(TileMap&& before) {
    Step s;
    s.map = std::move(before);
    push(std::move(s));
}

void History::push_runs(std::vector<ElementRun>&& runs, int16_t before) {
    Step s;
    s.runs = std::move(runs);
    s.runs.shrink_to_fit();
    s.runs_other = before;
    push(std::move(s));
}

void History::push(Step&& s) {
    while (int64_t(steps_.size()) > done_ - first_) {  // a new step drops the undone ones
        bytes_ -= step_bytes(steps_.back());
        steps_.pop_back();
    }
    if (saved_ > done_) saved_ = -1;
    bytes_ += step_bytes(s);
    steps_.push_back(std::move(s));
    ++done_;
    while (bytes_ > limit_ && steps_.size() > 1) {
        bytes_ -= step_bytes(steps_.front());
        steps_.pop_front();
        ++first_;
    }
}

bool History::undo(TileMap& map) {
    commit(map);
    if (done_ == first_) return false;
    --done_;
    swap_sides(steps_[size_t(done_ - first_)], map, bytes_);
    return true;
}

bool History::redo(TileMap& map) {
    commit(map);
    if (done_ - first_ == int64_t(steps_.size())) return false;
    swap_sides(steps_[size_t(done_ - first_)], map, bytes_);
    ++done_;
    return true;
}

void History::mark_saved(const TileMap& map) {
    commit(map);
    saved_ = done_;
}
