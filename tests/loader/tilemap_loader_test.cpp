// The loader library against the editor's model and reader: the C view of a model, layer by
// layer; the same maps and refusals as the editor's reader; drawing as the editor's view does,
// and flipped cells as their flips say.
#include "tilemap/tilemap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/interface_colours.h"
#include "base/sizes.h"
#include "loader/adopted_map.h"
#include "map/map_file.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "render/map_view.h"
#include "tests/support/file_bytes.h"
#include "tests/support/object_maps.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_display.h"
#include "tilemap/tilemap_allegro.h"

namespace {

template <class T>
const T& pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

// 1..4 tile layers and 0..3 object layers put among them, named (or not) and shown or hidden;
// cells with flags and flips; objects with string properties (with_objects has every type).
TileMap random_model(std::mt19937& rng, int width, int height, int tile_size) {
    // Names hold no control characters, which the file refuses; values may.
    const std::vector<std::string> names = {"", "ground", "spawn", "a \"quoted\" \\back\\ \xc3\xa9\xe2\x82\xac"};
    const std::vector<std::string> values = {"", "12", kHostileText};
    // Indices from -1 to 520 include empty cells and indices that may not be on the sheet.
    // flags[0] is set in one draw of four and flags[1] in another. flips covers every three-bit
    // value.
    std::uniform_int_distribution<int> tile_layers(1, 4), few(0, 3), index(-1, 520), flips(0, 7);
    // Object positions may fall outside the map on either side.
    std::uniform_real_distribution<double> place(-50, 500);
    TileMap map;
    EXPECT_TRUE(map.set_size(tile_layers(rng), width, height));
    map.tile_size = int16_t(tile_size);
    for (Tile& t : map.tiles) {
        t.index = int16_t(index(rng));
        t.flags[0] = few(rng) == 0;
        t.flags[1] = few(rng) == 1;
        t.flips = uint8_t(flips(rng));
    }
    // Each call draws a fresh list of 0 to 3 string properties, so the map and every object get
    // their own.
    auto properties = [&] {
        Properties ps(size_t(few(rng)));
        for (Property& p : ps) p = {pick(rng, names), PropertyType::String, pick(rng, values)};
        return ps;
    };
    map.properties = properties();
    // Ids count up from 1 across all object layers, so no two objects share one.
    int32_t id = 1;
    for (int n = few(rng); n > 0; --n) {
        Layer l = object_layer(pick(rng, names));
        for (int o = few(rng); o > 0; --o)
            l.objects.push_back({id++, pick(rng, names), pick(rng, names), place(rng), place(rng), 16, 0, properties()});
        // Each object layer goes in at a random place from 0 to size() inclusive. Stack places
        // then differ from tile layer numbers, which is why tile_layer_number and stack_place are
        // used to map between them.
        map.stack.insert(map.stack.begin() + std::uniform_int_distribution<long>(0, long(map.stack.size()))(rng), l);
    }
    // Tile layers are named only here, while object layers keep the name given to object_layer.
    // About one layer in four ends up hidden.
    for (Layer& l : map.stack) {
        if (l.kind == LayerKind::Tiles) l.name = pick(rng, names);
        l.visible = few(rng) != 0;
    }
    return map;
}

void expect_properties(const tm_property* got, int count, const Properties& want) {
    // The count is checked first so the loop never indexes past either list. An ASSERT failure
    // returns only from this helper.
    ASSERT_EQ(count, int(want.size()));
    for (int p = 0; p < count; ++p) {
        EXPECT_STREQ(got[p].name, want[size_t(p)].name.c_str());
        // Both sides are cast to int because the C view's type and PropertyType are different
        // types.
        EXPECT_EQ(int(got[p].type), int(want[size_t(p)].type));
        EXPECT_STREQ(got[p].value, want[size_t(p)].value.c_str());
    }
}

void expect_object(const tm_object& got, const MapObject& want) {
    EXPECT_EQ(got.id, want.id);
    EXPECT_STREQ(got.name, want.name.c_str());
    EXPECT_STREQ(got.type, want.type.c_str());
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    expect_properties(got.properties, got.property_count, want.properties);
}

// Every field of the C view against the model it was made from.
void expect_view_of(const TileMap& model, const tm_map* view) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width, model.width);
    EXPECT_EQ(view->height, model.height);
    EXPECT_EQ(view->tile_size, model.tile_size);
    expect_properties(view->properties, view->property_count, model.properties);
    // The view lists object layers and tile layers together, in the model's stack order.
    ASSERT_EQ(view->layer_count, int(model.stack.size()));
    // "nobody" is a name none of random_model's objects has, so tm_find_object must return null
    // for it.
    std::set<std::string> names = {"nobody"};
    for (int i = 0; i < view->layer_count; ++i) {
        const Layer& want = model.stack[size_t(i)];
        const tm_layer& got = view->layers[i];
        EXPECT_EQ(got.kind, want.kind == LayerKind::Tiles ? TM_TILE_LAYER : TM_OBJECT_LAYER) << i;
        EXPECT_STREQ(got.name, want.name.c_str());
        EXPECT_EQ(got.visible, want.visible ? 1 : 0);
        // k is the layer's number among tile layers, and negative for any other kind of stack
        // entry.
        const int k = model.tile_layer_number(size_t(i));
        if (k >= 0) {
            ASSERT_NE(got.cells, nullptr);
            EXPECT_EQ(got.object_count, 0);
            EXPECT_EQ(got.objects, nullptr);
            for (int y = 0; y < model.height; ++y)
                for (int x = 0; x < model.width; ++x) {
                    const Tile& t = model.cell(k, x, y);
                    const tm_cell* c = tm_cell_at(view, i, x, y);
                    // tm_cell_at must return the address inside the layer's own cells, which are
                    // laid out row by row at y * width + x. On a 7-wide map, cell (2,3) is element
                    // 23.
                    ASSERT_EQ(c, &got.cells[size_t(y) * size_t(model.width) + size_t(x)]);
                    ASSERT_EQ(c->index, t.index) << "layer " << i << " at " << x << "," << y;
                    ASSERT_EQ(c->solid, t.flags[0]);
                    ASSERT_EQ(c->flag1, t.flags[1]);
                    ASSERT_EQ(c->flips, t.flips);
                    ASSERT_EQ(c->reserved, 0);
                }
        } else {
            // Object layers carry no cells, and tm_cell_at refuses them.
            EXPECT_EQ(got.cells, nullptr);
            EXPECT_EQ(tm_cell_at(view, i, 0, 0), nullptr);
            ASSERT_EQ(got.object_count, int(want.objects.size()));
            for (size_t j = 0; j < want.objects.size(); ++j) {
                expect_object(got.objects[j], want.objects[j]);
                names.insert(want.objects[j].name);
            }
        }
    }
    // These points lie just outside each edge: one negative coordinate for each axis, one past the
    // last row and column, and one past the last layer. Each must give null.
    const struct {
        int layer, x, y;
    } outside[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, view->height}, {0, view->width, 0},
                   {view->layer_count, 0, 0}};
    for (const auto& at : outside) EXPECT_EQ(tm_cell_at(view, at.layer, at.x, at.y), nullptr);
    // The scan runs backwards over layers and objects, overwriting `first` each time a name
    // matches. The last write is therefore the earliest layer's earliest object. With "spawn" at
    // layer 3 object 0 and at layer 1 object 2, it ends at layer 1 object 2.
    for (const std::string& name : names) {  // the first in the stack, found plainly
        const tm_object* first = nullptr;
        for (int i = view->layer_count - 1; i >= 0; --i)
            for (int j = int(model.stack[size_t(i)].objects.size()) - 1; j >= 0; --j)
                if (model.stack[size_t(i)].objects[size_t(j)].name == name) first = &view->layers[i].objects[j];
        // Pointers are compared, so the object found must be the view's own entry, not a copy.
        EXPECT_EQ(tm_find_object(view, name.c_str()), first) << name;
    }
}

// Owns one tm_map, loaded from a file (with an optional reason buffer) or adopted from a model
// moved in. tm_free releases it at scope end, including the null map of a refused load.
struct Loaded {
    tm_map* map;
    explicit Loaded(const std::string& path, char* err = nullptr, size_t errlen = 0)
        : map(tm_load(path.c_str(), err, errlen)) {}
    explicit Loaded(TileMap model) : map(adopt_map(std::move(model))) {}
    ~Loaded() { tm_free(map); }
};

// The view of a model in memory, holding what the map file may not hold yet.
TEST(TilemapLoaderModel, IsTheModelItTakesWithItsCellsHandedOver) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> side(1, 30);
        const TileMap model = random_model(rng, side(rng), side(rng), 16);
        // The copy is what gets moved into the view. `model` stays whole to compare against.
        TileMap taken = model;
        // The first tile layer's cell memory must be exactly the memory the model held: adopt_map
        // hands the cells over rather than copying them.
        const void* cells = taken.tiles.data();
        const Loaded view(std::move(taken));
        expect_view_of(model, view.map);
        EXPECT_EQ(static_cast<const void*>(view.map->layers[model.stack_place(0)].cells), cells);
    }
}

class TilemapLoader : public ::testing::Test {
protected:
    ScratchDir dir;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

// Through the file: the map as the editor's reader gives it, whatever part of the model the
// file holds.
TEST_F(TilemapLoader, ReadsWhatTheEditorReads) {
    std::mt19937 rng(21);
    const struct {
        int width, height, tile_size;
        bool objects;
    } maps[] = {{1, 1, 16, false}, {50, 50, 16, true}, {7, 3, 6, false}, {13, 40, 64, true}, {300, 2, 24, false}};
    for (const auto& m : maps) {
        TileMap map = random_model(rng, m.width, m.height, m.tile_size);
        if (m.objects) map = with_objects(map);
        std::string error;
        ASSERT_TRUE(write_map(map, dir / "m.map", error)) << error;
        TileMap editor;
        // The reference is what read_map gives back, not `map`.
        ASSERT_TRUE(read_map(dir / "m.map", editor, error)) << error;
        const Loaded game(dir / "m.map");
        expect_view_of(editor, game.map);
    }
}

TEST_F(TilemapLoader, RefusesWhatTheEditorRefusesWithItsReason) {
    // A folder at a map's path must be refused just as a missing file is.
    mkdir((dir / "folder").c_str(), 0777);
    const std::string bad[] = {
        dir / "missing.map", dir / "folder", write("empty.map", ""), write("junk.map", "junk\n"),
        write("zero.map", "0\n5\n1\n16\n"), write("ts.map", "1\n1\n1\n5\n-1 0 0 "),
        write("huge.map", "100000\n100000\n4\n16\n"), write("short.map", "2\n1\n1\n16\n3 0 0 "),
        write("word.map", "1\n1\n1\n16\n3 a 0 "), write("v2.map", "1\n1\n1\n16\n3 0 0 \ntilemap-objects 2\nend\n"), ""};
    for (const std::string& path : bad) {
        TileMap editor;
        std::string reason;
        // Every input must be refused by the editor's reader first. Its reason is the one the
        // library must give.
        ASSERT_FALSE(read_map(path, editor, reason)) << path;
        char err[256];
        std::memset(err, 'x', sizeof err);
        const Loaded game(path, err, sizeof err);
        EXPECT_EQ(game.map, nullptr) << path;
        EXPECT_EQ(std::string(err), reason) << path;
        EXPECT_EQ(std::string(err).find('\n'), std::string::npos) << path;
        char small[8];
        // An 8-byte buffer holds the first 7 characters of the reason and a terminator. The
        // temporary Loaded frees the null result at the end of the statement.
        EXPECT_EQ(Loaded(path, small, sizeof small).map, nullptr);
        EXPECT_EQ(std::string(small), reason.substr(0, 7)) << path;
        EXPECT_EQ(Loaded(path, nullptr, 0).map, nullptr);
    }
    // A null path, map or name gives null, and freeing null does nothing.
    EXPECT_EQ(tm_load(nullptr, nullptr, 0), nullptr);
    tm_free(nullptr);
    EXPECT_EQ(tm_cell_at(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tm_find_object(nullptr, "spawn"), nullptr);
}

// As a checkout with automatic line ends leaves it.
TEST_F(TilemapLoader, ObjectsOfAMapWithCrLfLineEnds) {
    TileMap map;
    map.properties = {{"music", PropertyType::File, "cave.ogg"}};
    set_object_layers(map, {object_layer("things", {{4, "spawn", "player", 40, 8, 0, 0, {{"hp", PropertyType::Int, "3"}}}})});
    std::string error;
    ASSERT_TRUE(write_map(map, dir / "lf.map", error)) << error;
    std::string crlf;
    // Each '\n' of the file that was written becomes "\r\n"; every other byte is kept.
    for (char c : read_file(dir / "lf.map")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Loaded game(write("crlf.map", crlf));
    ASSERT_NE(game.map, nullptr);
    ASSERT_EQ(game.map->property_count, 1);
    // The values must come back without a trailing '\r'. "cave.ogg" and "3" are compared exactly.
    EXPECT_STREQ(game.map->properties[0].value, "cave.ogg");
    const tm_object* spawn = tm_find_object(game.map, "spawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->id, 4);
    EXPECT_STREQ(spawn->type, "player");
    EXPECT_EQ(spawn->x, 40);
    ASSERT_EQ(spawn->property_count, 1);
    EXPECT_STREQ(spawn->properties[0].value, "3");
}

class TilemapLoaderView : public DisplayTest {
protected:
    // `ours` receives the library's drawing and `theirs` the reference. Both are 8-bit and
    // screen-sized, and SetUp and TearDown create and free them around each test.
    BITMAP* ours = nullptr;
    BITMAP* theirs = nullptr;
    void SetUp() override {
        DisplayTest::SetUp();
        ours = create_bitmap_ex(8, kScreenW, kScreenH);
        theirs = create_bitmap_ex(8, kScreenW, kScreenH);
    }
    void TearDown() override {
        destroy_bitmap(ours);
        destroy_bitmap(theirs);
        DisplayTest::TearDown();
    }
    void clear_both() {
        clear_to_color(ours, kBackground);
        clear_to_color(theirs, kBackground);
    }
    // The first pixel where the two differ, "" when none does.
    std::string difference() const {
        // The scan goes row by row, so the first difference reported is the topmost, then the
        // leftmost. The message gives our value, then theirs.
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x)
                if (getpixel(ours, x, y) != getpixel(theirs, x, y))
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                           std::to_string(getpixel(ours, x, y)) + " for " + std::to_string(getpixel(theirs, x, y));
        return "";
    }
};

// Each visible tile layer, pixel by pixel: source pixel (x, y) put where flipped_pixel says;
// or only stack entry `only`, shown or hidden. From the cell under the target's top-left on,
// as the editor's view draws (below 16 pixels a cell, the images of cells above and left of
// it that would reach in are left out), column by column (images overlap there).
void draw_plainly(BITMAP* target, const TileMap& map, int sx, int sy, int only = -1) {
    for (size_t i = 0; i < map.stack.size(); ++i) {
        const int k = map.tile_layer_number(i);
        // With no `only`, hidden tile layers are skipped. With `only`, just that entry is drawn,
        // shown or hidden, and an object layer there draws nothing.
        if (k < 0 || (only < 0 ? !map.stack[i].visible : int(i) != only)) continue;
        // Drawing starts at the cell under the top-left pixel, clamped to 0. Division truncates
        // toward zero, so with tile size 16, sx = -40 and sx = -5 both start at column 0, while sx
        // = 50 starts at column 3, drawn 2 pixels left of the edge.
        for (int x = std::max(0, sx / map.tile_size); x < map.width; ++x)
            for (int y = std::max(0, sy / map.tile_size); y < map.height; ++y) {
                const Tile& t = map.cell(k, x, y);
                // Empty cells and indices the sheet has no image for draw nothing.
                if (!tile_on_sheet(t.index, kViewTileSize)) continue;
                // Images are kViewTileSize square whatever the map's tile size. At a smaller tile
                // size, neighbouring images overlap, and because x is the outer loop, later
                // columns draw over earlier ones.
                const SheetRect src = tile_source_rect(t.index, kViewTileSize);
                for (int py = 0; py < kViewTileSize; ++py)
                    for (int px = 0; px < kViewTileSize; ++px) {
                        const int c = getpixel(tile_sheet(), src.left + px, src.top + py);
                        const TilePixel at = flipped_pixel(t.flips, px, py, kViewTileSize);
                        // Colour 0 is left out, so lower layers show through. putpixel clips
                        // whatever falls outside the target.
                        if (c != 0) putpixel(target, x * map.tile_size - sx + at.x, y * map.tile_size - sy + at.y, c);
                    }
            }
    }
}

// Unflipped and shown, as the editor's view draws them, over random maps and scrolls.
TEST_F(TilemapLoaderView, DrawsAsTheEditorsView) {
    std::mt19937 rng(7);
    for (int tile_size : {6, 16, 24, 64}) {
        TileMap map = random_model(rng, 41, 33, tile_size);
        // Flips are cleared and every layer is shown, because draw_layers is the reference here
        // and these are the cases it is compared on.
        for (Tile& t : map.tiles) t.flips = 0;
        for (Layer& l : map.stack) l.visible = true;
        const Loaded game(map);
        // Scrolls run from 40 pixels before the map to one tile width past its right edge, so part
        // of the map, or none of it, may be on screen.
        std::uniform_int_distribution<int> scroll(-40, 41 * tile_size);
        for (int round = 0; round < 8; ++round) {
            const int sx = scroll(rng), sy = scroll(rng);
            clear_both();
            tm_draw(ours, game.map, tile_sheet(), sx, sy);
            draw_layers(theirs, map, tile_sheet(), sx, sy);
            ASSERT_EQ(difference(), "") << "ts " << tile_size << " scroll " << sx << "," << sy;
        }
        clear_both();
        // Layer numbers -1 and layer_count are out of range, so nothing may be drawn. `ours` must
        // stay the cleared background that `theirs` also holds.
        for (int layer : {-1, game.map->layer_count}) tm_draw_layer(ours, game.map, tile_sheet(), 0, 0, layer);
        ASSERT_EQ(difference(), "");
    }
}

// Flipped cells turned and mirrored as their flips say; hidden layers left out of tm_draw but
// drawn when asked for alone; object layers draw nothing.
TEST_F(TilemapLoaderView, DrawsFlipsAndPassesOverHiddenLayers) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        // The temporary vector lives until the end of this statement, and the int is copied out
        // before then.
        const int tile_size = pick(rng, std::vector<int>{6, 16, 24, 64});
        const TileMap map = random_model(rng, 12, 9, tile_size);
        const Loaded game(map);
        std::uniform_int_distribution<int> scroll(-40, 4 * tile_size);
        const int sx = scroll(rng), sy = scroll(rng);
        clear_both();
        tm_draw(ours, game.map, tile_sheet(), sx, sy);
        draw_plainly(theirs, map, sx, sy);
        ASSERT_EQ(difference(), "") << "round " << round << " ts " << tile_size;
        // Each stack entry is drawn alone, including hidden layers and object layers, against
        // draw_plainly's `only`.
        for (int i = 0; i < game.map->layer_count; ++i) {
            clear_both();
            tm_draw_layer(ours, game.map, tile_sheet(), sx, sy, i);
            draw_plainly(theirs, map, sx, sy, i);
            ASSERT_EQ(difference(), "") << "round " << round << " layer " << i;
        }
    }
}

}  // namespace
