// Seeded random keys, mouse moves and clicks through the scripted platform, over every screen:
// the welcome screen, the editor, the tile picker, the properties dialog, the prompts and the
// overview. Frames are made as the screens present them, so the script never runs out. After
// every burst of frames the map must be consistent, and save, load, save must give the same
// bytes. Run in a fresh folder that holds a few odd maps for Ctrl+L to find; built with the
// sanitizers, it is part of the test command.
//
//   random_input_session FRAMES [SEED]
//
// Exits 0 when every burst passed.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/editor.h"
#include "app/startup.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "map/map_file.h"
#include "ui/minimaps.h"
#include "edit/document.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/welcome.h"

namespace {

constexpr int kBurst = 1000;            // frames between two checks
constexpr int kStuckPresents = 50000;   // a screen that runs this long without ending is stuck

// Keys held together; the combinations are the editor's Ctrl rows.
const std::vector<std::vector<int>> kKeys = {
    {KEY_RIGHT}, {KEY_LEFT}, {KEY_DOWN}, {KEY_UP}, {KEY_T}, {KEY_P}, {KEY_E}, {KEY_F},
    {KEY_C}, {KEY_1}, {KEY_2}, {KEY_H}, {KEY_S}, {KEY_M}, {KEY_RCONTROL, KEY_C},
    {KEY_LCONTROL, KEY_C}, {KEY_LCONTROL, KEY_V}, {KEY_LCONTROL, KEY_S}, {KEY_LCONTROL, KEY_L},
    {KEY_ENTER}, {KEY_ENTER}, {KEY_ENTER}, {KEY_ESC}, {KEY_ESC}, {KEY_BACKSPACE},
    {KEY_TAB}, {KEY_F1}, {KEY_PGUP}, {KEY_PGDN},
};
// Where jumps of the mouse often land: the buttons of the toolbar and of the properties
// dialog, and the side minimap.
const std::vector<std::pair<int, int>> kButtons = {
    {265, 86}, {270, 106}, {270, 126}, {280, 148}, {270, 169}, {270, 192}, {285, 215}, {285, 230},
    {272, 222}, {298, 222}, {84, 203}, {22, 203}, {22, 228}, {70, 228}, {105, 228}, {145, 203},
    {280, 37}, {30, 15}, {30, 40}, {30, 65}, {30, 190},
};
// Typed into the prompts: names of the odd maps below, and numbers small enough for the
// properties dialog to keep the session quick.
const char kTyped[] = {'a', 'b', '1', '2'};

class RandomInput {
public:
    explicit RandomInput(unsigned seed) : random_(seed) {}

    InputFrame next() {
        InputFrame f;
        if (chance(30)) {
            const auto& [bx, by] = kButtons[size_t(pick(0, int(kButtons.size()) - 1))];
            x_ = bx, y_ = by;
        } else if (chance(30)) {
            x_ = pick(-10, 330), y_ = pick(-10, 250);  // now and then off the screen
        } else {
            x_ += pick(-12, 12), y_ += pick(-12, 12);
        }
        if (chance(8)) buttons_ = chance(2) ? 0 : pick(1, 3);  // held for a while
        f.mouse_x = x_, f.mouse_y = y_, f.mouse_b = buttons_;
        if (chance(6)) f.keys = kKeys[size_t(pick(0, int(kKeys.size()) - 1))];
        // Few presses wait at a time, so that a prompt types a short text.
        if (chance(30) && script::queued() < 2) {
            if (chance(6))
                f.presses.push_back(script::press_code(KEY_BACKSPACE, 8));
            else
                f.presses.push_back(script::press_code(KEY_A, kTyped[pick(0, 3)]));
        }
        return f;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(int one_in) { return pick(1, one_in) == 1; }

    std::mt19937 random_;
    int x_ = 160, y_ = 120, buttons_ = 0;
};

// Odd maps under the names the prompts may type: tile sizes 6, 64 and 33, indices past the
// sheet, one cell, four layers.
void write_odd_maps() {
    struct Odd {
        const char* name;
        int layers, width, height, tile_size;
    } maps[] = {{"a", 2, 40, 30, 6}, {"b", 1, 12, 9, 64}, {"1", 1, 1, 1, 16}, {"2", 4, 30, 20, 33}};
    for (const Odd& o : maps) {
        TileMap map;
        map.set_size(o.layers, o.width, o.height);
        map.tile_size = int16_t(o.tile_size);
        for (size_t i = 0; i < map.tiles.size(); ++i) {
            map.tiles[i].index = int16_t(i * 37 % 700 - 1);
            map.tiles[i].flags[0] = i % 5 == 0;
        }
        std::string error;
        if (!write_map(map, o.name, error)) throw std::runtime_error(error);
    }
}

// "" when the map and the editor state hold together and the map survives save, load, save.
std::string check(const EditorState& s, const TileMap& m) {
    if (!size_fits(m.layers, m.width, m.height) ||
        m.tiles.size() != size_t(m.layers) * size_t(m.width) * size_t(m.height))
        return "the map is inconsistent";
    if (m.tile_size < kMinTileSize || m.tile_size > kMaxTileSize) return "tile size out of range";
    if (s.current_layer < 0 || s.current_layer >= m.layers) return "current layer out of range";
    std::string error;
    TileMap back;
    if (!write_map(m, "check-first", error) || !read_map("check-first", back, error) ||
        !write_map(back, "check-second", error))
        return error;
    if (read_file("check-first") != read_file("check-second")) return "save, load, save differ";
    return "";
}

int run(long frames, unsigned seed) {
    RandomInput input(seed);
    reset_globals();
    Document doc;
    doc.terrains = startup();
    long last_editor_present = 0;
    script::add(input.next());
    script::on_present([&](int presents, BITMAP*) {
        if (presents - last_editor_present > kStuckPresents)
            throw std::runtime_error("a screen ran " + std::to_string(kStuckPresents) + " frames");
        script::add(input.next());  // the frame after this one
    });
    EditorState s;
    init_editor_state(s, doc.map);
    place_minimaps();
    layout_toolbar(s.toolbar);
    show_welcome();
    for (long done = 0; done < frames; done += kBurst) {
        while (script::frame_index() < done + kBurst) {
            last_editor_present = script::presents();
            run_editor_frame(s, doc);
        }
        const std::string fault = check(s, doc.map);
        if (!fault.empty()) {
            std::fprintf(stderr, "seed %u, burst ending at frame %d: %s\n", seed, script::frame_index(),
                         fault.c_str());
            return 1;
        }
    }
    std::printf("%d frames (%d in prompts), seed %u: every burst consistent\n", script::frame_index(),
                script::presents() - script::presents_with_pointer(), seed);
    reset_globals();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: random_input_session FRAMES [SEED]\n");
        return 2;
    }
    const long frames = std::atol(argv[1]);
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1;
    const std::filesystem::path data = std::filesystem::absolute("data.dat");
    const ScratchDir dir("tilemap-random-input", "/tmp");
    if (dir.path().empty() || !std::filesystem::copy_file(data, dir / "data.dat") ||
        chdir(dir.path().c_str()) != 0)
        return 2;
    int status = 2;
    try {
        write_odd_maps();
        status = run(frames, seed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed %u: %s\n", seed, e.what());
        status = 1;
    }
    return status;
}
