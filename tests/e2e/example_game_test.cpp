// The example game under a private Xvfb: where the player starts, that a solid cell stops it,
// and that the view follows it; read from the screen and from what the game prints at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "map/map_file.h"
#include "tests/support/scratch_dir.h"
#include "x_session.h"

namespace {

constexpr unsigned kPlayerRgb = 0xFFFFFF;  // the editor's ink, which no tile uses
constexpr int kPlayerSize = 12;            // three quarters of a 16-pixel cell
constexpr double kExitSeconds = 30.0;  // generous deadlines, polled: a busy machine is slow
constexpr double kRefusalSeconds = 30.0;  // generous: a refusal needs no frames

class ExampleGame : public ::testing::Test {
protected:
    ScratchDir dir{"tilemap-game"};
    e2e::XSession x;

    std::string save(const TileMap& map) {
        std::string error;
        EXPECT_TRUE(write_map(map, dir / "level.map", error)) << error;
        return dir / "level.map";
    }
    // Starts the game, runs `play`, ends it with Escape held until it ends (a tap can fall between
    // two frames of a busy machine); what it printed.
    std::string play(const std::string& map, const std::function<void()>& actions) {
        e2e::Process game(EXAMPLE_GAME_PATH, dir.path(), x.display(), {},
                          {map, DATA_DAT_PATH, "--window"});
        EXPECT_TRUE(game.started());
        EXPECT_EQ(x.wait_for([](const e2e::Shot& s) { return player_left(s) >= 0 ? "" : "no player"; }),
                  "");
        actions();
        x.key_down("Escape");
        const auto status = game.wait(kExitSeconds);
        x.key_up("Escape");
        EXPECT_TRUE(status.has_value());
        EXPECT_EQ(status.value_or(-1), 0);
        return e2e::read_file(dir / "stdout.txt").value_or("");
    }
    // The leftmost column and top row of the player's colour on screen, -1 when not shown.
    static int player_left(const e2e::Shot& s) { return corner(s).first; }
    static std::pair<int, int> corner(const e2e::Shot& s) {
        for (int y = 0; y < s.h; ++y)
            for (int xx = 0; xx < s.w; ++xx)
                if (s.rgb_at(xx, y) == kPlayerRgb) return {xx, y};
        return {-1, -1};
    }
};

TileMap open_map(int width, int height) {
    TileMap map;
    map.set_size(1, width, height);
    return map;
}

// The wall on the only tile layer, or on the upper of two with an object layer in the stack.
TEST_F(ExampleGame, StartsTopLeftAndASolidCellStopsIt) {
    ASSERT_TRUE(x.ok());
    for (const int layers : {1, 2}) {
        TileMap map = open_map(30, 15);
        map.set_size(layers, 30, 15);
        map.stack.push_back(object_layer("things", {{1, "door", "", 200, 100, 16, 16, {}}}));
        map.cell(layers - 1, 5, 0).flags[0] = true;  // a wall at x 80..95 of the first row
        map.cell(layers - 1, 5, 0).index = 1;
        const std::string said = play(save(map), [&] {
            x.key_down("Right");  // held until the player stands at the wall
            EXPECT_EQ(x.wait_for([](const e2e::Shot& s) {
                          const auto c = corner(s);
                          return c == std::make_pair(80 - kPlayerSize, 0) ? "" : "player elsewhere";
                      }),
                      "");
            x.key_up("Right");
        });
        EXPECT_EQ(said, "player at 68 0\n") << layers << " tile layers";
    }
}

TEST_F(ExampleGame, TheViewFollowsThePlayer) {
    ASSERT_TRUE(x.ok());
    TileMap map = open_map(100, 15);
    map.cell(0, 0, 14).index = 0;  // a tile in the bottom left corner, gone after a scroll of a cell
    const std::string said = play(save(map), [&] {
        EXPECT_EQ(x.wait_for([](const e2e::Shot& s) {
                      return s.rgb_at(0, 232) != s.rgb_at(160, 232) ? "" : "no corner tile";
                  }),
                  "");
        x.key_down("Right");  // held until the view has scrolled
        // Past the middle of the screen, the map scrolls and the player stays in the middle.
        EXPECT_EQ(x.wait_for([](const e2e::Shot& s) {
                      if (player_left(s) != 160 - kPlayerSize / 2) return "not in the middle";
                      return s.rgb_at(0, 232) == s.rgb_at(160, 232) ? "" : "the view did not scroll a cell";
                  }),
                  "");
        x.key_up("Right");
    });
    int px = 0, py = -1;
    ASSERT_EQ(std::sscanf(said.c_str(), "player at %d %d", &px, &py), 2) << said;
    EXPECT_GT(px, 160);
    EXPECT_EQ(py, 0);
}

// The player starts at the object named "spawn".
TEST_F(ExampleGame, StartsAtTheSpawnObject) {
    ASSERT_TRUE(x.ok());
    TileMap map = open_map(30, 15);
    map.stack.push_back(object_layer("start", {{1, "spawn", "", 100, 50, 0, 0, {}}}));
    const std::string path = save(map);
    const std::string said = play(path, [&] {
        EXPECT_EQ(x.wait_for([](const e2e::Shot& s) {
                      return corner(s) == std::make_pair(100, 50) ? "" : "not at the spawn";
                  }),
                  "");
    });
    EXPECT_EQ(said, "player at 100 50\n");
}

// A damaged datafile ends the game with one line saying why, before any window; each of these
// crashed Allegro's loader or gave the game a sheet it cannot draw from.
TEST_F(ExampleGame, RefusesADamagedDatafileInOneLine) {
    ASSERT_TRUE(x.ok());
    const std::string map = save(open_map(30, 15));
    const std::string good = e2e::read_file(DATA_DAT_PATH).value_or("");
    ASSERT_FALSE(good.empty());
    constexpr size_t kWidth = 43, kType1 = 47 + 480 * 256 + 19;  // where they lie in data.dat
    std::string narrow = good;
    narrow[kWidth] = 0, narrow[kWidth + 1] = 100;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut-sheet.dat", good.substr(0, 5000)},
                 {"cut-palette.dat", good.substr(0, kType1 + 100)},
                 {"narrow.dat", narrow}};
    for (const auto& c : cases) {
        const std::string data = dir / c.name;
        ASSERT_TRUE(e2e::write_file(data, c.bytes));
        e2e::Process game(EXAMPLE_GAME_PATH, dir.path(), x.display(), {}, {map, data, "--window"});
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.wait(kRefusalSeconds).value_or(-1), 1) << c.name;
        const std::string err = e2e::read_file(dir / "stderr.txt").value_or("");
        EXPECT_EQ(err.rfind(data + ": ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(e2e::read_file(dir / "stdout.txt").value_or("x"), "") << c.name;
    }
}

}  // namespace
