#include "edit/history.h"

#include <algorithm>
#include <utility>

namespace {

size_t step_bytes(const Step& s) {
    size_t n = sizeof(Step) + s.cells.capacity() * sizeof(CellSwap);
    if (s.map) n += s.map->tiles.capacity() * sizeof(Tile);
    return n;
}

// Undo and redo are the same swap. A map changed outside the history cannot make it write
// outside `tiles`.
void swap_sides(Step& s, TileMap& map, size_t& bytes) {
    bytes -= step_bytes(s);
    if (s.map)
        std::swap(map, *s.map);
    else
        for (CellSwap& c : s.cells)
            if (c.element < map.tiles.size()) std::swap(map.tiles[c.element], c.other);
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

void History::note(const TileMap& map, uint32_t element) { open.push_back({element, map.tiles[element]}); }

void History::commit(const TileMap& map) {
    if (stroke) net_changes(open, map);
    stroke = false;
    if (open.empty()) return;
    Step s;
    s.cells = std::move(open);
    s.cells.shrink_to_fit();
    open = {};
    push(std::move(s));
}

void History::push_map(TileMap&& before) {
    Step s;
    s.map = std::move(before);
    push(std::move(s));
}

void History::push(Step&& s) {
    while (int64_t(steps.size()) > done - first) {  // a new step drops the undone ones
        bytes -= step_bytes(steps.back());
        steps.pop_back();
    }
    if (saved > done) saved = -1;
    bytes += step_bytes(s);
    steps.push_back(std::move(s));
    ++done;
    while (bytes > limit && steps.size() > 1) {
        bytes -= step_bytes(steps.front());
        steps.pop_front();
        ++first;
    }
}

bool History::undo(TileMap& map) {
    commit(map);
    if (done == first) return false;
    --done;
    swap_sides(steps[size_t(done - first)], map, bytes);
    return true;
}

bool History::redo(TileMap& map) {
    commit(map);
    if (done - first == int64_t(steps.size())) return false;
    swap_sides(steps[size_t(done - first)], map, bytes);
    ++done;
    return true;
}

void History::mark_saved(const TileMap& map) {
    commit(map);
    saved = done;
}
