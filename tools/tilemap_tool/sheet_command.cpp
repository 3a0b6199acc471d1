// tilemap-tool sheet: a datafile from an image, and an image from a datafile.
#include <cstring>
#include <optional>

#include <sys/stat.h>

#include "base/atomic_file.h"
#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "base/whole_file.h"
#include "formats/datafile/reader.h"
#include "formats/datafile/rules_object.h"
#include "formats/image/image_file.h"
#include "formats/image/png_file.h"
#include "formats/image/tile_art_import.h"
#include "formats/tiled/tsx_file.h"
#include "map/rule_text.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/command_files.h"
#include "tools/tilemap_tool/datafile_making.h"

namespace {

// Printed together with each usage error of this command.
constexpr const char* kUsage =
    "tilemap-tool sheet IMAGE -o data.dat [--transparent RRGGBB] [--exact] [--terrains FILE.tsx | "
    "--no-terrains] [--rules FILE.rules | --no-rules] | "
    "tilemap-tool sheet --extract data.dat -o sheet.png";

// The long-only options start at 1000, past any character code, so none can be taken for a short
// option such as 'o'.
enum { kOut = 'o', kTransparentOption = 1000, kExtract, kExact, kTerrains, kNoTerrains, kRules, kNoRules };

// Where the terrain sets or the rule layers of `sheet IMAGE` come from.
struct Source {
    std::string file;  // --terrains, --rules
    // With the file empty and none false, the file beside the image is read, but only if it
    // exists.
    bool none = false; // --no-terrains, --no-rules
};

// The tileset file beside an image, or beside the PNG that --extract writes; and the rules file.
std::string tsx_beside(const std::string& image) { return without_extension(image) + ".tsx"; }
// For example, "art/tiles.png" gives "art/tiles.tsx" above and "art/tiles.rules" here.
std::string rules_beside(const std::string& image) { return without_extension(image) + ".rules"; }

// Reads the whole file, capped at kMaxRulesObjectBytes, turns each fault into a one-line error,
// and parses the text only after a complete read.
bool read_rules_file(const std::string& path, RuleLayers& out, std::string& error) {
    std::string text;
    const WholeFile got = read_whole_file(path, kMaxRulesObjectBytes, text);
    switch (got.fault) {
    case WholeFileFault::none: break;
    case WholeFileFault::cannot_open: return fail(error, std::strerror(got.open_error));
    case WholeFileFault::not_regular: return fail(error, "not a regular file");
    case WholeFileFault::too_big:
        return fail(error, "more than " + std::to_string(kMaxRulesObjectBytes) + " bytes, too big for rules");
    }
    // Because of the short circuit, an incomplete read fails with "cannot be read" before any
    // parsing.
    return (got.complete || fail(error, "cannot be read")) && read_rule_layers_text(text, out, error);
}

// Uses lstat, so a link counts as present even when its target is missing.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Takes exactly six hex digits, in either case. "FF8000" gives {255, 128, 0}; "#FF8000" is seven
// characters long and is refused.
bool parse_colour(const char* text, Rgb8& out) {
    if (std::strlen(text) != 6) return false;
    unsigned v = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | unsigned(d);
    }
    out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return true;
}

// Settles which side files are read, registers every input and the output, and refuses clashes
// before anything is read. It then builds the sheet from the image and adds the terrains and rules
// to it. It checks clashes again once the tileset file has named its other-size files, and only
// then writes the datafile.
int make_datafile(const std::string& image_path, const std::string& out,
                  const std::optional<Rgb8>& transparent, bool exact, const Source& terrains,
                  const Source& rules) {
    const std::string tsx = terrains.file.empty() ? tsx_beside(image_path) : terrains.file;
    // A file named with --terrains is read even if it is missing, so that its absence is reported;
    // the file beside the image is read only if it exists.
    const bool reads_tsx = !terrains.none && (!terrains.file.empty() || exists(tsx));
    const std::string rules_file = rules.file.empty() ? rules_beside(image_path) : rules.file;
    // The rules file follows the same rule as the tileset file above.
    const bool reads_rules = !rules.none && (!rules.file.empty() || exists(rules_file));
    CommandFiles files;
    files.reads(image_path, the_input(image_path));
    if (reads_tsx) files.reads(tsx, "the tileset file " + quoted_name(tsx) + " of the terrains");
    if (reads_rules) files.reads(rules_file, "the rules file " + quoted_name(rules_file));
    files.writes(out, "the datafile " + quoted_name(out));
    if (int refused = files.refuse_clashes()) return refused;
    SourceImage image;
    std::string error;
    if (!read_image(image_path, kSheetWidth, kSheetHeight, image, error))
        return report(image_path, error);
    TileArt sheet;
    // The image is moved in, so it must not be used after this call.
    if (!tile_art_from_image(std::move(image), transparent, exact, image_path, sheet, error))
        return report(image_path, error);
    std::vector<std::string> other_sizes;
    // other_sizes collects the tileset files at other tile sizes that this file names; they are
    // known only after it has been read.
    if (reads_tsx && !read_tsx_terrains(tsx, sheet.terrains, error, &other_sizes))
        return report(tsx, error);
    if (reads_rules && !read_rules_file(rules_file, sheet.rules, error)) return report(rules_file, error);
    // These files are registered as inputs only now, so the second refusal below stops the
    // datafile from being written over any of them.
    for (const std::string& other : other_sizes)
        files.reads(other, "the tileset file " + quoted_name(other) + " of the terrains");
    if (int refused = files.refuse_clashes()) return refused;
    // The datafile is written only after every input has been read and every clash has been
    // checked.
    return write_checked_datafile(out, sheet, error) ? kExitOk : report(out, error);
}

// Writes the sheet PNG, the tileset file beside it, any other-size tileset files, and a rules file
// if the datafile holds rules. All of them are committed together as one AtomicFileSet.
int extract(const std::string& datafile, const std::string& out) {
    // The tileset and rules files are named after the output image, not after the datafile.
    const std::string tsx = tsx_beside(out), rules = rules_beside(out);
    CommandFiles files;
    files.reads(datafile, the_input(datafile));
    files.writes(out, "the sheet image " + quoted_name(out));
    files.writes(tsx, "the tileset file " + quoted_name(tsx));
    // The first check covers only the files known before the datafile is read; the other-size
    // tileset files are added and checked again below.
    if (int refused = files.refuse_clashes()) return refused;
    TileArt sheet;
    std::string error;
    if (!takes_files_beside(out, error))
        return report(out, "cannot take the tileset file beside it (" + error + ")");
    if (!read_tile_art_datafile(datafile, sheet, error)) return report(datafile, error);
    // The tileset file at the first set's tile size names those of the others.
    std::vector<std::pair<std::string, int>> tilesets;
    for (int size : other_tile_sizes(sheet.terrains)) {
        const std::string path = other_size_tsx(tsx, size);
        tilesets.push_back({path, size});
        files.writes(path, "the tileset file " + quoted_name(path));
    }
    // The main tileset file goes last in the list, after the tileset files of the other sizes.
    tilesets.push_back({tsx, tsx_tile_size(sheet.terrains)});
    if (!sheet.rules.empty()) files.writes(rules, "the rules file " + quoted_name(rules));
    if (int refused = files.refuse_clashes()) return refused;
    // The image, its rules and the tileset files that name it are one unit, the tileset files last.
    AtomicFileSet unit;
    // The image is the first member of the unit.
    if (!add_png_file(unit, out, tile_art_png(sheet), error)) return report(out, error);
    // A datafile without rules leaves a rules file there as it is.
    if (!sheet.rules.empty()) {
        const std::string text = rule_layers_text(sheet.rules);
        if (!unit.add(rules, [&](int fd) { return write_all(fd, text.data(), text.size()); }, error))
            return report(rules, error);
    }
    for (const auto& [path, size] : tilesets) {
        // Each tileset file names itself by its file stem and names the image by file name only,
        // so it refers to an image in its own folder.
        const std::string text = sheet_tsx_text(file_name_of(without_extension(path)), file_name_of(out), size,
                                                sheet.terrains);
        if (!unit.add(path, [&](int fd) { return write_all(fd, text.data(), text.size()); }, error))
            return report(path, error);
    }
    // failed() names the file whose commit went wrong, so the report points at it.
    if (!unit.commit(error)) return report(unit.failed(), error);
    return kExitOk;
}

}  // namespace

// The whole fixed-size sheet, with index 0 clear. The rows callback refers to `sheet`, so the
// sheet must outlive the returned value.
IndexedPng tile_art_png(const TileArt& sheet) {
    IndexedPng png;
    png.width = kSheetWidth;
    png.height = kSheetHeight;
    png.palette = &sheet.palette;
    png.index0_clear = true;
    png.rows = [&](int y, uint8_t* row) {
        std::memcpy(row, &sheet.pixels[size_t(y) * kSheetWidth], kSheetWidth);
    };
    return png;
}

// Parses the options, refuses any combination that does not fit the chosen mode, then runs either
// extract or make_datafile on the single operand.
int run_sheet(int argc, char** argv) {
    OptionParser parser{kUsage,
                        {{"output", required_argument, nullptr, kOut},
                         {"transparent", required_argument, nullptr, kTransparentOption},
                         {"extract", no_argument, nullptr, kExtract},
                         {"exact", no_argument, nullptr, kExact},
                         {"terrains", required_argument, nullptr, kTerrains},
                         {"no-terrains", no_argument, nullptr, kNoTerrains},
                         {"rules", required_argument, nullptr, kRules},
                         {"no-rules", no_argument, nullptr, kNoRules}}};
    Source terrains, rules;
    std::string out;
    std::optional<Rgb8> transparent;
    bool extracting = false, exact = false;
    std::vector<std::string> operands;
    // Returning false stops the parse. Each option just stores its value, so when an option is
    // given twice, the last one wins.
    const bool parsed = parser.parse(argc, argv, operands, [&](int code, const char* arg) {
        if (code == kOut) out = arg;
        if (code == kExtract) extracting = true;
        if (code == kTerrains) terrains.file = arg;
        if (code == kNoTerrains) terrains.none = true;
        if (code == kRules) rules.file = arg;
        if (code == kNoRules) rules.none = true;
        if (code == kExact) exact = true;
        if (code == kTransparentOption) {
            Rgb8 c;
            if (!parse_colour(arg, c)) {
                // The message is printed here, because returning false only makes run_sheet return
                // kExitUsage.
                usage_error(std::string("--transparent takes RRGGBB in hex, not \"") + arg + "\"",
                            kUsage);
                return false;
            }
            transparent = c;
        }
        return true;
    });
    if (!parsed) return kExitUsage;
    // Both modes take exactly one operand: the image, or with --extract the datafile.
    if (operands.size() != 1)
        return usage_error(extracting ? "give one datafile" : "give one image", kUsage);
    if (out.empty()) return usage_error("give the output file with -o", kUsage);
    // Options that only apply to making a datafile are refused with --extract, rather than being
    // ignored.
    if (extracting && transparent) return usage_error("--transparent is for making a datafile", kUsage);
    if (extracting && exact) return usage_error("--exact is for making a datafile", kUsage);
    if (extracting && (terrains.none || !terrains.file.empty()))
        return usage_error("--terrains and --no-terrains are for making a datafile", kUsage);
    if (terrains.none && !terrains.file.empty())
        return usage_error("give --terrains or --no-terrains, not both", kUsage);
    if (extracting && (rules.none || !rules.file.empty()))
        return usage_error("--rules and --no-rules are for making a datafile", kUsage);
    // Naming a file and also saying there is none is refused, for the rules as for the terrains.
    if (rules.none && !rules.file.empty()) return usage_error("give --rules or --no-rules, not both", kUsage);
    return extracting ? extract(operands[0], out)
                      : make_datafile(operands[0], out, transparent, exact, terrains, rules);
}
