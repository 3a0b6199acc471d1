/*
 * Reads and writes a map as plain text: four header numbers (width, height, layers, tile size),
 * then each cell's tile index and two flags as 0 or 1. Cells go layer by layer with columns
 * outermost, in the same order both ways, so a written file reads back into the same cells.
 */
#include "bench/bare_map_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <memory>

namespace {

constexpr size_t kChunk = 1 << 16;

struct Numbers {
    const char *p, *end;
    long next() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        long v = 0;
        // When no number is found, from_chars leaves `v` at 0 and `p` where it was, so missing or
        // bad text reads as zeros.
        p = std::from_chars(p, end, v).ptr;
        return v;
    }
};

}  // namespace

bool bare_read_map(const std::string& path, TileMap& map) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) return close(fd), false;
    std::unique_ptr<char[]> text(new char[size_t(st.st_size)]);
    size_t size = 0;
    // Reading stops at the size fstat gave, or at the first read that returns nothing or fails.
    for (ssize_t got; size < size_t(st.st_size) && (got = read(fd, text.get() + size, size_t(st.st_size) - size)) > 0;)
        size += size_t(got);
    close(fd);
    Numbers in{text.get(), text.get() + size};
    const long width = in.next(), height = in.next(), layers = in.next(), tile_size = in.next();
    // A size that set_size refuses ends the read with false.
    if (!map.set_size(int(layers), int(width), int(height))) return false;
    map.tile_size = int16_t(tile_size);
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) {
                Tile& t = map.tiles[size_t(map.cell_index(k, x, y))];
                t.index = int16_t(in.next());
                t.flags[0] = in.next() != 0;
                t.flags[1] = in.next() != 0;
            }
    return true;
}

bool bare_write_map(const TileMap& map, const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // The 64 spare bytes past kChunk hold the cell written just before spill empties the chunk.
    std::unique_ptr<char[]> chunk(new char[kChunk + 64]);
    char* p = chunk.get();
    bool ok = true;
    auto spill = [&] {
        if (size_t(p - chunk.get()) < kChunk) return;
        // After one short or failed write, `ok` stays false and no more writes are tried.
        ok = ok && write(fd, chunk.get(), size_t(p - chunk.get())) == p - chunk.get();
        p = chunk.get();
    };
    for (const long v : {long(map.width), long(map.height), long(map.layers), long(map.tile_size)}) {
        p = std::to_chars(p, p + 24, v).ptr;
        *p++ = '\n';
    }
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) {
                const Tile& t = map.tiles[size_t(map.cell_index(k, x, y))];
                p = std::to_chars(p, p + 24, t.index).ptr;
                p[0] = ' ', p[1] = t.flags[0] ? '1' : '0', p[2] = ' ', p[3] = t.flags[1] ? '1' : '0', p[4] = ' ';
                p += 5;
                spill();
            }
    // Writes what is left after the last full chunk.
    ok = ok && write(fd, chunk.get(), size_t(p - chunk.get())) == p - chunk.get();
    return close(fd) == 0 && ok;
}
