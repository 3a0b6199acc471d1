// tilemap-tool rules: the tiles of every integer grid and auto-layer of a map laid again by the
// datafile's rules, without the editor, and the map written with them: over itself, to another
// file, or many maps into a folder.
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "formats/datafile/reader.h"
#include "map/grid_layer_checks.h"
#include "map/layer_rules.h"
#include "map/map_file.h"
#include "map/opaque_tiles.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/command_files.h"

namespace {

constexpr const char* kUsage = "tilemap-tool rules MAP... --data data.dat [-o OUT | -o FOLDER/]";

enum { kOut = 'o', kData = 1000 };

// Every grid's and auto-layer's output laid anew, or false after one line for each that cannot
// be run (the map then half done, and not written).
bool lay_again(TileMap& map, const TileArt& art, const std::string& name) {
    const std::vector<bool> opaque = opaque_tiles(art, map.tile_size);
    bool all = true;
    for (size_t i = 0; i < map.stack.size(); ++i) {
        if (!is_rule_kind(map.stack[i].kind)) continue;
        std::string error;
        if (!laid_by_rules(map, i, art.rules, opaque, map.stack[i].output, error)) {
            report(name, error);
            all = false;
        }
    }
    return all;
}

bool make_folder(const std::string& folder, std::string& error) {
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
    return fail_errno(error, "cannot make the folder", errno);
}

}  // namespace

int run_rules(int argc, char** argv) {
    OptionParser parser{kUsage, {{"output", required_argument, nullptr, kOut}, {"data", required_argument, nullptr, kData}}};
    std::string out, data;
    std::vector<std::string> maps;
    const bool parsed = parser.parse(argc, argv, maps, [&](int code, const char* arg) {
        (code == kOut ? out : data) = arg;
        return true;
    });
    if (!parsed) return kExitUsage;
    const bool into_folder = !out.empty() && out.back() == '/';
    if (maps.empty()) return usage_error("give one map file or more", kUsage);
    if (data.empty()) return usage_error("give the datafile whose rules lay the tiles with --data", kUsage);
    if (!out.empty() && !into_folder && maps.size() > 1) return usage_error("give -o FOLDER/ for several maps", kUsage);
    std::vector<std::string> outputs;  // each map's; without -o the map itself
    std::set<std::string> names;
    for (const std::string& m : maps) {
        if (into_folder && !names.insert(file_name_of(m)).second)
            return usage_error("two maps named \"" + file_name_of(m) + "\" would write the same file", kUsage);
        outputs.push_back(out.empty() ? m : into_folder ? out + file_name_of(m) : out);
    }

    CommandFiles files;
    files.reads(data, the_input(data));
    if (!out.empty())
        for (const std::string& m : maps) files.reads(m, the_input(m));
    for (const std::string& o : outputs) files.writes(o, "the map " + quoted_name(o));
    if (int refused = files.refuse_clashes()) return refused;

    TileArt art;
    std::string error;
    if (!read_tile_art_datafile(data, art, error)) return report(data, error);
    if (into_folder && !make_folder(out, error)) return report(out, error);
    int status = kExitOk;
    for (size_t i = 0; i < maps.size(); ++i) {
        TileMap map;
        if (!read_map(maps[i], map, error)) {
            status = report(maps[i], error);
            continue;
        }
        if (!lay_again(map, art, maps[i])) {
            status = kExitFailed;
            continue;
        }
        if (!write_map(map, outputs[i], error)) status = report(outputs[i], error);
    }
    return status;
}
