#include "map/map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() {  // returns 0 or errno
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }
    void keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

// Returns 0 or errno.
int write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data += n;
        size -= size_t(n);
    }
    return 0;
}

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

// Saving through a link must update the file it points to, not replace the link.
std::string follow_link(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside the target, so that rename() can replace the target in
// one step. Created with 0666 so the umask gives the usual permissions.
int create_temp(const std::string& target, std::string& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the data is already in place; this only adds durability
    ::fsync(fd);
    ::close(fd);
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

bool fail_errno(std::string& error, const char* what, int err) {
    return fail(error, std::string(what) + " (" + errno_text(err) + ")");
}

// Checks done before anything is created on disk.
bool check_target(const TileMap& map, const std::string& target, struct stat& st,
                  bool& exists, std::string& error) {
    if (target.empty()) return fail(error, "no file name given");
    if (map.tiles.size() != size_t(cell_count(map)) || cell_count(map) < 1)
        return fail(error, "the map is inconsistent (" + std::to_string(map.tiles.size()) +
                               " cells stored, " + std::to_string(cell_count(map)) + " expected)");
    exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(error, "it is a directory");
    // rename() would replace a device or pipe instead of writing into it.
    if (exists && !S_ISREG(st.st_mode)) return fail(error, "it is not a regular file");
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return fail_errno(error, "the file is not writable", errno);
    return true;
}

}  // namespace

bool write_map(const TileMap& map, const std::string& path, std::string& error) {
    const std::string target = follow_link(path);
    struct stat st;
    bool exists = false;
    if (!check_target(map, target, st, exists, error)) return false;

    std::string temp_path;
    int fd = create_temp(target, temp_path);
    if (fd < 0) return fail_errno(error, "cannot create a temporary file beside it", errno);
    TempFile temp(fd, temp_path);
    if (exists) ::fchmod(fd, st.st_mode & 07777);  // keep the old permissions

    BlockWriter out(fd);
    write_body(map, out);
    if (int err = out.flush()) return fail_errno(error, "cannot write", err);
    if (::fsync(fd) != 0) return fail_errno(error, "cannot flush to disk", errno);
    if (int err = temp.close()) return fail_errno(error, "cannot close", err);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return fail_errno(error, "cannot replace the file", errno);
    temp.keep();
    sync_dir(dir_of(target));
    return true;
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

constexpr std::streamsize kReadBlock = 1 << 16;

// ifstream opens a directory without complaint and blocks on a pipe, so look first.
bool open_for_reading(const std::string& path, std::ifstream& file, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail_errno(error, "cannot open", errno);
    if (S_ISDIR(st.st_mode)) return fail(error, "cannot open (it is a directory)");
    // A pipe or terminal would block the editor waiting for input.
    if (!S_ISREG(st.st_mode)) return fail(error, "cannot open (it is not a regular file)");
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) return fail_errno(error, "cannot open", errno ? errno : EIO);
    return true;
}

}  // namespace

bool read_map(const std::string& path, TileMap& out, std::string& error) {
    std::unique_ptr<char[]> block(new char[kReadBlock]);  // a big buffer keeps >> fast
    std::ifstream file;
    file.rdbuf()->pubsetbuf(block.get(), kReadBlock);
    file.imbue(std::locale::classic());
    if (path.empty()) return fail(error, "no file name given");
    if (!open_for_reading(path, file, error)) return false;

    NumberReader in(file);
    TileMap fresh;
    if (!read_header(in, fresh, error) || !read_cells(in, fresh, error)) return false;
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
