// The example game under a private Xvfb: where the player starts, that a solid cell stops it,
// and that the view follows it; read from the screen and from what the game prints at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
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

// --cave SEED: a cave grown from the seed and painted by the rule layer "cave", from the rules
// file beside the example or from a datafile that carries it; the same seed gives the same
// cave by either, another seed another.
class ExampleGameCave : public ExampleGame {
protected:
    const std::string rules = std::string(TILEMAP_FIXTURES) + "/../../examples/game/cave.rules";

    // The first frame the game shows, once the player is in it, and what it prints at Escape.
    std::pair<e2e::Shot, std::string> first_frame(const std::vector<std::string>& args) {
        e2e::Shot first;
        e2e::Process game(EXAMPLE_GAME_PATH, dir.path(), x.display(), {}, args);
        EXPECT_TRUE(game.started());
        EXPECT_EQ(x.wait_for([&](const e2e::Shot& s) {
                      first = s;
                      return player_left(s) >= 0 ? "" : "no player";
                  }),
                  "");
        x.key_down("Escape");
        const auto status = game.wait(kExitSeconds);
        x.key_up("Escape");
        EXPECT_EQ(status.value_or(-1), 0);
        return {first, e2e::read_file(dir / "stdout.txt").value_or("")};
    }
    // A copy of the default datafile with the cave's rules in it, as tilemap-tool makes one.
    std::string ruled_datafile() {
        const std::string tool = TILEMAP_TOOL_PATH, png = dir / "sheet.png", out = dir / "cave.dat";
        const std::string make = "'" + tool + "' sheet --extract '" + DATA_DAT_PATH + "' -o '" + png + "' && '" +
                                 tool + "' sheet '" + png + "' -o '" + out + "' --rules '" + rules + "'";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        return out;
    }
};

TEST_F(ExampleGameCave, PaintsTheSeedsCaveByTheRulesFromAFileOrTheDatafile) {
    ASSERT_TRUE(x.ok());
    const auto [by_file, said] = first_frame({"--cave", "7", DATA_DAT_PATH, rules, "--window"});
    const auto by_datafile = first_frame({"--cave", "7", ruled_datafile(), "--window"}).first;
    const auto other = first_frame({"--cave", "8", DATA_DAT_PATH, rules, "--window"}).first;
    EXPECT_EQ(by_file.rgb, by_datafile.rgb);
    EXPECT_NE(by_file.rgb, other.rgb);
    // Walls and floor with their edges: a good many of the art's colours, none of them the
    // background's, which a cell the rules left bare would show.
    std::set<unsigned> colours;
    for (int yy = 0; yy < by_file.h; ++yy)
        for (int xx = 0; xx < by_file.w; ++xx) colours.insert(by_file.rgb_at(xx, yy));
    EXPECT_GT(colours.size(), 12u);
    const e2e::Shot plain = first_frame({save(open_map(30, 15)), DATA_DAT_PATH, "--window"}).first;
    EXPECT_EQ(colours.count(plain.rgb_at(319, 239)), 0u) << "the background shows";
    int px = -1, py = -1;
    ASSERT_EQ(std::sscanf(said.c_str(), "player at %d %d", &px, &py), 2) << said;
    EXPECT_EQ((px - 2) % 16, 0) << "in the middle of its cell";
    EXPECT_EQ((py - 2) % 16, 0);
}

// Each in one line and at once: a seed that is no number, a datafile of no rules, a rules file
// that is refused, and rules without the cave's layer.
TEST_F(ExampleGameCave, RefusesInOneLine) {
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(e2e::write_file(dir / "bad.rules", "tilemap-rules 1\nlayer \"cave\" 16\n  value 0 \"x\" #000000\nend\n"));
    ASSERT_TRUE(e2e::write_file(dir / "other.rules", "tilemap-rules 1\nlayer \"walls\" 16\nend\n"));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string starts;
    } cases[] = {
        {{"--cave", "seven", DATA_DAT_PATH}, 2, std::string(EXAMPLE_GAME_PATH) + ": --cave takes a whole number"},
        {{"--cave", "99999999999", DATA_DAT_PATH}, 2, std::string(EXAMPLE_GAME_PATH) + ": --cave takes a whole number"},
        {{"--cave", "7"}, 2, "usage: "},
        {{"--cave", "7", DATA_DAT_PATH, "--window"}, 1, std::string(DATA_DAT_PATH) + ": the datafile holds no rules"},
        {{"--cave", "7", DATA_DAT_PATH, dir / "bad.rules"}, 1, dir / "bad.rules" + ": rules line 2: rule layer 1 \"cave\" value 0"},
        {{"--cave", "7", DATA_DAT_PATH, dir / "other.rules"}, 1,
         dir / "other.rules" + ": no rule layer \"cave\" with the values \"wall\" and \"floor\""},
        {{"--cave", "7", DATA_DAT_PATH, dir / "none.rules"}, 1, dir / "none.rules" + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        e2e::Process game(EXAMPLE_GAME_PATH, dir.path(), x.display(), {}, c.args);
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.wait(kRefusalSeconds).value_or(-1), c.status) << c.starts;
        const std::string err = e2e::read_file(dir / "stderr.txt").value_or("");
        EXPECT_EQ(err.rfind(c.starts, 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

}  // namespace
