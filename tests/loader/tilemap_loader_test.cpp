// The loader library against the editor's own reader and view: the same cells, the same
// refusals, the same pixels; and the objects and properties of a map.
#include "tilemap/tilemap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "base/interface_colours.h"
#include "base/sizes.h"
#include "map/map_file.h"
#include "platform/display.h"
#include "render/map_view.h"
#include "tests/support/object_maps.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_display.h"
#include "tilemap/tilemap_allegro.h"

namespace {

TileMap random_map(std::mt19937& rng, int layers, int width, int height, int tile_size) {
    TileMap map;
    EXPECT_TRUE(map.set_size(layers, width, height));
    map.tile_size = int16_t(tile_size);
    std::uniform_int_distribution<int> index(-1, 520), coin(0, 3);
    for (Tile& t : map.tiles) {
        t.index = int16_t(index(rng));
        t.flags[0] = coin(rng) == 0;
        t.flags[1] = coin(rng) == 1;
    }
    return map;
}

struct Loaded {
    tm_map* map;
    explicit Loaded(const std::string& path, char* err = nullptr, size_t errlen = 0)
        : map(tm_load(path.c_str(), err, errlen)) {}
    ~Loaded() { tm_free(map); }
};

class TilemapLoader : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(TilemapLoader, ReadsTheSameCellsAsTheEditor) {
    std::mt19937 rng(21);
    const struct {
        int layers, width, height, tile_size;
    } sizes[] = {{1, 1, 1, 16}, {2, 50, 50, 16}, {4, 7, 3, 6}, {3, 13, 40, 64}, {1, 300, 2, 24}};
    for (const auto& s : sizes) {
        const TileMap map = random_map(rng, s.layers, s.width, s.height, s.tile_size);
        std::string error;
        ASSERT_TRUE(write_map(map, dir / "m.map", error)) << error;
        TileMap editor;
        ASSERT_TRUE(read_map(dir / "m.map", editor, error)) << error;
        const Loaded game(dir / "m.map");
        ASSERT_NE(game.map, nullptr);
        const tm_map& m = *game.map;
        EXPECT_EQ(m.width, editor.width);
        EXPECT_EQ(m.height, editor.height);
        EXPECT_EQ(m.layers, editor.layers);
        EXPECT_EQ(m.tile_size, editor.tile_size);
        for (int k = 0; k < m.layers; ++k)
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    const Tile& want = editor.cell(k, x, y);
                    const tm_cell* got = tm_cell_at(game.map, k, x, y);
                    ASSERT_NE(got, nullptr);
                    ASSERT_EQ(got, &m.cells[(size_t(k) * m.height + y) * m.width + x]);
                    ASSERT_EQ(got->index, want.index) << k << " " << x << "," << y;
                    ASSERT_EQ(got->solid, want.flags[0]);
                    ASSERT_EQ(got->flag1, want.flags[1]);
                }
        const struct {
            int layer, x, y;
        } outside[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, m.height}, {m.layers, 0, 0}, {0, m.width, 0}};
        for (const auto& at : outside) EXPECT_EQ(tm_cell_at(game.map, at.layer, at.x, at.y), nullptr);
        EXPECT_EQ(m.object_group_count, 0);
        EXPECT_EQ(m.property_count, 0);
        EXPECT_EQ(tm_find_object(game.map, "spawn"), nullptr);
    }
}

TEST_F(TilemapLoader, RefusesWhatTheEditorRefusesWithItsReason) {
    mkdir((dir / "folder").c_str(), 0777);
    const std::string bad[] = {
        dir / "missing.map", dir / "folder", write("empty.map", ""), write("junk.map", "junk\n"),
        write("zero.map", "0\n5\n1\n16\n"), write("ts.map", "1\n1\n1\n5\n-1 0 0 "),
        write("huge.map", "100000\n100000\n4\n16\n"), write("short.map", "2\n1\n1\n16\n3 0 0 "),
        write("word.map", "1\n1\n1\n16\n3 a 0 "), write("v2.map", "1\n1\n1\n16\n3 0 0 \ntilemap-objects 2\nend\n"), ""};
    for (const std::string& path : bad) {
        TileMap editor;
        std::string reason;
        ASSERT_FALSE(read_map(path, editor, reason)) << path;
        char err[256];
        std::memset(err, 'x', sizeof err);
        const Loaded game(path, err, sizeof err);
        EXPECT_EQ(game.map, nullptr) << path;
        EXPECT_EQ(std::string(err), reason) << path;
        char small[8];
        EXPECT_EQ(Loaded(path, small, sizeof small).map, nullptr);
        EXPECT_EQ(std::string(small), reason.substr(0, 7)) << path;
        EXPECT_EQ(Loaded(path, nullptr, 0).map, nullptr);
    }
    EXPECT_EQ(tm_load(nullptr, nullptr, 0), nullptr);
    tm_free(nullptr);
    EXPECT_EQ(tm_cell_at(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tm_find_object(nullptr, "spawn"), nullptr);
}

// Written by the editor with objects and properties (an empty object layer is kept).
TEST_F(TilemapLoader, ObjectsAndPropertiesAsTheMapHoldsThem) {
    TileMap map;
    map.properties = {{"music", PropertyType::File, "cave.ogg"}, {"gravity", PropertyType::Float, "9.8"}};
    Layer things = object_layer("things");
    things.objects.push_back({1, "door", "exit", 32, 48, 16, 16, {{"to", PropertyType::String, "level2"}}});
    things.objects.push_back({2, "spawn", "", 40, 8, 0, 0, {}});
    Layer more = object_layer("more");
    more.objects.push_back({3, "spawn", "late", 1, 2, 3, 4,
                            {{"hp", PropertyType::Int, "3"}, {"on", PropertyType::Bool, "true"},
                             {"tint", PropertyType::Color, "#ff00ff00"}}});
    set_object_layers(map, {things, more, object_layer("empty")});
    std::string error;
    ASSERT_TRUE(write_map(map, dir / "o.map", error)) << error;
    TileMap editor;
    ASSERT_TRUE(read_map(dir / "o.map", editor, error)) << error;
    ASSERT_EQ(object_layers_of(editor).size(), 3u);
    const Loaded game(dir / "o.map");
    ASSERT_NE(game.map, nullptr);
    const tm_map& m = *game.map;
    ASSERT_EQ(m.property_count, 2);
    EXPECT_STREQ(m.properties[0].name, "music");
    EXPECT_EQ(m.properties[0].type, TM_FILE);
    EXPECT_STREQ(m.properties[1].value, "9.8");
    ASSERT_EQ(m.object_group_count, 3);
    const std::vector<Layer> groups = object_layers_of(map);
    for (int g = 0; g < 3; ++g) {
        const Layer& want = groups[size_t(g)];
        const tm_object_group& got = m.object_groups[g];
        EXPECT_STREQ(got.name, want.name.c_str());
        ASSERT_EQ(got.object_count, int(want.objects.size()));
        for (int i = 0; i < got.object_count; ++i) {
            const MapObject& w = want.objects[size_t(i)];
            const tm_object& o = got.objects[i];
            EXPECT_EQ(o.id, w.id);
            EXPECT_STREQ(o.name, w.name.c_str());
            EXPECT_STREQ(o.type, w.type.c_str());
            EXPECT_EQ(o.x, w.x);
            EXPECT_EQ(o.y, w.y);
            EXPECT_EQ(o.width, w.width);
            EXPECT_EQ(o.height, w.height);
            ASSERT_EQ(o.property_count, int(w.properties.size()));
            for (int p = 0; p < o.property_count; ++p) {
                EXPECT_STREQ(o.properties[p].name, w.properties[size_t(p)].name.c_str());
                EXPECT_EQ(int(o.properties[p].type), int(w.properties[size_t(p)].type));
                EXPECT_STREQ(o.properties[p].value, w.properties[size_t(p)].value.c_str());
            }
        }
    }
    EXPECT_EQ(tm_find_object(game.map, "spawn"), &m.object_groups[0].objects[1]);
    EXPECT_EQ(tm_find_object(game.map, "nobody"), nullptr);
}

// As a checkout with automatic line ends leaves it.
TEST_F(TilemapLoader, ObjectsOfAMapWithCrLfLineEnds) {
    TileMap map;
    map.properties = {{"music", PropertyType::File, "cave.ogg"}};
    set_object_layers(map, {object_layer("things", {{4, "spawn", "player", 40, 8, 0, 0, {{"hp", PropertyType::Int, "3"}}}})});
    std::string error;
    ASSERT_TRUE(write_map(map, dir / "lf.map", error)) << error;
    std::string crlf;
    for (char c : read_file(dir / "lf.map")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Loaded game(write("crlf.map", crlf));
    ASSERT_NE(game.map, nullptr);
    ASSERT_EQ(game.map->property_count, 1);
    EXPECT_STREQ(game.map->properties[0].value, "cave.ogg");
    const tm_object* spawn = tm_find_object(game.map, "spawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->id, 4);
    EXPECT_STREQ(spawn->type, "player");
    EXPECT_EQ(spawn->x, 40);
    ASSERT_EQ(spawn->property_count, 1);
    EXPECT_STREQ(spawn->properties[0].value, "3");
}

class TilemapLoaderView : public DisplayTest {};

// The library's drawing against the editor's view, over random maps and scrolls.
TEST_F(TilemapLoaderView, DrawsAsTheEditorsView) {
    std::mt19937 rng(7);
    ScratchDir dir;
    BITMAP* ours = create_bitmap_ex(8, kScreenW, kScreenH);
    BITMAP* theirs = create_bitmap_ex(8, kScreenW, kScreenH);
    for (int tile_size : {6, 16, 24, 64}) {
        const TileMap map = random_map(rng, 3, 41, 33, tile_size);
        std::string error;
        ASSERT_TRUE(write_map(map, dir / "m.map", error)) << error;
        const Loaded game(dir / "m.map");
        ASSERT_NE(game.map, nullptr);
        std::uniform_int_distribution<int> scroll(-40, 41 * tile_size);
        for (int round = 0; round < 8; ++round) {
            const int sx = scroll(rng), sy = scroll(rng);
            clear_to_color(ours, kBackground);
            clear_to_color(theirs, kBackground);
            tm_draw(ours, game.map, tile_sheet(), sx, sy);
            draw_layers(theirs, map, tile_sheet(), sx, sy);
            for (int y = 0; y < kScreenH; ++y)
                for (int x = 0; x < kScreenW; ++x)
                    ASSERT_EQ(getpixel(ours, x, y), getpixel(theirs, x, y))
                        << "ts " << tile_size << " scroll " << sx << "," << sy << " at " << x << "," << y;
        }
        clear_to_color(ours, kBackground);
        for (int layer : {-1, 3}) tm_draw_layer(ours, game.map, tile_sheet(), 0, 0, layer);
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) ASSERT_EQ(getpixel(ours, x, y), kBackground);
    }
    destroy_bitmap(ours);
    destroy_bitmap(theirs);
}

}  // namespace
