/*
 * Runs the one-map and folder exports. CommandFiles judges the outputs for clashes before anything
 * is read; then the maps and datafile are read, map_outputs builds each map's file list, and
 * write_outputs commits it. In a folder, maps of one tile size share the sheet and flags images,
 * which are written with the first map that needs them.
 */
#include "tools/tilemap_tool/export_runs.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <map>
#include <set>

#include "base/atomic_file_set.h"
#include "base/one_line.h"
#include "base/path_name.h"
#include "base/refusal.h"
#include "formats/datafile/reader.h"
#include "map/map_file.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/command_files.h"

namespace {

int report_failure(const ExportFailure& f) { return report(f.file, f.reason); }

const char* extension_for(ExportFormat f) {
    return f == ExportFormat::tmx ? ".tmx" : f == ExportFormat::json ? ".json" : ".png";
}

// The shared tileset images of a folder: the first tile size gets the plain names.
TilesetImages folder_images(const std::string& folder, int tile_size, int first_tile_size) {
    // With a first tile size of 16, a map of size 32 gets sheet-32.png and flags-32.png, while
    // maps of size 16 get sheet.png and flags.png. The values image is left empty for the caller
    // to fill.
    const std::string suffix =
        tile_size == first_tile_size ? "" : "-" + std::to_string(tile_size);
    const std::string sheet = "sheet" + suffix + ".png", flags = "flags" + suffix + ".png";
    return {folder + sheet, sheet, folder + flags, flags, "", ""};
}

bool make_folder(const std::string& folder, std::string& error) {
    // A folder that already exists is not an error.
    if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
    return fail_errno(error, "cannot make the folder", errno);
}

// What every export reads: the maps and the datafile.
CommandFiles export_inputs(const std::vector<std::string>& maps, const ExportRun& run) {
    CommandFiles files;
    for (const std::string& m : maps) files.reads(m, the_input(m));
    // The datafile is recorded as read too, so no output may overwrite it.
    files.reads(run.data, the_input(run.data));
    return files;
}

void add_images(CommandFiles& files, const TilesetImages& images) {
    files.writes(images.sheet_path, "the tileset image " + quoted_name(images.sheet_path));
    files.writes(images.flags_path, "the flags image " + quoted_name(images.flags_path));
    if (!images.values_path.empty())
        files.writes(images.values_path, "the values image " + quoted_name(images.values_path));
}

std::string folder_output(const std::string& map, const ExportRun& run) {
    return run.out + file_name_of(without_extension(map)) + extension_for(run.settings.format);
}

}  // namespace

// Judged before anything is read: no output is an input or another output, and a document
// has a place for its tileset images beside it.
int refuse_outputs(const ExportRun& run) {
    CommandFiles files = export_inputs({run.map}, run);
    files.writes(run.out, "the export " + quoted_name(run.out));
    if (int refused = files.refuse_clashes()) return refused;
    // A PNG export writes no tileset images, so it needs no place beside the output.
    if (run.settings.format == ExportFormat::png) return kExitOk;
    std::string error;
    if (!takes_files_beside(run.out, error))
        return report(run.out, "cannot take the tileset images beside it (" + error + ")");
    const TilesetImages images = images_beside(run.out);
    // sheet_source is the image's bare file name, which must fit one directory entry.
    if (images.sheet_source.size() > NAME_MAX)
        return report(run.out, "the name is too long for its tileset image " +
                                   quoted_name(images.sheet_source) + " (" +
                                   std::to_string(images.sheet_source.size()) + " bytes, at most " +
                                   std::to_string(NAME_MAX) + ")");
    add_images(files, images);
    // Judged again once the image paths are known, so they cannot replace an input or the export
    // itself.
    return files.refuse_clashes();
}

int export_once(const ExportRun& run) {
    if (int refused = refuse_outputs(run)) return refused;
    TileMap map;
    TileArt sheet;
    std::string error;
    if (!read_map(run.map, map, error)) return report(run.map, error);
    if (!read_tile_art_datafile(run.data, sheet, error)) return report(run.data, error);
    std::vector<OutputFile> files;
    ExportFailure failure;
    // write_outputs runs only when map_outputs succeeded, and both fill the same `failure`.
    if (!map_outputs(map, sheet, run.map, run.out, run.settings, images_beside(run.out), files,
                     failure) ||
        !write_outputs(files, failure))
        return report_failure(failure);
    return kExitOk;
}

int export_into_folder(const std::vector<std::string>& maps, const ExportRun& run) {
    // Images at other tile sizes than the first map's are judged when their map is read.
    CommandFiles judged = export_inputs(maps, run);
    for (const std::string& name : maps) {
        const std::string out = folder_output(name, run);
        judged.writes(out, "the export " + quoted_name(out));
    }
    // Equal sizes give the plain names, so (0, 0) yields the first size's sheet.png and flags.png
    // before any map is read.
    if (run.settings.format != ExportFormat::png) add_images(judged, folder_images(run.out, 0, 0));
    if (int refused = judged.refuse_clashes()) return refused;
    // Each other tile size is judged once; later maps of that size reuse the stored status.
    std::map<int, int> sized;  // the status each other tile size's images were judged with
    TileArt sheet;
    std::string error;
    if (!read_tile_art_datafile(run.data, sheet, error)) return report(run.data, error);
    if (!make_folder(run.out, error)) return report(run.out, error);
    int status = kExitOk, first_tile_size = 0;
    std::set<std::string> images_written;
    for (const std::string& name : maps) {
        TileMap map;
        if (!read_map(name, map, error)) {
            status = report(name, error);
            continue;
        }
        // The first map that reads successfully fixes the size that gets the plain image names.
        if (!first_tile_size) first_tile_size = map.tile_size;
        TilesetImages images = folder_images(run.out, map.tile_size, first_tile_size);
        // The values' colours are the map's own: its image is too.
        images.values_source = file_name_of(without_extension(folder_output(name, run))) + "-values.png";
        images.values_path = run.out + images.values_source;
        if (map.tile_size != first_tile_size && run.settings.format != ExportFormat::png) {
            auto [judgement, first] = sized.try_emplace(map.tile_size, kExitOk);
            if (first) {
                // The judgement runs on a copy, so images refused for one size never join `judged`
                // and cannot make later sizes clash.
                CommandFiles with_these = judged;
                add_images(with_these, images);
                judgement->second = with_these.refuse_clashes();
                if (judgement->second == kExitOk) judged = std::move(with_these);
            }
            if (judgement->second != kExitOk) {
                status = judgement->second;
                continue;
            }
        }
        std::vector<OutputFile> files;
        ExportFailure failure;
        if (!map_outputs(map, sheet, name, folder_output(name, run), run.settings, images, files,
                         failure)) {
            status = report_failure(failure);
            continue;
        }
        // The shared images go out with the first map that needs each.
        std::vector<OutputFile> unit;
        for (OutputFile& f : files)
            if (!images_written.count(f.path)) unit.push_back(std::move(f));
        if (!write_outputs(unit, failure)) {
            // The map is named because the failing file may be a shared image.
            status = report(name, "not exported: " + failure.file + ": " + failure.reason);
            continue;
        }
        // Paths are marked only after a commit. If a unit fails, the next map of that size writes
        // the images again.
        for (const OutputFile& f : unit) images_written.insert(f.path);
    }
    // The status of the last failure wins. It is 0 only when every map was exported.
    return status;
}
