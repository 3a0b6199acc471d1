/*
 * Saves a TileMap as text and loads it back, and wraps both for the editor with a one-line message
 * on stderr. Writing sends the header and the cells through ChunkWriter, which formats them into a
 * 64 KiB buffer and writes it out each time it fills. The layers section and then the objects
 * section follow, each only when the map has one, all inside one AtomicFileSet entry. Reading
 * parses the header, then the cells in file order, into a fresh map, then the optional sections.
 * Only when every step succeeds is the fresh map moved into the caller's, and each refusal names
 * the field, its range and the cell's place.
 */
#include "map/map_file.h"

#include "base/atomic_file.h"
#include "base/one_line.h"
#include "base/refusal.h"
#include "base/regular_file.h"
#include "map/column_bands.h"
#include "map/grid_layer_checks.h"
#include "map/layer_section.h"
#include "map/number_reader.h"
#include "map/object_section.h"
#include "map/section_lines.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Formats a closed range for messages, as in 6..64.
std::string range_text(long long lo, long long hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

// Widened to 64 bits before the first multiply, so two int32 sizes times the layers cannot
// overflow int.
int64_t cell_count(const TileMap& map) {
    return int64_t(map.layers) * map.width * map.height;
}

// ---- writing ----

// Formats with std::to_chars, which gives the same digits as ostream << int in the classic
// locale, into a chunk that is written out each time it fills.
class ChunkWriter {
public:
    // The buffer is kChunk + kRoom long, so a call that starts just under kChunk can finish before
    // spill writes it out.
    explicit ChunkWriter(int fd) : fd_(fd), chunk_(new char[kChunk + kRoom]), end_(chunk_.get()) {}
    void line(long v) {
        number(v, '\n');
        spill();
    }
    // Writes "index f0 f1 " with each flag as 0 or 1, whatever value was read, so index 5 with
    // flags (true, false) gives "5 1 0 ".
    void cell(const Tile& t) {  // at most 12 characters
        number(t.index, ' ');
        end_[0] = t.flags[0] ? '1' : '0', end_[1] = ' ';
        end_[2] = t.flags[1] ? '1' : '0', end_[3] = ' ';
        end_ += 4;
        spill();
    }
    // After the first error nothing more is written, but the buffer is still emptied, so later
    // calls keep running and the first errno is the one returned.
    int flush() {  // returns 0 or the first errno met
        if (error_ == 0) error_ = write_all(fd_, chunk_.get(), size_t(end_ - chunk_.get()));
        end_ = chunk_.get();
        return error_;
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    static constexpr size_t kRoom = 32;  // past kChunk, for what one call adds

    // end_ is below kChunk when any call starts, because spill runs after each call, so the
    // 24-byte bound plus the separator stays inside kRoom.
    void number(long v, char after) {
        end_ = std::to_chars(end_, end_ + 24, v).ptr;
        *end_++ = after;
    }
    void spill() {
        if (size_t(end_ - chunk_.get()) >= kChunk) flush();
    }

    int fd_;
    int error_ = 0;
    std::unique_ptr<char[]> chunk_;
    char* end_;
};

// Writes width, height, layers and tile size one per line, then every layer's cells; sections are
// appended by the caller.
void write_body(const TileMap& map, ChunkWriter& out) {
    out.line(map.width);
    out.line(map.height);
    out.line(map.layers);
    out.line(map.tile_size);
    // Each band is copied out of the map along its rows, then written in the file's order.
    std::vector<Tile> band(std::min(kBandCells, size_t(map.width) * size_t(map.height)));
    for (int k = 0; k < map.layers; ++k) {
        // do/while, so the first band is written before next_band is asked for another.
        Band b = first_band(map);
        do {
            for_each_in_band(map, k, b, [&](const Tile& t, size_t i) { band[i] = t; });
            for (size_t i = 0; i < b.cells(); ++i) out.cell(band[i]);
        } while (next_band(map, b));
    }
}

}  // namespace

// The stored cell count must equal layers * width * height and be at least 1, and the grid checks
// must pass, all before the file is touched.
bool add_map(AtomicFileSet& unit, const TileMap& map, const std::string& path, std::string& error) {
    if (path.empty()) return fail(error, "no file name given");
    if (map.tiles.size() != size_t(cell_count(map)) || cell_count(map) < 1)
        return fail(error, "the map is inconsistent (" + std::to_string(map.tiles.size()) +
                               " cells stored, " + std::to_string(cell_count(map)) + " expected)");
    if (!check_grid_layers(map, error)) return false;
    return unit.add(path, [&](int fd) {
        ChunkWriter out(fd);
        write_body(map, out);
        // Here error is the errno from the writes, not the message string given to unit.add.
        int error = out.flush();
        // The layers section is written only after the cells were written without error, and it
        // always comes before the objects section, the order read_sections expects.
        if (error == 0 && has_layer_section(map)) {
            FdOut section(fd);
            put_layer_section(section, map);
            error = section.finish();
        }
        if (error != 0 || !has_object_section(map)) return error;
        const std::string section = object_section(map);
        return write_all(fd, section.data(), section.size());
    }, error);
}

// A set of one file; commit is what replaces the file on disk.
bool write_map(const TileMap& map, const std::string& path, std::string& error) {
    AtomicFileSet one;
    return add_map(one, map, path, error) && one.commit(error);
}

// ---- reading ----

namespace {

// A field's name for messages and the range NumberReader accepts for it.
struct Field {
    const char* name;
    long long lo, hi;
};

// Width and height accept all of int32 here, so a size that is too large is reported by size_fits
// with the full size rather than as out of range.
constexpr Field kWidth{"width", INT32_MIN, INT32_MAX};
constexpr Field kHeight{"height", INT32_MIN, INT32_MAX};
constexpr Field kLayers{"layers", INT16_MIN, INT16_MAX};
constexpr Field kTileSize{"tile size", INT16_MIN, INT16_MAX};
constexpr Field kIndex{"tile index", INT16_MIN, INT16_MAX};
constexpr Field kFlag0{"flag 0", INT32_MIN, INT32_MAX};
constexpr Field kFlag1{"flag 1", INT32_MIN, INT32_MAX};

// For out_of_range the value is left out of the message when it is LLONG_MAX or LLONG_MIN; any
// other Got, such as end, reports that the file ends before the field.
std::string problem(Got got, const Field& field, long long value, const std::string& where) {
    switch (got) {
    case Got::junk:
        return "not a number where the " + std::string(field.name) + " should be" + where;
    case Got::out_of_range: {
        bool known = value != LLONG_MAX && value != LLONG_MIN;
        return std::string(field.name) + (known ? " " + std::to_string(value) : "") + where +
               " is out of range " + range_text(field.lo, field.hi);
    }
    default:
        return "ends early, before the " + std::string(field.name);
    }
}

// Reads in file order, so v[0..3] are width, height, layers and tile size, matching fields[].
bool read_header(NumberReader& in, TileMap& map, std::string& error) {
    long long v[4] = {};
    const Field* fields[4] = {&kWidth, &kHeight, &kLayers, &kTileSize};
    for (int i = 0; i < 4; ++i) {
        Got got = in.next(fields[i]->lo, fields[i]->hi, v[i]);
        if (got != Got::number) return fail(error, problem(got, *fields[i], v[i], ""));
    }
    // Checked before anything is allocated; size_fits also guards overflow.
    if (!size_fits(v[2], v[0], v[1]))
        return fail(error, "bad size: width " + std::to_string(v[0]) + ", height " +
                               std::to_string(v[1]) + ", layers " + std::to_string(v[2]) +
                               " (each must be at least 1, and at most " +
                               std::to_string(kMaxCells) + " cells in all)");
    if (v[3] < kMinTileSize || v[3] > kMaxTileSize)
        return fail(error, "tile size " + std::to_string(v[3]) + " is outside " +
                               range_text(kMinTileSize, kMaxTileSize));
    // set_size takes layers first, unlike the file's width-first order.
    map.set_size(int(v[2]), int(v[0]), int(v[1]));
    map.tile_size = int16_t(v[3]);
    return true;
}

// " in cell 13 of 5000 (layer 0, x 0, y 12)"; n counts from 0 in file order.
std::string cell_place(const TileMap& map, int64_t n) {
    // With width 4, height 10 and 2 layers, n 13 gives per_layer 40 and rest 13, so x = 13 / 10 =
    // 1 and y = 3, on layer 0, in cell 14 of 80; x is rest / height because the file goes down
    // each column.
    int64_t per_layer = int64_t(map.width) * map.height;
    int64_t rest = n % per_layer;
    return " in cell " + std::to_string(n + 1) + " of " + std::to_string(cell_count(map)) +
           " (layer " + std::to_string(n / per_layer) + ", x " +
           std::to_string(rest / map.height) + ", y " + std::to_string(rest % map.height) + ")";
}

// Why field `i` of cell n could not be read.
bool cell_failed(Got got, int i, long long value, const TileMap& map, int64_t n, std::string& error) {
    // i is the field that failed: 0 index, 1 flag 0, 2 flag 1. At the end of the file, n is the
    // count of whole cells read.
    const Field* fields[3] = {&kIndex, &kFlag0, &kFlag1};
    if (got == Got::end)
        return fail(error, "ends early, after " + std::to_string(n) + " of " + std::to_string(cell_count(map)) +
                               " cells");
    return fail(error, problem(got, *fields[i], value, cell_place(map, n)));
}

// The file is column by column, so t starts at (k, x, 0) and moves by width to each next y of the
// same column.
bool read_cells(NumberReader& in, TileMap& map, std::string& error) {
    int64_t n = 0;
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x) {
            Tile* t = &map.tiles[size_t(map.cell_index(k, x, 0))];  // down the column
            for (int y = 0; y < map.height; ++y, ++n, t += map.width) {
                long long v[3];
                // i is raised just before each later field is read, so on failure v[i] holds the
                // value read for the field that failed.
                int i = 0;
                Got got = in.next(kIndex.lo, kIndex.hi, v[0]);
                if (got == Got::number) got = in.next(kFlag0.lo, kFlag0.hi, v[++i]);
                if (got == Got::number) got = in.next(kFlag1.lo, kFlag1.hi, v[++i]);
                if (got != Got::number) return cell_failed(got, i, v[i], map, n, error);
                t->index = int16_t(v[0]);  // any negative index is kept: the view skips them
                // Any nonzero flag reads as true, so a flag of 7 saves back as 1.
                t->flags[0] = v[1] != 0;
                t->flags[1] = v[2] != 0;
            }
        }
    return true;  // what follows the last cell is the sections'
}

// After the cells: the layers section, then the objects section, each when it is there. Other
// text is ignored, as it always was.
bool read_sections(NumberReader& in, TileMap& map, std::string& error) {
    // Only one text line is looked at after the cells; when it opens no section, it is tested
    // against the objects section word, and other text is ignored.
    std::string line;
    next_text_line(in, line);  // "" at the end of the file
    LayerPlan plan;
    if (opens_section(line, kLayerSectionWord)) {
        if (!read_layer_section(in, line, map, plan, error)) return false;
        next_text_line(in, line);
    }
    if (opens_section(line, kObjectSectionWord) && !read_object_section(in, line, map, error)) return false;
    // Runs even without a layers section; plan.given is then false.
    return place_layers(plan, map, error);
}

}  // namespace

bool read_map(const std::string& path, TileMap& out, std::string& error) {
    if (path.empty()) return fail(error, "no file name given");
    const int fd = open_regular_file(path, error);
    if (fd < 0) return false;
    NumberReader in(fd);
    // The map is read into fresh so that out is untouched on any failure.
    TileMap fresh;
    if (!read_header(in, fresh, error) || !read_cells(in, fresh, error) ||
        !read_sections(in, fresh, error)) {
        // A read error from the file replaces the parse message, since the parse failed for lack
        // of data.
        if (in.error()) fail_errno(error, "cannot read", in.error());
        return false;
    }
    out = std::move(fresh);
    return true;
}

// ---- the editor's entry points ----

namespace {

// Prints "tilemap: cannot save NAME: reason", with the name quoted; failure gets the same line
// without "tilemap: ".
void report(const char* verb, const char* name, const std::string& reason, std::string* failure) {
    const std::string line = std::string("cannot ") + verb + " " + quoted_name(name) + ": " + reason;
    std::fprintf(stderr, "tilemap: %s\n", line.c_str());
    if (failure) *failure = line;
}

}  // namespace

bool save_map(const TileMap& map, const char* name, std::string* failure) {
    // A null name becomes "", which write_map refuses with "no file name given".
    if (!name) name = "";
    std::string error;
    if (write_map(map, name, error)) return true;
    report("save", name, error, failure);
    return false;
}

bool load_map(const char* name, TileMap& out, std::string* failure) {
    if (!name) name = "";
    std::string error;
    try {
        if (read_map(name, out, error)) return true;
    } catch (const std::bad_alloc&) {  // a failed load: the map in hand stays
        error = "out of memory";
    }
    report("load", name, error, failure);
    return false;
}
