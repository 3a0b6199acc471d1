// tilemap-tool import: a map that Tiled wrote, in the editor's own map format; with
// --make-data, maps of any tilesets over a new sheet made of their tiles.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "base/one_line.h"
#include "base/path_name.h"
#include "base/whole_file.h"
#include "formats/project/project_map.h"
#include "formats/project/project_terrains.h"
#include "formats/project/sheet_canvas.h"
#include "formats/tiled/map_from_tiled.h"
#include "formats/tiled/named_files.h"
#include "formats/tiled/tiled_file.h"
#include "formats/tiled/tileset_reader.h"
#include "map/map_file.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/command_files.h"
#include "tools/tilemap_tool/datafile_making.h"

namespace {

constexpr const char* kUsage =
    "tilemap-tool import IN.tmx|IN.json -o MAP | "
    "tilemap-tool import IN... -o MAP|FOLDER/ --make-data data.dat [--exact]";
// This cap bounds how much read_whole_file will take into memory.
constexpr long long kMaxDocument = 1LL << 30;  // far beyond the largest map that fits

enum { kOut = 'o', kMakeData = 1000, kExact };

struct ImportOptions {
    std::string out, make_data;
    bool exact = false;
    std::vector<std::string> inputs;
};

// A file that shrinks while it is read is taken as far as it goes.
bool read_text(const std::string& path, std::string& text, std::string& error) {
    // Each fault becomes one reason. The final return false covers a fault value the switch does
    // not list.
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

// The extension decides first. Otherwise the first character after any leading whitespace and the
// listed bytes does: '<' means TMX and '{' means JSON.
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

// The document of `in`, naming at most `most_tilesets` tilesets, handed to `use`.
int read_document(const std::string& in, size_t most_tilesets, const TiledDocumentUse& use) {
    std::string text, error;
    if (!read_text(in, text, error)) return report(in, error);
    TiledFormat format;
    if (!format_of(in, text, format)) return report(in, "is neither a TMX nor a JSON map");
    // Tileset files are looked up relative to the input's folder, and at most `most_tilesets` of
    // them.
    TilesetFiles files(folder_of(in), most_tilesets);
    if (!read_tiled_document(std::move(text), format, files, use, error)) return report(in, error);
    return kExitOk;
}

// The tilesets' files and images `in` names are read too, or named for the sheet: no output
// may replace them.
void add_named_files(CommandFiles& files, const TiledDocument& doc, const std::string& in) {
    for (const NamedFile& f : files_named(doc, folder_of(in)))
        files.reads(f.path, std::string("the ") + f.kind + " " + quoted_name(f.path) + " that " +
                                quoted_name(in) + " names");
}

// Judged twice: first the input against the output, then again after the document has named its
// tilesets and images, so the map cannot replace them.
int import_one(const std::string& in, const std::string& out) {
    CommandFiles files;
    files.reads(in, the_input(in));
    files.writes(out, "the map " + quoted_name(out));
    if (int refused = files.refuse_clashes()) return refused;
    TileMap map;
    const int read = read_document(in, kMaxTilesets, [&](const TiledDocument& doc, std::string& error) {
        add_named_files(files, doc, in);
        // The callback runs inside read_tiled_document while the document exists, so the named
        // files are recorded from it there.
        return map_from_tiled(doc, map, error);
    });
    if (read != kExitOk) return read;
    if (int refused = files.refuse_clashes()) return refused;
    std::string error;
    if (!write_map(map, out, error)) return report(out, error);
    return kExitOk;
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// counted(1, ...) gives "1 tile property", and counted(3, ...) gives "3 tile properties".
std::string counted(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void warn_dropped(const DroppedFacts& d) {
    std::string parts;
    // Zero counts are skipped and the rest joined with ", ", e.g. "2 tile properties, 1 tile
    // animation".
    auto add = [&](int64_t n, const char* one, const char* many) {
        if (n == 0) return;
        parts += (parts.empty() ? "" : ", ") + counted(n, one, many);
    };
    add(d.properties, "tile property", "tile properties");
    add(d.animations, "tile animation", "tile animations");
    add(d.collision_shapes, "tile's collision shapes", "tiles' collision shapes");
    if (!parts.empty()) warn("dropped what the editor has no place for: " + parts);
}

struct ProjectMap {
    std::string in, out;
    TileMap map;
};

// The maps' names: -o itself for one map, else each input's name in the folder -o names.
bool output_names(const ImportOptions& o, std::vector<ProjectMap>& maps, bool& into_folder,
                  std::string& error) {
    // run_import has already refused an empty -o, so back() has a character. Several inputs, a
    // trailing '/' or an existing folder all select the folder form.
    into_folder = o.inputs.size() > 1 || o.out.back() == '/' || is_folder(o.out);
    std::set<std::string> taken;
    for (const std::string& in : o.inputs) {
        ProjectMap m;
        m.in = in;
        // With -o maps, the input a/town.tmx becomes maps/town.map.
        m.out = into_folder ? o.out + (o.out.back() == '/' ? "" : "/") +
                                  file_name_of(without_extension(in)) + ".map"
                            : o.out;
        // Two inputs with the same base name in different folders, or one input given twice, would
        // write one map.
        if (!taken.insert(m.out).second) {
            error = "two maps would be written to \"" + m.out + "\"";
            return false;
        }
        maps.push_back(std::move(m));
    }
    return true;
}

int import_project(const ImportOptions& o) {
    std::vector<ProjectMap> maps;
    bool into_folder = false;
    std::string error;
    if (!output_names(o, maps, into_folder, error)) return usage_error(error, kUsage);
    CommandFiles files;
    for (const std::string& in : o.inputs) files.reads(in, the_input(in));
    for (const ProjectMap& m : maps) files.writes(m.out, "the map " + quoted_name(m.out));
    files.writes(o.make_data, "the datafile " + quoted_name(o.make_data));
    if (int refused = files.refuse_clashes()) return refused;
    SheetPlan plan;
    // One plan gathers every map's tilesets, because all of them share the single sheet.
    for (ProjectMap& m : maps) {
        const int read = read_document(m.in, kMaxProjectTilesets, [&](const TiledDocument& doc, std::string& e) {
            add_named_files(files, doc, m.in);
            return map_from_project(doc, folder_of(m.in), plan, m.map, e);
        });
        if (read != kExitOk) return read;
        // Every map is compared with the first; the first that differs stops the import.
        if (m.map.tile_size != maps[0].map.tile_size)
            return report(m.in, "has tile size " + std::to_string(m.map.tile_size) + ", " +
                                    maps[0].in + " " + std::to_string(maps[0].map.tile_size) +
                                    "; one sheet holds tiles of one size");
    }
    if (int refused = files.refuse_clashes()) return refused;
    const int tile_size = maps[0].map.tile_size;
    // Terrains are computed from the plan here but attached to the sheet only after the image
    // import, which fills `sheet` afresh.
    TerrainSets terrains = project_terrains(plan, tile_size);
    for (const TileSource& s : plan.sources())
        if (!s.wang_refusal.empty())
            warn("the wang sets of tileset " + quoted_name(s.name) + " are not taken: " + s.wang_refusal);
    SourceImage canvas;
    if (!sheet_canvas(plan, tile_size, canvas, error)) return report(o.make_data, error);
    TileArt sheet;
    if (!tile_art_from_image(std::move(canvas), std::nullopt, o.exact, "the sheet of " + o.make_data,
                             sheet, error))
        return report(o.make_data, "the maps' tiles: " + error);
    sheet.terrains = std::move(terrains);
    if (!terrain_sets_valid(sheet.terrains, error))
        return report(o.make_data, "the tilesets' terrains cannot be held: " + error);
    warn_dropped(plan.dropped());

    // The folder is made only after every map and the sheet have been computed.
    if (into_folder && !is_folder(o.out) && ::mkdir(o.out.c_str(), 0777) != 0)
        return report(o.out, std::string("cannot make the folder (") + std::strerror(errno) + ")");
    // One unit: never the new sheet under old maps, whose indices name other tiles on it.
    AtomicFileSet unit;
    // The datafile joins the unit first and the maps after it, and none of them is in place until
    // commit.
    if (!add_checked_datafile(unit, o.make_data, sheet, error)) return report(o.make_data, error);
    for (const ProjectMap& m : maps)
        if (!add_map(unit, m.map, m.out, error)) return report(m.out, error);
    if (!unit.commit(error)) return report(unit.failed(), error);
    return kExitOk;
}

}  // namespace

int run_import(int argc, char** argv) {
    OptionParser parser{kUsage,
                        {{"output", required_argument, nullptr, kOut},
                         {"make-data", required_argument, nullptr, kMakeData},
                         {"exact", no_argument, nullptr, kExact}}};
    ImportOptions o;
    bool make_data_given = false;
    // The callback refuses nothing, since every option's value is taken as it is.
    const bool parsed = parser.parse(argc, argv, o.inputs, [&](int code, const char* arg) {
        if (code == kOut) o.out = arg;
        if (code == kMakeData) o.make_data = arg, make_data_given = true;
        if (code == kExact) o.exact = true;
        return true;
    });
    if (!parsed) return kExitUsage;
    // Without --make-data, exactly one input is allowed, and --exact has nothing to act on.
    if (!make_data_given) {
        if (o.inputs.size() != 1) return usage_error("give one TMX or JSON map", kUsage);
        if (o.exact) return usage_error("--exact is for --make-data", kUsage);
    }
    if (o.inputs.empty()) return usage_error("give the TMX or JSON maps", kUsage);
    if (o.out.empty()) return usage_error("give the output map file with -o", kUsage);
    // An explicit --make-data "" counts as given but names no file.
    if (make_data_given && o.make_data.empty()) return usage_error("--make-data takes a file name", kUsage);
    return make_data_given ? import_project(o) : import_one(o.inputs[0], o.out);
}
