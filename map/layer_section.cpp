#include "map/layer_section.h"

#include <algorithm>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/column_bands.h"
#include "map/object_checks.h"

namespace {

int64_t cells_in_layer(const TileMap& map) { return int64_t(map.width) * map.height; }

bool layer_has_flips(const TileMap& map, int k) {
    const Tile* t = &map.tiles[size_t(map.cell_index(k, 0, 0))];
    for (int64_t n = cells_in_layer(map); n > 0; --n, ++t)
        if (t->flips & kFlipBits) return true;
    return false;
}

// The object layers all above the tile layers, where a file without this section puts them.
bool objects_on_top(const TileMap& map) {
    bool objects = false;
    for (const Layer& l : map.stack) {
        if (objects && l.kind != LayerKind::Objects) return false;
        objects = objects || l.kind == LayerKind::Objects;
    }
    return true;
}

// ---- writing ----

// Tile layer k's flips as digits, in the cells' order.
void flip_digits(const TileMap& map, int k, std::string& digits) {
    digits.resize(size_t(cells_in_layer(map)));
    char* band = &digits[0];
    Band b = first_band(map);
    do {
        for_each_in_band(map, k, b, [&](const Tile& t, size_t i) { band[i] = char('0' + (t.flips & kFlipBits)); });
        band += b.cells();
    } while (next_band(map, b));
}

void put_flips(std::string& out, const TileMap& map, int k, std::string& digits) {
    flip_digits(map, k, digits);
    const std::string start = "flips " + std::to_string(k) + " ";
    out.reserve(out.size() + digits.size() + (digits.size() / kFlipsPerLine + 1) * (start.size() + 1));
    for (size_t n = 0; n < digits.size(); n += kFlipsPerLine) {
        out += start;
        out.append(digits, n, kFlipsPerLine);
        out += '\n';
    }
}

// ---- reading ----

std::string counted(int64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

class SectionReader {
public:
    SectionReader(NumberReader& in, TileMap& map, LayerPlan& plan, std::string& error)
        : lines_(in, "layers", error), map_(map), plan_(plan), cells_(cells_in_layer(map)) {}

    bool read() {
        plan_.given = true;
        while (lines_.next()) {
            Fields f(lines_.line());
            std::string_view record;
            f.word(record);
            if (record == "end" && f.done()) return end();
            if (record == "tiles") {
                if (!layer(f, LayerKind::Tiles)) return false;
            } else if (record == "objects") {
                if (!layer(f, LayerKind::Objects)) return false;
            } else if (record == "flips") {
                if (!flips(f)) return false;
            } else {
                return lines_.refuse("unknown record " + quoted_excerpt(record));
            }
        }
        return lines_.ends_early();
    }

private:
    bool layer(Fields& f, LayerKind kind) {
        if (kind == LayerKind::Tiles && tile_layers_ == map_.layers)
            return lines_.refuse("more tile layers than the header's " + std::to_string(map_.layers));
        Layer l;
        l.kind = kind;
        std::string_view visibility;
        f.word(visibility);
        if (visibility != "shown" && visibility != "hidden") return lines_.bad_field(f, "visibility");
        l.visible = visibility == "shown";
        if (kind == LayerKind::Tiles) {
            if (!f.string(l.name)) return lines_.bad_field(f, "name");
            std::string why;
            if (!check_name(l.name, "layer name", why)) return lines_.refuse("field 3 (name): " + why);
            ++tile_layers_;
        }
        if (!lines_.at_end(f)) return false;
        plan_.stack.push_back(std::move(l));
        return true;
    }

    bool flips(Fields& f) {
        int32_t k;
        if (!f.integer(k)) return lines_.bad_field(f, "tile layer");
        if (k < 0 || k >= map_.layers)
            return lines_.refuse("field 2 (tile layer): " + std::to_string(k) + " is not one of the header's " +
                                 counted(map_.layers, "tile layer"));
        if (k < layer_)
            return lines_.refuse("field 2 (tile layer): flips of tile layer " + std::to_string(k) +
                                 " after those of tile layer " + std::to_string(layer_));
        if (k > layer_) {
            if (!layer_done()) return false;
            layer_ = k, done_ = 0;
            band_ = first_band(map_);
            digits_.clear();
        }
        std::string_view digits;
        if (!f.word(digits)) return lines_.bad_field(f, "flips");
        if (int64_t(digits.size()) > cells_ - done_)
            return lines_.refuse("field 3 (flips): more flips than tile layer " + std::to_string(k) + "'s " +
                                 counted(cells_, "cell"));
        if (!lines_.at_end(f)) return false;
        for (size_t i = 0; i < digits.size(); ++i)
            if (unsigned(digits[i] - '0') > kFlipBits)
                return lines_.refuse("field 3 (flips) is malformed at digit " + std::to_string(i + 1));
        done_ += int64_t(digits.size());
        while (!digits.empty()) {
            const size_t take = std::min(digits.size(), band_.cells() - digits_.size());
            digits_.append(digits.substr(0, take));
            digits.remove_prefix(take);
            if (digits_.size() == band_.cells()) place_band();
        }
        return true;
    }

    // The band being read, its digits all in, into the cells.
    void place_band() {
        for_each_in_band(map_, layer_, band_, [&](Tile& t, size_t i) { t.flips = uint8_t(digits_[i] - '0'); });
        digits_.clear();
        next_band(map_, band_);
    }

    // Refuses when the flips of the layer read last stop short of its cells.
    bool layer_done() {
        return layer_ < 0 || done_ == cells_ ||
               lines_.refuse("the flips of tile layer " + std::to_string(layer_) + " end after " +
                             std::to_string(done_) + " of its " + counted(cells_, "cell"));
    }

    bool end() {
        if (!layer_done()) return false;
        if (tile_layers_ < map_.layers)
            return lines_.refuse("the end line after " + std::to_string(tile_layers_) + " of the header's " +
                                 counted(map_.layers, "tile layer"));
        return true;
    }

    SectionLines lines_;
    TileMap& map_;
    LayerPlan& plan_;
    const int64_t cells_;  // of one tile layer
    int tile_layers_ = 0;
    int layer_ = -1;       // the tile layer of the last flips record
    int64_t done_ = 0;     // its cells given flips so far
    Band band_{};          // the band of its cells being read
    std::string digits_;   // its digits so far
};

}  // namespace

bool has_layer_section(const TileMap& map) {
    for (const Layer& l : map.stack)
        if (!l.visible || (l.kind == LayerKind::Tiles && !l.name.empty())) return true;
    if (!objects_on_top(map)) return true;
    for (int k = 0; k < map.layers; ++k)
        if (layer_has_flips(map, k)) return true;
    return false;
}

std::string layer_section(const TileMap& map) {
    std::string out = "\n";
    out += kLayerSectionWord;
    out += " 1\n";
    for (const Layer& l : map.stack) {
        out += l.kind == LayerKind::Tiles ? "tiles " : "objects ";
        out += l.visible ? "shown" : "hidden";
        if (l.kind == LayerKind::Tiles) put_string(out, l.name);
        out += '\n';
    }
    std::string digits;
    for (int k = 0; k < map.layers; ++k)
        if (layer_has_flips(map, k)) put_flips(out, map, k, digits);
    out += "end\n";
    return out;
}

bool read_layer_section(NumberReader& in, std::string_view header, TileMap& map, LayerPlan& plan,
                        std::string& error) {
    return check_section_header(header, kLayerSectionWord, "layers", error) &&
           SectionReader(in, map, plan, error).read();
}

bool place_layers(const LayerPlan& plan, TileMap& map, std::string& error) {
    if (!plan.given) return true;
    size_t listed = 0, groups = 0;
    for (const Layer& l : plan.stack) listed += l.kind == LayerKind::Objects;
    for_each_object_layer(map, [&](const Layer&) { ++groups; });
    if (groups != listed)
        return fail(error, "the layers section lists " + counted(int64_t(listed), "object layer") +
                               (groups == 0 ? ", but no group follows it in an objects section"
                                            : ", but the objects section has " + counted(int64_t(groups), "group")));
    std::vector<Layer> stack = plan.stack;
    auto group = map.stack.begin();
    for (Layer& l : stack) {
        if (l.kind != LayerKind::Objects) continue;
        while (group->kind != LayerKind::Objects) ++group;
        const bool visible = l.visible;
        l = std::move(*group++);
        l.visible = visible;
    }
    map.stack = std::move(stack);
    return true;
}
