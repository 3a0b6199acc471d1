// tilemap-tool import: a map that Tiled wrote, in the editor's own map format.
#include <cstring>

#include "base/path_name.h"
#include "base/whole_file.h"
#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tools/tilemap_tool/command.h"

namespace {

constexpr const char* kUsage = "tilemap-tool import IN.tmx|IN.json -o MAP";
constexpr long long kMaxDocument = 1LL << 30;  // far beyond the largest map that fits

enum { kOut = 'o' };

// A file that shrinks while it is read is taken as far as it goes.
bool read_text(const std::string& path, std::string& text, std::string& error) {
    const WholeFile got = read_whole_file(path, kMaxDocument, text);
    switch (got.fault) {
    case WholeFileFault::none: return true;
    case WholeFileFault::cannot_open:
        error = std::string("cannot open (") + std::strerror(got.open_error) + ")";
        return false;
    case WholeFileFault::not_regular: error = "cannot open (it is not a regular file)"; return false;
    case WholeFileFault::too_big:
        error = "is " + std::to_string(got.size) + " bytes, more than any map that fits";
        return false;
    }
    return false;
}

bool format_of(const std::string& path, const std::string& text, TiledFormat& format) {
    const std::string ext = extension_of(path);
    if (ext == ".tmx") return format = TiledFormat::tmx, true;
    if (ext == ".json" || ext == ".tmj") return format = TiledFormat::json, true;
    const size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first == std::string::npos) return false;
    if (text[first] == '<') return format = TiledFormat::tmx, true;
    if (text[first] == '{') return format = TiledFormat::json, true;
    return false;
}

}  // namespace

int run_import(int argc, char** argv) {
    OptionParser parser{kUsage, {{"output", required_argument, nullptr, kOut}}};
    std::string out;
    std::vector<std::string> operands;
    if (!parser.parse(argc, argv, operands, [&](int, const char* arg) { return out = arg, true; }))
        return kExitUsage;
    if (operands.size() != 1) return usage_error("give one TMX or JSON map", kUsage);
    if (out.empty()) return usage_error("give the output map file with -o", kUsage);
    const std::string& in = operands[0];

    if (int refused = refuse_input_as_output({in}, out)) return refused;
    std::string text, error;
    if (!read_text(in, text, error)) return report(in, error);
    TiledFormat format;
    if (!format_of(in, text, format)) return report(in, "is neither a TMX nor a JSON map");
    TileMap map;
    if (!read_tiled(text, format, folder_of(in), map, error)) return report(in, error);
    if (!write_map(map, out, error)) return report(out, error);
    return kExitOk;
}
