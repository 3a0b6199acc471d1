/*
 * Loads a tileset kept in a file of its own. read_tileset_file picks the XML or the JSON parser by
 * the source's extension and resolves the path against the map's directory. It reads the whole
 * file through read_whole_file and passes the text to tileset_from_tsx or tileset_from_tsj. Each
 * refusal comes back as one reason that starts with the quoted source name.
 */
#include "formats/tileset_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "formats/refusal.h"
#include "formats/tiled_json_file.h"
#include "formats/tmx_file.h"

namespace {

// 64 << 20 is 64 MiB, checked against stat's size before any buffer is sized.
constexpr off_t kLargest = 64 << 20;  // far beyond any real tileset

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A regular file only: a directory or a pipe would not read, or would block.
bool read_whole_file(const std::string& path, std::string& text, std::string& reason) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail(reason, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(reason, "not a regular file");
    if (st.st_size > kLargest) return fail(reason, "too big for a tileset");
    std::ifstream in(path, std::ios::binary);
    // The buffer takes the size stat gave, so a file that shrinks after the stat fails the read
    // rather than giving short text.
    text.resize(size_t(st.st_size));
    if (!in.read(text.data(), st.st_size)) return fail(reason, "cannot be read");
    return true;
}

}  // namespace

bool read_tileset_file(const std::string& base_dir, const std::string& source,
                       TiledTileset& tileset, std::string& error) {
    const std::string name = "tileset file " + in_quotes(source);
    const bool tsx = ends_with(source, ".tsx");
    if (!tsx && !ends_with(source, ".json") && !ends_with(source, ".tsj"))
        return fail(error, name + " is neither .tsx nor .json nor .tsj");
    // An absolute source, or an empty base_dir, is used as given; otherwise base_dir "maps" and
    // source "a.tsx" give "maps/a.tsx". The extension check above ensures source is not empty
    // here.
    const std::string path =
        source.front() == '/' || base_dir.empty() ? source : base_dir + "/" + source;
    std::string text, reason;
    if (!read_whole_file(path, text, reason)) return fail(error, name + ": " + reason);
    // The parsers may overwrite firstgid, so it is saved and put back whether or not parsing
    // succeeded.
    const int64_t firstgid = tileset.firstgid;
    const bool ok =
        tsx ? tileset_from_tsx(text, tileset, reason) : tileset_from_tsj(text, tileset, reason);
    tileset.firstgid = firstgid;
    return ok || fail(error, name + ": " + reason);
}
