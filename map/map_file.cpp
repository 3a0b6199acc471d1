#include "map/map_file.h"

#include "map/atomic_file.h"
#include "map/regular_file.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <locale>
#include <memory>
#include <string>
#include <utility>

namespace {

std::string errno_text(int err) { return std::strerror(err); }

std::string range_text(long long lo, long long hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

int64_t cell_count(const TileMap& map) {
    return int64_t(map.layers) * map.width * map.height;
}

// ---- writing ----

// Formats into a buffer and writes it out in large blocks. std::to_chars
// gives the same digits as ostream << int in the classic locale.
class BlockWriter {
public:
    explicit BlockWriter(int fd) : fd_(fd) { buf_.reserve(kBlock + 64); }
    void number(long v) {
        char text[24];
        char* end = std::to_chars(text, text + sizeof text, v).ptr;
        buf_.append(text, end);
    }
    void put(char c) {
        buf_ += c;
        if (buf_.size() >= kBlock) flush();
    }
    int flush() {  // returns 0 or the first errno met
        if (error_ == 0) error_ = write_all(fd_, buf_.data(), buf_.size());
        buf_.clear();
        return error_;
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    int fd_;
    int error_ = 0;
    std::string buf_;
};

void write_body(const TileMap& map, BlockWriter& out) {
    out.number(map.width), out.put('\n');
    out.number(map.height), out.put('\n');
    out.number(map.layers), out.put('\n');
    out.number(map.tile_size), out.put('\n');
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) {
                const Tile& t = map.tiles[size_t(map.cell_index(k, x, y))];
                out.number(t.index), out.put(' ');
                out.put(t.flags[0] ? '1' : '0'), out.put(' ');
                out.put(t.flags[1] ? '1' : '0'), out.put(' ');
            }
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

bool fail_errno(std::string& error, const char* what, int err) {
    return fail(error, std::string(what) + " (" + errno_text(err) + ")");
}

}  // namespace

bool write_map(const TileMap& map, const std::string& path, std::string& error) {
    if (path.empty()) return fail(error, "no file name given");
    if (map.tiles.size() != size_t(cell_count(map)) || cell_count(map) < 1)
        return fail(error, "the map is inconsistent (" + std::to_string(map.tiles.size()) +
                               " cells stored, " + std::to_string(cell_count(map)) + " expected)");
    return write_file_atomically(path, [&](int fd) {
        BlockWriter out(fd);
        write_body(map, out);
        return out.flush();
    }, error);
}

// ---- reading ----

namespace {

enum class Got { number, end, junk, out_of_range };

// White space of the classic locale.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Numbers separated by any white space, each range-checked.
class NumberReader {
public:
    explicit NumberReader(std::istream& in) : in_(in), buf_(*in.rdbuf()) {}

    Got next(long long lo, long long hi, long long& value) {
        using traits = std::char_traits<char>;
        int c = buf_.sgetc();
        while (c != traits::eof() && is_space(c)) c = buf_.snextc();
        if (c == traits::eof()) return Got::end;
        value = 0;
        in_ >> value;
        if (in_.fail()) {  // too big for long long sets the value to its limit
            bool huge = value == LLONG_MAX || value == LLONG_MIN;
            return huge ? Got::out_of_range : Got::junk;
        }
        c = buf_.sgetc();  // "7x" or "5.5": the number must end at a space
        if (c != traits::eof() && !is_space(c)) return Got::junk;
        return value < lo || value > hi ? Got::out_of_range : Got::number;
    }

private:
    std::istream& in_;
    std::streambuf& buf_;
};

struct Field {
    const char* name;
    long long lo, hi;
};

constexpr Field kWidth{"width", INT32_MIN, INT32_MAX};
constexpr Field kHeight{"height", INT32_MIN, INT32_MAX};
constexpr Field kLayers{"layers", INT16_MIN, INT16_MAX};
constexpr Field kTileSize{"tile size", INT16_MIN, INT16_MAX};
constexpr Field kIndex{"tile index", INT16_MIN, INT16_MAX};
constexpr Field kFlag0{"flag 0", INT32_MIN, INT32_MAX};
constexpr Field kFlag1{"flag 1", INT32_MIN, INT32_MAX};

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
    map.set_size(int(v[2]), int(v[0]), int(v[1]));
    map.tile_size = int16_t(v[3]);
    return true;
}

// " in cell 13 of 5000 (layer 0, x 0, y 12)"; n counts from 0 in file order.
std::string cell_place(const TileMap& map, int64_t n) {
    int64_t per_layer = int64_t(map.width) * map.height;
    int64_t rest = n % per_layer;
    return " in cell " + std::to_string(n + 1) + " of " + std::to_string(cell_count(map)) +
           " (layer " + std::to_string(n / per_layer) + ", x " +
           std::to_string(rest / map.height) + ", y " + std::to_string(rest % map.height) + ")";
}

bool read_cells(NumberReader& in, TileMap& map, std::string& error) {
    const Field* fields[3] = {&kIndex, &kFlag0, &kFlag1};
    int64_t n = 0;
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y, ++n) {
                long long v[3];
                for (int i = 0; i < 3; ++i) {
                    Got got = in.next(fields[i]->lo, fields[i]->hi, v[i]);
                    if (got == Got::end)
                        return fail(error, "ends early, after " + std::to_string(n) + " of " +
                                               std::to_string(cell_count(map)) + " cells");
                    if (got != Got::number)
                        return fail(error, problem(got, *fields[i], v[i], cell_place(map, n)));
                }
                Tile& t = map.tiles[size_t(map.cell_index(k, x, y))];
                t.index = int16_t(v[0]);  // any negative index is kept: the view skips them
                t.flags[0] = v[1] != 0;
                t.flags[1] = v[2] != 0;
            }
    return true;  // anything after the last cell is ignored
}

constexpr size_t kReadBlock = 1 << 16;  // a big buffer keeps >> fast

// The file through its descriptor, for >>; remembers a read error.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd), block_(new char[kReadBlock]) {}
    ~FdBuf() override { ::close(fd_); }
    int error() const { return error_; }

protected:
    int_type underflow() override {
        ssize_t n;
        do n = ::read(fd_, block_.get(), kReadBlock);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            if (n < 0) error_ = errno;
            return traits_type::eof();
        }
        setg(block_.get(), block_.get(), block_.get() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    std::unique_ptr<char[]> block_;
    int error_ = 0;
};

}  // namespace

bool read_map(const std::string& path, TileMap& out, std::string& error) {
    if (path.empty()) return fail(error, "no file name given");
    const int fd = open_regular_file(path, error);
    if (fd < 0) return false;
    FdBuf file(fd);
    std::istream stream(&file);
    stream.imbue(std::locale::classic());

    NumberReader in(stream);
    TileMap fresh;
    if (!read_header(in, fresh, error) || !read_cells(in, fresh, error)) {
        if (file.error()) fail_errno(error, "cannot read", file.error());
        return false;
    }
    out = std::move(fresh);
    return true;
}

// ---- the editor's entry points ----

namespace {

// Keeps the message on one line whatever the name holds.
std::string quoted(const char* name) {
    std::string q = "\"";
    for (const char* p = name; *p; ++p) q += (unsigned char)*p < 0x20 ? '?' : *p;
    return q + "\"";
}

void report(const char* verb, const char* name, const std::string& reason) {
    std::fprintf(stderr, "tilemap: cannot %s %s: %s\n", verb, quoted(name).c_str(), reason.c_str());
}

}  // namespace

bool save_map(const char* name) {
    if (!name) name = "";
    std::string error;
    if (write_map(tile_map, name, error)) return true;
    report("save", name, error);
    return false;
}

bool load_map(const char* name, TileMap& out) {
    if (!name) name = "";
    std::string error;
    if (read_map(name, out, error)) return true;
    report("load", name, error);
    return false;
}

bool load_map(const char* name) { return load_map(name, tile_map); }
