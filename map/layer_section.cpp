/*
 * Writes and reads the map file's layers section: one record for each layer of the stack, then the
 * tile layers' flips as digits, the grids' values and the tiles the rules laid, then an end line.
 * When writing, has_layer_section tells whether the map holds anything that a file without the
 * section cannot say, and put_layer_section writes the records in the order the reader needs. When
 * reading, SectionReader builds a LayerPlan of layer records with their values and laid tiles,
 * while the flips go straight into the map's cells. place_layers then swaps the plan's object
 * records for the object groups already in map.stack and makes the plan the map's stack.
 */
#include "map/layer_section.h"

#include <algorithm>
#include <charconv>

#include "base/one_line.h"
#include "base/refusal.h"
#include "map/column_bands.h"
#include "map/grid_layer_checks.h"
#include "map/object_checks.h"

namespace {

int64_t cells_in_layer(const TileMap& map) { return int64_t(map.width) * map.height; }

bool layer_has_flips(const TileMap& map, int k) {
    // Tile layer k's cells are one slab of width * height starting at its first cell, so a single
    // pointer walks them all.
    const Tile* t = &map.tiles[size_t(map.cell_index(k, 0, 0))];
    for (int64_t n = cells_in_layer(map); n > 0; --n, ++t)
        if (t->flips & kFlipBits) return true;
    return false;
}

// The object layers all above the tile layers, where a file without this section puts them.
bool objects_on_top(const TileMap& map) {
    // Becomes true at the first object layer; from then on any other kind means an object layer
    // lies beneath a tile layer. For [Tiles, Objects, Tiles] the third layer returns false; an
    // empty stack counts as on top.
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
    // Each band's digits go at `band`, the band's offset in the file's order, and `i` places a
    // cell within it. The bands follow one another in that order, so their offsets add up to all
    // width * height cells.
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
    // Leaves room for every digit and, for each of at most digits.size() / kFlipsPerLine + 1
    // lines, its start and its newline.
    out.reserve(out.size() + digits.size() + (digits.size() / kFlipsPerLine + 1) * (start.size() + 1));
    for (size_t n = 0; n < digits.size(); n += kFlipsPerLine) {
        out += start;
        // append clamps the count at the string's end, so the last line carries whatever digits
        // remain.
        out.append(digits, n, kFlipsPerLine);
        out += '\n';
    }
}

void put_number(std::string& out, int64_t n) {
    out += ' ';
    out += std::to_string(n);
}

// The fields of a grid or auto record after its visibility.
void put_rule_fields(std::string& out, const Layer& l) {
    // This is the order rule_fields reads: name, rules, the source for an auto-layer only, the
    // seed, then each optional group's uid to the end of the line.
    put_string(out, l.name);
    put_string(out, l.rules);
    if (l.kind == LayerKind::Auto) put_string(out, l.source);
    put_number(out, l.seed);
    for (int32_t uid : l.optional_groups) put_number(out, uid);
}

const char* record_word(LayerKind kind) {
    switch (kind) {
    // Each word ends in a space, which the visibility written after it needs.
    case LayerKind::Tiles: return "tiles ";
    case LayerKind::Objects: return "objects ";
    case LayerKind::IntGrid: return "grid ";
    case LayerKind::Auto: return "auto ";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// Written straight into the buffer: a grid's values are as many as a tile layer's cells.
void put_values(TextOut& out, const Layer& l, size_t place) {
    // An all-zero grid writes no values lines: the reader fills each grid with zeros when its
    // record is read, so it reads back the same.
    if (std::all_of(l.values.begin(), l.values.end(), [](uint16_t v) { return v == 0; })) return;
    const std::string start = "values " + std::to_string(place);
    for (size_t n = 0; n < l.values.size(); n += kValuesPerLine) {
        const size_t end = std::min(l.values.size(), n + kValuesPerLine);
        // Each value takes at most six characters, a space and up to five digits of a uint16_t,
        // plus one for the newline; wrote() then keeps only what was written.
        char* p = out.room(start.size() + (end - n) * 6 + 1);
        p = std::copy(start.begin(), start.end(), p);
        for (size_t i = n; i < end; ++i) {
            *p++ = ' ';
            p = std::to_chars(p, p + 5, l.values[i]).ptr;
        }
        *p++ = '\n';
        out.wrote(p);
    }
}

void put_output(TextOut& out, const Layer& l, size_t place) {
    const std::string start = "laid " + std::to_string(place);
    for (const AutoTile& t : l.output) {
        // Six numbers of a space and at most 12 characters each, the alpha's space and at most 20,
        // and the newline come to 100 characters, within the 104 asked for beyond the start.
        char* p = out.room(start.size() + 7 * 12 + 20);
        p = std::copy(start.begin(), start.end(), p);
        for (int64_t v : {int64_t(t.x), int64_t(t.y), int64_t(t.tile), int64_t(t.flips)}) {
            *p++ = ' ';
            p = std::to_chars(p, p + 12, v).ptr;
        }
        *p++ = ' ';
        p = std::to_chars(p, p + 20, t.alpha).ptr;  // the shortest text that reads back the same float
        for (int64_t v : {int64_t(t.rule), int64_t(t.cell)}) {
            *p++ = ' ';
            p = std::to_chars(p, p + 12, v).ptr;
        }
        *p++ = '\n';
        out.wrote(p);
    }
}

// ---- reading ----

std::string counted(int64_t n, const char* what) {
    // counted(1, "cell") gives "1 cell", and counted(3, "cell") gives "3 cells".
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Reads the layers section line by line until its end line. Layer records go into plan_.stack,
// values and laid records fill those layers, and flips records go into map_'s tiles one band at a
// time. Each kind of data record must come in layer order, with one layer finished before the next
// begins; the position members below track this.
class SectionReader {
public:
    SectionReader(NumberReader& in, TileMap& map, LayerPlan& plan, std::string& error)
        : lines_(in, "layers", error), map_(map), plan_(plan), cells_(cells_in_layer(map)) {}

    bool read() {
        // Marks the section as read, so place_layers acts on the plan.
        plan_.given = true;
        while (lines_.next()) {
            Fields f(lines_.line());
            std::string_view record;
            f.word(record);
            // The end line must hold nothing after its word.
            if (record == "end" && f.done()) return end();
            if (record == "tiles") {
                if (!layer(f, LayerKind::Tiles)) return false;
            } else if (record == "objects") {
                if (!layer(f, LayerKind::Objects)) return false;
            } else if (record == "grid" || record == "auto") {
                if (!layer(f, record == "grid" ? LayerKind::IntGrid : LayerKind::Auto)) return false;
            } else if (record == "flips") {
                if (!flips(f)) return false;
            } else if (record == "values") {
                if (!values(f)) return false;
            } else if (record == "laid") {
                if (!laid(f)) return false;
            } else {
                return lines_.refuse("unknown record " + quoted_excerpt(record));
            }
        }
        // Reached when the lines run out without an end line.
        return lines_.ends_early();
    }

private:
    bool layer(Fields& f, LayerKind kind) {
        // A tile record beyond the header's count of tile layers is refused, since the map's cells
        // hold only that many slabs.
        if (kind == LayerKind::Tiles && tile_layers_ == map_.layers)
            return lines_.refuse("more tile layers than the header's " + std::to_string(map_.layers));
        Layer l;
        l.kind = kind;
        std::string_view visibility;
        f.word(visibility);
        if (visibility != "shown" && visibility != "hidden") return lines_.bad_field(f, "visibility");
        l.visible = visibility == "shown";
        // Only a tile record carries its name here; grid and auto records read theirs in
        // rule_fields, and object records have none.
        if (kind == LayerKind::Tiles) {
            if (!f.string(l.name)) return lines_.bad_field(f, "name");
            std::string why;
            if (!check_name(l.name, "layer name", why)) return lines_.refuse("field 3 (name): " + why);
            ++tile_layers_;
        }
        if (is_rule_kind(kind) && !rule_fields(f, l)) return false;
        if (!lines_.at_end(f)) return false;
        plan_.stack.push_back(std::move(l));
        return true;
    }

    bool checked_name(const Fields& f, const std::string& name, const char* what) {
        std::string why;
        return check_name(name, what, why) ||
               lines_.refuse("field " + std::to_string(f.taken()) + " (" + what + "): " + why);
    }

    // Reads the fields that put_rule_fields writes, in the same order.
    bool rule_fields(Fields& f, Layer& l) {
        if (!f.string(l.name)) return lines_.bad_field(f, "name");
        if (!checked_name(f, l.name, "layer name")) return false;
        if (l.kind == LayerKind::IntGrid) {
            if (l.name.empty()) return lines_.refuse("field 3 (name): a grid layer needs the name auto-layers read it by");
            if (grid_named(plan_.stack, l.name))
                return lines_.refuse("field 3 (name): another grid layer is named " + quoted_excerpt(l.name));
            // Counting the grids listed so far plus this one keeps all grids' values within
            // kMaxGridCells before any of them is allocated.
            if (!grids_fit(grid_count(plan_.stack) + 1, map_.width, map_.height))
                return lines_.refuse("another grid of " + counted(cells_, "cell") + " would be past the limit of " +
                                     std::to_string(kMaxGridCells) + " values in all");
            // Zero-filled now, so a grid with no values lines, as put_values leaves an all-zero
            // one, still reads back whole.
            l.values.assign(size_t(cells_), 0);
        }
        if (!f.string(l.rules)) return lines_.bad_field(f, "rules");
        if (!checked_name(f, l.rules, "rules name")) return false;
        if (l.kind == LayerKind::Auto) {
            if (!f.string(l.source)) return lines_.bad_field(f, "source");
            if (!checked_name(f, l.source, "source name")) return false;
        }
        if (!f.integer(l.seed)) return lines_.bad_field(f, "seed");
        while (!f.done()) {
            // The count is checked before each uid is read, so a line may hold kMaxOptionalGroups
            // uids, and one more is refused, named by the field about to be read.
            if (l.optional_groups.size() == kMaxOptionalGroups)
                return lines_.refuse("field " + std::to_string(f.taken() + 1) + ": more than " +
                                     std::to_string(kMaxOptionalGroups) + " optional groups");
            int32_t uid;
            if (!f.integer(uid)) return lines_.bad_field(f, "optional group");
            l.optional_groups.push_back(uid);
        }
        return true;
    }

    // The stack place in field 2 of a values or laid record, of a layer listed above of a kind
    // `fits`.
    bool place_field(Fields& f, bool (*fits)(LayerKind), const char* what, size_t& place) {
        int32_t n;
        if (!f.integer(n)) return lines_.bad_field(f, "layer");
        // The place must be a layer already listed, so values and laid records have to come after
        // the layer records they fill.
        if (n < 0 || size_t(n) >= plan_.stack.size() || !fits(plan_.stack[size_t(n)].kind))
            return lines_.refuse("field 2 (layer): " + std::to_string(n) + " is not " + what + " listed above");
        place = size_t(n);
        return true;
    }

    bool values(Fields& f) {
        size_t place = 0;
        if (!place_field(f, [](LayerKind k) { return k == LayerKind::IntGrid; }, "a grid layer", place)) return false;
        // Places never go back. One grid's values may run over many lines, but the start of a
        // later grid finishes the one before.
        if (grid_ >= 0 && place < size_t(grid_))
            return lines_.refuse("field 2 (layer): values of layer " + std::to_string(place) + " after those of layer " +
                                 std::to_string(grid_));
        // For a new grid, the last grid's values must be complete, and the count of this one
        // restarts at its first cell.
        if (grid_ < 0 || place > size_t(grid_)) {
            if (!grid_done()) return false;
            grid_ = int64_t(place), filled_ = 0;
        }
        std::vector<uint16_t>& cells = plan_.stack[place].values;
        // A record with a layer but no value is refused, naming the first value field.
        if (f.done()) return f.took(0, 1), lines_.bad_field(f, "value");
        // The values go straight from the line, as many as the cells: they are most of a big file.
        const std::string_view text = f.rest();
        size_t at = 0;
        int taken = 0;
        while (at < text.size()) {
            const size_t field = at;
            int32_t v = 0;
            const char* end = text.data() + text.size();
            const std::from_chars_result got =
                text[at] == ' ' ? std::from_chars(text.data() + at + 1, end, v) : std::from_chars_result{nullptr, {}};
            // Refused when no space leads, the number fails to parse or overflows, something other
            // than a space or the line's end follows it, or no digit was read.
            if (!got.ptr || got.ec != std::errc() || (got.ptr != end && *got.ptr != ' ') || got.ptr == text.data() + at + 1) {
                f.took(field, taken + 1);
                return lines_.bad_field(f, "value");
            }
            ++taken;
            // Checked before storing, so a value beyond the layer's last cell is refused and
            // nothing is written past the end of `cells`.
            if (filled_ == cells_)
                return lines_.refuse("field " + std::to_string(f.taken() + taken) + " (value): more values than layer " +
                                     std::to_string(place) + "'s " + counted(cells_, "cell"));
            // from_chars accepts a minus sign, so negative values get this far and are refused by
            // the range check.
            if (v < 0 || v > kMaxGridValue)
                return lines_.refuse("field " + std::to_string(f.taken() + taken) + " (value): " + std::to_string(v) +
                                     " is outside 0.." + std::to_string(kMaxGridValue));
            cells[size_t(filled_++)] = uint16_t(v);
            at = size_t(got.ptr - text.data());
        }
        f.took(at, taken);
        return true;
    }

    // Refuses when the values of the grid read last stop short of its cells.
    bool grid_done() {
        return grid_ < 0 || filled_ == cells_ ||
               lines_.refuse("the values of layer " + std::to_string(grid_) + " end after " +
                             std::to_string(filled_) + " of its " + counted(cells_, "cell"));
    }

    bool laid(Fields& f) {
        size_t place = 0;
        if (!place_field(f, is_rule_kind, "a grid or auto-layer", place)) return false;
        // Laid tiles come in layer order, as put_output writes them; one layer's tiles may take
        // any number of lines.
        if (laid_layer_ >= 0 && place < size_t(laid_layer_))
            return lines_.refuse("field 2 (layer): tiles of layer " + std::to_string(place) + " after those of layer " +
                                 std::to_string(laid_layer_));
        laid_layer_ = int64_t(place);
        // Checked before the line is read, so the total over all layers stops at kMaxAutoTiles.
        if (laid_ == kMaxAutoTiles)
            return lines_.refuse("more than " + std::to_string(kMaxAutoTiles) + " tiles laid in all");
        AutoTile t;
        // Read as an int32_t so that a value outside 0..kFlipBits is reported as given rather than
        // cut down to a byte.
        int32_t flips;
        if (!f.integer(t.x)) return lines_.bad_field(f, "x");
        if (!f.integer(t.y)) return lines_.bad_field(f, "y");
        if (!f.integer(t.tile)) return lines_.bad_field(f, "tile");
        if (!f.integer(flips)) return lines_.bad_field(f, "flips");
        std::string_view alpha;
        // The alpha must be one word that from_chars reads whole as a float, as put_output writes
        // it with to_chars.
        if (!f.word(alpha) || std::from_chars(alpha.data(), alpha.data() + alpha.size(), t.alpha).ptr !=
                                  alpha.data() + alpha.size())
            return lines_.bad_field(f, "alpha");
        if (!f.integer(t.rule)) return lines_.bad_field(f, "rule");
        if (!f.integer(t.cell)) return lines_.bad_field(f, "cell");
        if (!lines_.at_end(f)) return false;
        if (flips < 0 || flips > kFlipBits) return lines_.refuse("field 6 (flips): " + std::to_string(flips) + " is outside 0..7");
        t.flips = uint8_t(flips);
        // Tile, alpha and cell are checked against one tile layer's cell count, as
        // check_grid_layers does.
        if (std::string why; !check_auto_tile(t, cells_, why)) return lines_.refuse(why);
        plan_.stack[place].output.push_back(t);
        ++laid_;
        return true;
    }

    bool flips(Fields& f) {
        int32_t k;
        if (!f.integer(k)) return lines_.bad_field(f, "tile layer");
        if (k < 0 || k >= map_.layers)
            return lines_.refuse("field 2 (tile layer): " + std::to_string(k) + " is not one of the header's " +
                                 counted(map_.layers, "tile layer"));
        // Flips come in order of tile layer, as put_layer_section writes them.
        if (k < layer_)
            return lines_.refuse("field 2 (tile layer): flips of tile layer " + std::to_string(k) +
                                 " after those of tile layer " + std::to_string(layer_));
        // For a new layer, the last layer's flips must be complete; the band restarts at the
        // layer's first cells and the digit buffer empties.
        if (k > layer_) {
            if (!layer_done()) return false;
            layer_ = k, done_ = 0;
            band_ = first_band(map_);
            digits_.clear();
        }
        std::string_view digits;
        if (!f.word(digits)) return lines_.bad_field(f, "flips");
        // A line may not give more digits than the layer has cells left, so done_ never passes
        // cells_ and no band is read beyond the last.
        if (int64_t(digits.size()) > cells_ - done_)
            return lines_.refuse("field 3 (flips): more flips than tile layer " + std::to_string(k) + "'s " +
                                 counted(cells_, "cell"));
        if (!lines_.at_end(f)) return false;
        for (size_t i = 0; i < digits.size(); ++i)
            if (unsigned(digits[i] - '0') > kFlipBits)
                return lines_.refuse("field 3 (flips) is malformed at digit " + std::to_string(i + 1));
        done_ += int64_t(digits.size());
        // The line's digits are cut at the ends of bands. For a map 40 cells wide and 100 high the
        // bands are 16, 16 and 8 columns of 100 rows. A first line of 1000 digits fills part of
        // the 1600-cell first band; a second line of 1000 uses 600 to finish it and place it, and
        // its other 400 start the second band.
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
        // digits_[i] is the band's cell i in the file's order, which for_each_in_band maps to that
        // cell's place in the rows.
        for_each_in_band(map_, layer_, band_, [&](Tile& t, size_t i) { t.flips = uint8_t(digits_[i] - '0'); });
        digits_.clear();
        // After the last band, next_band leaves band_ as it is; done_ then equals cells_, so no
        // more digits can arrive for it.
        next_band(map_, band_);
    }

    // Refuses when the flips of the layer read last stop short of its cells.
    bool layer_done() {
        return layer_ < 0 || done_ == cells_ ||
               lines_.refuse("the flips of tile layer " + std::to_string(layer_) + " end after " +
                             std::to_string(done_) + " of its " + counted(cells_, "cell"));
    }

    bool end() {
        // Finishes the last flips and values records, since no later record of their kind checked
        // them.
        if (!layer_done() || !grid_done()) return false;
        // Sources are looked up only now, over the whole plan, so an auto-layer may name a grid
        // listed after it.
        for (const Layer& l : plan_.stack)
            if (l.kind == LayerKind::Auto && !grid_named(plan_.stack, l.source))
                return lines_.refuse("the auto-layer " + quoted_excerpt(l.name) + " reads the grid " +
                                     quoted_excerpt(l.source) + ", which no grid layer above is named");
        // Every tile layer the header counts must have had its record.
        if (tile_layers_ < map_.layers)
            return lines_.refuse("the end line after " + std::to_string(tile_layers_) + " of the header's " +
                                 counted(map_.layers, "tile layer"));
        return true;
    }

    SectionLines lines_;
    TileMap& map_;
    LayerPlan& plan_;
    const int64_t cells_;  // of one tile layer
    // The tile records read so far, at most map_.layers.
    int tile_layers_ = 0;
    int layer_ = -1;       // the tile layer of the last flips record
    int64_t done_ = 0;     // its cells given flips so far
    Band band_{};          // the band of its cells being read
    std::string digits_;   // its digits so far
    int64_t grid_ = -1;    // the stack place of the last values record
    int64_t filled_ = 0;   // its cells given values so far
    int64_t laid_layer_ = -1;  // the stack place of the last laid record
    int64_t laid_ = 0;         // tiles laid, over all layers
};

}  // namespace

bool has_layer_section(const TileMap& map) {
    for (const Layer& l : map.stack)
        if (!l.visible || (l.kind == LayerKind::Tiles && !l.name.empty()) || is_rule_kind(l.kind)) return true;
    // So can an object layer beneath a tile layer, or any flip bits; otherwise the result is false
    // and the file can leave the section out.
    if (!objects_on_top(map)) return true;
    for (int k = 0; k < map.layers; ++k)
        if (layer_has_flips(map, k)) return true;
    return false;
}

void put_layer_section(TextOut& text, const TileMap& map) {
    // The section starts on a line of its own after a blank line, with its word followed by 1.
    std::string out = "\n";
    out += kLayerSectionWord;
    out += " 1\n";
    for (const Layer& l : map.stack) {
        out += record_word(l.kind);
        out += l.visible ? "shown" : "hidden";
        if (l.kind == LayerKind::Tiles) put_string(out, l.name);
        if (is_rule_kind(l.kind)) put_rule_fields(out, l);
        out += '\n';
    }
    std::string digits;
    // Flips lines are written only for tile layers with some flip, in ascending k as flips() needs
    // them, reusing one digits string across layers.
    for (int k = 0; k < map.layers; ++k)
        if (layer_has_flips(map, k)) put_flips(out, map, k, digits);
    // The records and flips go out as one string; the values and laid lines, most of a big file,
    // are then written straight into text's buffer.
    text.put(out);
    for (size_t i = 0; i < map.stack.size(); ++i)
        if (map.stack[i].kind == LayerKind::IntGrid) put_values(text, map.stack[i], i);
    // Every layer is passed in stack order; a layer with no output writes nothing.
    for (size_t i = 0; i < map.stack.size(); ++i) put_output(text, map.stack[i], i);
    text.put("end\n");
}

bool read_layer_section(NumberReader& in, std::string_view header, TileMap& map, LayerPlan& plan,
                        std::string& error) {
    // The header is checked before any line of the section is read.
    return check_section_header(header, kLayerSectionWord, "layers", error) &&
           SectionReader(in, map, plan, error).read();
}

bool place_layers(LayerPlan& plan, TileMap& map, std::string& error) {
    if (!plan.given) return true;
    // The plan's object records carry only their visibility; the objects themselves were read into
    // map.stack as groups.
    size_t listed = 0, groups = 0;
    for (const Layer& l : plan.stack) listed += l.kind == LayerKind::Objects;
    for_each_object_layer(map, [&](const Layer&) { ++groups; });
    // The two counts must match, so that each object record gets exactly one group, taken in
    // order.
    if (groups != listed)
        return fail(error, "the layers section lists " + counted(int64_t(listed), "object layer") +
                               (groups == 0 ? ", but no group follows it in an objects section"
                                            : ", but the objects section has " + counted(int64_t(groups), "group")));
    std::vector<Layer> stack = std::move(plan.stack);
    auto group = map.stack.begin();
    for (Layer& l : stack) {
        if (l.kind != LayerKind::Objects) continue;
        while (group->kind != LayerKind::Objects) ++group;
        const bool visible = l.visible;
        l = std::move(*group++);
        // The plan's visibility replaces the group's.
        l.visible = visible;
    }
    // Tile, grid and auto layers come from the plan, so the non-object layers that map.stack held
    // before are dropped.
    map.stack = std::move(stack);
    return true;
}
