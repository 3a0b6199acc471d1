// tilemap-tool export: maps as Tiled's TMX or JSON, with their tileset images, or as PNGs; one
// map, many into a folder, or one again on every save.
#include <cerrno>
#include <cstdlib>
#include <set>

#include "base/path_name.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/export_runs.h"

namespace {

// A trailing '/' on -o selects the folder form, which accepts several maps.
constexpr const char* kUsage =
    "tilemap-tool export MAP -o OUT | MAP... -o FOLDER/ [--data data.dat] "
    "[--format tmx|json|png] [--encoding csv|base64|base64-zlib|base64-gzip] [--layer K] "
    "[--transparent-empty] [--watch]";

// Long-only codes start at 1000, above any character, so OptionParser gives them no short letter.
// Only 'o' also works as -o.
enum { kOut = 'o', kData = 1000, kFormat, kEncoding, kLayer, kTransparentEmpty, kWatch };

// Option words and extensions are both accepted because the format may come from
// extension_of(run.out); ".tmj" also means JSON. Each branch assigns and yields true through a
// comma expression.
bool format_named(const std::string& name, ExportFormat& f) {
    if (name == "tmx" || name == ".tmx") return f = ExportFormat::tmx, true;
    if (name == "json" || name == ".json" || name == ".tmj") return f = ExportFormat::json, true;
    if (name == "png" || name == ".png") return f = ExportFormat::png, true;
    return false;
}

bool encoding_named(const std::string& name, LayerEncoding& e) {
    if (name == "csv") return e = LayerEncoding::csv, true;
    if (name == "base64") return e = LayerEncoding::base64, true;
    if (name == "base64-zlib") return e = LayerEncoding::base64_zlib, true;
    if (name == "base64-gzip") return e = LayerEncoding::base64_gzip, true;
    return false;
}

}  // namespace

// Gathers the options, checks how they combine, then hands the run to exactly one of the folder,
// watch or once exports.
int run_export(int argc, char** argv) {
    OptionParser parser{kUsage,
                        {{"output", required_argument, nullptr, kOut},
                         {"data", required_argument, nullptr, kData},
                         {"format", required_argument, nullptr, kFormat},
                         {"encoding", required_argument, nullptr, kEncoding},
                         {"layer", required_argument, nullptr, kLayer},
                         {"transparent-empty", no_argument, nullptr, kTransparentEmpty},
                         {"watch", no_argument, nullptr, kWatch}}};
    ExportRun run;
    // An empty name means the format comes from the output's extension.
    std::string format_name;  // from the extension when empty
    bool encoding_given = false, watch = false;
    std::vector<std::string> operands;
    const bool parsed = parser.parse(argc, argv, operands, [&](int code, const char* arg) {
        switch (code) {
        case kOut: run.out = arg; break;
        case kData: run.data = arg; break;
        case kFormat: format_name = arg; break;
        case kTransparentEmpty: run.settings.transparent_empty = true; break;
        case kWatch: watch = true; break;
        case kEncoding:
            if (!encoding_named(arg, run.settings.encoding)) {
                usage_error(std::string("unknown encoding \"") + arg + "\"", kUsage);
                return false;
            }
            encoding_given = true;
            break;
        case kLayer: {
            char* end = nullptr;
            // errno is cleared so a range error from strtol shows. Empty text, trailing
            // characters, negatives and values above INT16_MAX are refused: "7x" fails, and "12"
            // gives layer 12.
            errno = 0;
            const long k = std::strtol(arg, &end, 10);
            if (!*arg || *end || errno || k < 0 || k > INT16_MAX) {
                usage_error(std::string("--layer takes a layer number, not \"") + arg + "\"",
                            kUsage);
                return false;
            }
            run.settings.layer = int(k);
            break;
        }
        }
        return true;
    });
    if (!parsed) return kExitUsage;
    // A folder ends in '/': then every map goes into it, named after the map.
    const bool into_folder = !run.out.empty() && run.out.back() == '/';
    if (operands.empty() || (operands.size() > 1 && !into_folder))
        return usage_error(operands.empty() ? "give one map file"
                                            : "give -o FOLDER/ for several maps",
                           kUsage);
    if (run.out.empty()) return usage_error("give the output file with -o", kUsage);
    // A folder has no extension to read a format from.
    if (into_folder && format_name.empty())
        return usage_error("give --format tmx, json or png for a folder", kUsage);
    if (watch && into_folder) return usage_error("--watch takes one map and one output file", kUsage);
    ExportFormat& format = run.settings.format;
    if (!format_named(format_name.empty() ? extension_of(run.out) : format_name, format))
        return usage_error(format_name.empty() ? "cannot tell the format from \"" + run.out +
                                                     "\": give --format tmx, json or png"
                                               : "unknown format \"" + format_name + "\"",
                           kUsage);
    if (format == ExportFormat::png && encoding_given)
        return usage_error("--encoding is for TMX and JSON", kUsage);
    // A layer still equal to kAllLayers counts as not given.
    if (format != ExportFormat::png && run.settings.layer != kAllLayers)
        return usage_error("--layer is for PNG", kUsage);
    if (format != ExportFormat::png && run.settings.transparent_empty)
        return usage_error("--transparent-empty is for PNG", kUsage);
    if (into_folder) {
        // Names are compared after the folder and extension are dropped, so a/town.map and
        // b/town.map would both write FOLDER/town.
        std::set<std::string> names;
        for (const std::string& m : operands)
            if (!names.insert(file_name_of(without_extension(m))).second)
                return usage_error("two maps named \"" + file_name_of(without_extension(m)) +
                                       "\" would write the same file",
                                   kUsage);
        return export_into_folder(operands, run);
    }
    run.map = operands[0];
    // Only the single-file form reaches here, with exactly one operand.
    return watch ? export_on_every_save(run) : export_once(run);
}
