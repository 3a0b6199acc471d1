// tilemap-tool export: a map as Tiled's TMX or JSON, with its tileset images, or as a PNG.
#include <climits>
#include <cstring>

#include "base/atomic_file.h"
#include "base/atomic_file_set.h"
#include "base/one_line.h"
#include "base/path_name.h"
#include "formats/datafile/reader.h"
#include "formats/image/map_picture.h"
#include "formats/image/png_file.h"
#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tools/tilemap_tool/command.h"

namespace {

constexpr const char* kUsage =
    "tilemap-tool export MAP -o OUT [--data data.dat] [--format tmx|json|png] "
    "[--encoding csv|base64|base64-zlib|base64-gzip] [--layer K]";

enum class Format { tmx, json, png };

constexpr const char* kSheetSuffix = "-sheet.png";
constexpr const char* kFlagsSuffix = "-flags.png";

enum { kOut = 'o', kData = 1000, kFormat, kEncoding, kLayer };

struct ExportOptions {
    std::string map, out, data = "data.dat";
    std::string format;  // from the extension when empty
    LayerEncoding encoding = LayerEncoding::csv;
    bool encoding_given = false;
    int layer = kAllLayers;
};

bool format_named(const std::string& name, Format& f) {
    if (name == "tmx" || name == ".tmx") return f = Format::tmx, true;
    if (name == "json" || name == ".json" || name == ".tmj") return f = Format::json, true;
    if (name == "png" || name == ".png") return f = Format::png, true;
    return false;
}

bool encoding_named(const std::string& name, LayerEncoding& e) {
    if (name == "csv") return e = LayerEncoding::csv, true;
    if (name == "base64") return e = LayerEncoding::base64, true;
    if (name == "base64-zlib") return e = LayerEncoding::base64_zlib, true;
    if (name == "base64-gzip") return e = LayerEncoding::base64_gzip, true;
    return false;
}

int write_picture(const TileMap& map, const TileArt& sheet, const ExportOptions& o) {
    std::string error;
    if (o.layer != kAllLayers && (o.layer < 0 || o.layer >= map.layers))
        return report(o.map, "has no layer " + std::to_string(o.layer) + " (it has " +
                                 std::to_string(map.layers) + ")");
    if (!picture_fits(map, error)) return report(o.out, error);
    IndexedPng png;
    png.width = map.width * map.tile_size;
    png.height = map.height * map.tile_size;
    png.palette = &sheet.palette;
    png.rows = [&](int y, uint8_t* row) { picture_row(map, sheet, o.layer, y, row); };
    return write_png_file(o.out, png, error) ? kExitOk : report(o.out, error);
}

// The flag tile: an outlined square in the ink colour, clear inside.
IndexedPng flag_png(const TileArt& sheet, int ts) {
    IndexedPng png;
    png.width = png.height = ts;
    png.palette = &sheet.palette;
    png.index0_clear = true;
    png.rows = [ts](int y, uint8_t* row) {  // by value: the rows are drawn after this returns
        for (int x = 0; x < ts; ++x)
            row[x] = x == 0 || y == 0 || x == ts - 1 || y == ts - 1 ? 255 : 0;
    };
    return png;
}

// The tileset images go beside the map, named after it.
std::string sibling(const ExportOptions& o, const char* suffix) {
    return without_extension(o.out) + suffix;
}

// Judged on the names alone, before anything is read.
int refuse_document_output(const ExportOptions& o) {
    std::string error;
    if (!takes_files_beside(o.out, error))
        return report(o.out, "cannot take the tileset images beside it (" + error + ")");
    const std::string sheet = file_name_of(sibling(o, kSheetSuffix));
    if (sheet.size() > NAME_MAX)
        return report(o.out, "the name is too long for its tileset image " + quoted_name(sheet) +
                                 " (" + std::to_string(sheet.size()) + " bytes, at most " +
                                 std::to_string(NAME_MAX) + ")");
    for (const char* suffix : {kSheetSuffix, kFlagsSuffix})
        if (int refused = refuse_input_as_output({o.map, o.data}, sibling(o, suffix)))
            return refused;
    return kExitOk;
}

// The map and its images as one unit: the old ones stay, all of them, unless every new one is
// complete; the map goes in place last.
int write_document(const TileMap& map, const TileArt& sheet, Format format,
                   const ExportOptions& o) {
    const std::string sheet_path = sibling(o, kSheetSuffix), flag_path = sibling(o, kFlagsSuffix);
    const bool flags = has_flags(map);
    TiledExportOptions options;
    options.sheet_image = file_name_of(sheet_path);
    options.flag_image = file_name_of(flag_path);
    options.encoding = o.encoding;
    options.terrains = &sheet.terrains;
    std::string error;
    AtomicFileSet unit;
    if (!add_png_file(unit, sheet_path, tile_art_png(sheet), error)) return report(sheet_path, error);
    if (flags && !add_png_file(unit, flag_path, flag_png(sheet, map.tile_size), error))
        return report(flag_path, error);
    int64_t unmapped = 0;
    const std::string text = write_tiled(map, format == Format::tmx ? TiledFormat::tmx
                                                                      : TiledFormat::json,
                                         options, unmapped);
    if (unmapped > 0)
        warn(std::to_string(unmapped) + " cells of " + o.map +
             " hold indices with no tile on the sheet at tile size " +
             std::to_string(map.tile_size) + "; they are written as empty");
    if (!unit.add(o.out, [&](int fd) { return write_all(fd, text.data(), text.size()); }, error) ||
        !unit.commit(error))
        return report(o.out, error);
    return kExitOk;
}

}  // namespace

int run_export(int argc, char** argv) {
    OptionParser parser{kUsage,
                        {{"output", required_argument, nullptr, kOut},
                         {"data", required_argument, nullptr, kData},
                         {"format", required_argument, nullptr, kFormat},
                         {"encoding", required_argument, nullptr, kEncoding},
                         {"layer", required_argument, nullptr, kLayer}}};
    ExportOptions o;
    std::vector<std::string> operands;
    const bool parsed = parser.parse(argc, argv, operands, [&](int code, const char* arg) {
        switch (code) {
        case kOut: o.out = arg; break;
        case kData: o.data = arg; break;
        case kFormat: o.format = arg; break;
        case kEncoding:
            if (!encoding_named(arg, o.encoding)) {
                usage_error(std::string("unknown encoding \"") + arg + "\"", kUsage);
                return false;
            }
            o.encoding_given = true;
            break;
        case kLayer: {
            char* end = nullptr;
            errno = 0;
            const long k = std::strtol(arg, &end, 10);
            if (!*arg || *end || errno || k < 0 || k > INT16_MAX) {
                usage_error(std::string("--layer takes a layer number, not \"") + arg + "\"",
                            kUsage);
                return false;
            }
            o.layer = int(k);
            break;
        }
        }
        return true;
    });
    if (!parsed) return kExitUsage;
    if (operands.size() != 1) return usage_error("give one map file", kUsage);
    o.map = operands[0];
    if (o.out.empty()) return usage_error("give the output file with -o", kUsage);
    Format format;
    if (!format_named(o.format.empty() ? extension_of(o.out) : o.format, format))
        return usage_error(o.format.empty() ? "cannot tell the format from \"" + o.out +
                                                  "\": give --format tmx, json or png"
                                            : "unknown format \"" + o.format + "\"",
                           kUsage);
    if (format == Format::png && o.encoding_given)
        return usage_error("--encoding is for TMX and JSON", kUsage);
    if (format != Format::png && o.layer != kAllLayers)
        return usage_error("--layer is for PNG", kUsage);

    if (int refused = refuse_input_as_output({o.map, o.data}, o.out)) return refused;
    if (format != Format::png)
        if (int refused = refuse_document_output(o)) return refused;
    TileMap map;
    std::string error;
    if (!read_map(o.map, map, error)) return report(o.map, error);
    TileArt sheet;
    if (!read_tile_art_datafile(o.data, sheet, error)) return report(o.data, error);
    return format == Format::png ? write_picture(map, sheet, o) : write_document(map, sheet, format, o);
}
