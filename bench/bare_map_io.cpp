#include "bench/bare_map_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <memory>
#include <vector>

namespace {

constexpr size_t kChunk = 1 << 16;

struct Numbers {
    const char *p, *end;
    long next() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        long v = 0;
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
    for (ssize_t got; size < size_t(st.st_size) && (got = read(fd, text.get() + size, size_t(st.st_size) - size)) > 0;)
        size += size_t(got);
    close(fd);
    Numbers in{text.get(), text.get() + size};
    const long width = in.next(), height = in.next(), layers = in.next(), tile_size = in.next();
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
    std::vector<char> chunk(kChunk + 64);
    char* p = chunk.data();
    bool ok = true;
    auto number = [&](long v, char after) {
        p = std::to_chars(p, p + 24, v).ptr;
        *p++ = after;
        if (size_t(p - chunk.data()) >= kChunk) {
            ok = ok && write(fd, chunk.data(), size_t(p - chunk.data())) == p - chunk.data();
            p = chunk.data();
        }
    };
    number(map.width, '\n');
    number(map.height, '\n');
    number(map.layers, '\n');
    number(map.tile_size, '\n');
    for (int k = 0; k < map.layers; ++k)
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y) {
                const Tile& t = map.tiles[size_t(map.cell_index(k, x, y))];
                number(t.index, ' ');
                number(t.flags[0], ' ');
                number(t.flags[1], ' ');
            }
    ok = ok && write(fd, chunk.data(), size_t(p - chunk.data())) == p - chunk.data();
    return close(fd) == 0 && ok;
}
