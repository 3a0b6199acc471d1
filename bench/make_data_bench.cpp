// Importing a 1000x1000x4 map over three tilesets with --make-data (the new sheet laid, its
// colours quantised, the datafile made), against importing the same map over the one sheet
// tileset as without it.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "bench/ratio_table.h"
#include "formats/datafile/writer.h"
#include "formats/image/colour_quantiser.h"
#include "formats/image/tile_art_import.h"
#include "formats/project/project_map.h"
#include "formats/project/sheet_canvas.h"
#include "formats/tiled/tiled_file.h"

namespace {

constexpr int kSide = 1000, kLayers = 4, kTs = 16, kSets = 3, kSetSide = 128;
// 8x8 tiles of 16 pixels on a 128-pixel tileset gives 64 tiles per set, as the tileset XML's
// tilecount and columns state, so the three sets hold gids 1 to 192.
constexpr int kPerSet = (kSetSide / kTs) * (kSetSide / kTs);
// The top bit of a gid, which Tiled reads as a horizontal flip; the tile number stays in the lower
// bits.
constexpr uint32_t kFlipH = 0x80000000u;

// A tileset image of smooth colours, many more than a sheet holds.
void write_tileset(const std::string& path, int set) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSetSide;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px;
    for (int y = 0; y < kSetSide; ++y)
        for (int x = 0; x < kSetSide; ++x)
            px.insert(px.end(), {uint8_t(x * 2), uint8_t(y * 2), uint8_t(set * 80 + (x ^ y) % 64), 255});
    png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr);
}

std::string csv(const std::vector<uint32_t>& gids) {
    std::ostringstream s;
    // Values are comma-separated, with a line break also before each row of kSide values: index
    // 1000 is preceded by a comma and a newline, index 999 by a comma alone.
    for (size_t i = 0; i < gids.size(); ++i) s << (i ? (i % kSide ? "," : ",\n") : "") << gids[i];
    return s.str();
}

std::string tmx(const std::string& tilesets, const std::vector<std::vector<uint32_t>>& layers) {
    // The width, height and tile size are written here as text and must be kept in step with kSide
    // and kTs.
    std::string s = "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"1000\" "
                    "height=\"1000\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n" + tilesets;
    for (size_t i = 0; i < layers.size(); ++i)
        s += "<layer id=\"" + std::to_string(i + 1) + "\" name=\"l" + std::to_string(i) +
             "\" width=\"1000\" height=\"1000\"><data encoding=\"csv\">\n" + csv(layers[i]) + "\n</data></layer>\n";
    return s + "</map>\n";
}

// The same cells twice: over three 8x8-tile tilesets, some used flipped, and over one sheet
// tileset holding those tiles and flipped copies.
struct Maps {
    std::string three, sheet;
};

const Maps& maps() {
    // Built once, on the first call; main calls it before the run, so writing the PNGs and
    // building the XML stay out of the timings.
    static const Maps m = [] {
        std::string sets;
        for (int s = 0; s < kSets; ++s) {
            write_tileset("bench-set" + std::to_string(s) + ".png", s);
            sets += "<tileset firstgid=\"" + std::to_string(1 + s * kPerSet) + "\" name=\"s" +
                    std::to_string(s) + "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"64\" columns=\"8\">"
                    "<image source=\"bench-set" + std::to_string(s) + ".png\" width=\"128\" height=\"128\"/></tileset>\n";
        }
        std::mt19937 rng(20);
        std::vector<std::vector<uint32_t>> three(kLayers), sheet(kLayers);
        for (int l = 0; l < kLayers; ++l)
            for (int c = 0; c < kSide * kSide; ++c) {
                const uint32_t r = rng();
                // tile runs over 0..191; r%9==0 leaves the cell empty (gid 0), and only first-set
                // tiles 0..63 are flipped, and only when r's top bit is set.
                const uint32_t tile = r % (kSets * kPerSet);
                const bool empty = r % 9 == 0, flipped = (r >> 31) && tile < kPerSet;
                three[l].push_back(empty ? 0 : (tile + 1) | (flipped ? kFlipH : 0));
                // The sheet keeps the 192 tiles in order with their flipped copies after them:
                // tile 5 flipped is gid 6|kFlipH over the three sets and 5+192+1 = 198 on the
                // sheet.
                sheet[l].push_back(empty ? 0 : tile + (flipped ? kSets * kPerSet : 0) + 1);
            }
        return Maps{tmx(sets, three),
                    tmx("<tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"480\" "
                        "columns=\"30\"><image source=\"sheet.png\" width=\"480\" height=\"256\"/></tileset>\n",
                        sheet)};
    }();
    return m;
}

void BM_ImportOverTheSheet(benchmark::State& st) {
    for (auto _ : st) {
        TileMap map;
        std::string error;
        if (!read_tiled(maps().sheet, TiledFormat::tmx, ".", map, error)) st.SkipWithError(error.c_str());
    }
}

void BM_ImportMakeData(benchmark::State& st) {
    for (auto _ : st) {
        SheetPlan plan;
        TileMap map;
        std::string error;
        SourceImage canvas;
        ColourCount count;
        TileArt art;
        // Each step runs only if the one before succeeded, and a failing step leaves its message
        // in error: parse the document, lay the sheet canvas at tile size 16, fit its colours,
        // then import its tile art.
        const bool ok =
            read_tiled_document(maps().three, TiledFormat::tmx, ".",
                                [&](const TiledDocument& doc, std::string& e) {
                                    return map_from_project(doc, ".", plan, map, e);
                                },
                                error) &&
            sheet_canvas(plan, kTs, canvas, error) &&
            fit_sheet_colours(canvas, std::nullopt, count, error) &&
            import_tile_art(canvas, std::nullopt, art, error);
        if (!ok) st.SkipWithError(error.c_str());
        // Making the datafile's bytes is inside the timed loop too; DoNotOptimize keeps its result
        // in use.
        benchmark::DoNotOptimize(datafile_bytes(art));
    }
}

}  // namespace

BENCHMARK(BM_ImportOverTheSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMakeData)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    maps();  // made before either is timed
    // Goal: the make-data import stays within twice the plain import.
    const int status = run_with_ratios(argc, argv, {{"BM_ImportMakeData", "BM_ImportOverTheSheet", 2.0}});
    for (int s = 0; s < kSets; ++s) std::remove(("bench-set" + std::to_string(s) + ".png").c_str());
    return status;
}
