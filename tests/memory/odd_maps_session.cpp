// A scripted editor session that draws every screen on odd maps: tiny, huge, odd tile sizes,
// indices past the sheet, negative scroll offsets. Run under valgrind (the library's blitters
// are not built with the sanitizers), it catches reads and writes outside bitmaps and grids.
// Exits 0 when every session ran its script to the end.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/editor.h"
#include "app/startup.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "map/map_file.h"
#include "ui/minimaps.h"
#include "edit/document.h"
#include "map/tile_sheet.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/text_entry.h"

namespace {

struct OddMap {
    const char* name;
    int layers, width, height, tile_size;
    int sx, sy;     // scroll offsets the session starts from
    bool save;      // false: the file prompt names a path that cannot be created
};

const OddMap kMaps[] = {
    {"1x1x1", 1, 1, 1, 16, 0, 0, true},
    {"10x10 scrolled left of and above the map", 2, 10, 10, 16, -160, -160, true},
    {"1000x1000x4", 4, 1000, 1000, 16, 480, 560, false},
    {"tile size 6", 2, 50, 50, 6, 0, 0, true},
    {"tile size 7", 2, 50, 50, 7, 7, 0, true},
    {"tile size 20", 2, 50, 50, 20, 0, 0, true},
    {"tile size 33", 1, 40, 30, 33, 0, 0, true},
    {"tile size 64", 2, 20, 20, 64, 0, 0, true},
};

// Every cell a tile, cycling past the end of the sheet, with the two extreme indices placed
// at opposite corners. The huge map gets its edges, its diagonal and a few blocks only.
void fill(TileMap& map, const OddMap& m) {
    const int n = tiles_in_sheet(m.tile_size) + 3;
    const bool huge = int64_t(m.width) * m.height > 10000;
    for (int k = 0; k < m.layers; ++k)
        for (int x = 0; x < m.width; ++x)
            for (int y = 0; y < m.height; ++y) {
                const bool edge = x == 0 || y == 0 || x == m.width - 1 || y == m.height - 1;
                if (huge && !edge && x != y && (x / 50 + y / 50) % 7 != k) continue;
                Tile& t = map.cell(k, x, y);
                t.index = int16_t((x * 7 + y * 13 + k) % n);
                t.flags[0] = (x + y) % 3 == 0;
            }
    map.cell(0, 0, 0).index = 480;
    map.cell(m.layers - 1, m.width - 1, m.height - 1).index = 32767;
}

// Frames of one session; comments give the screen each frame drives.
int script_session() {
    script::reset();
    script::mouse(100, 100, 0);      // 0: editor frame with the toolbar
    script::mouse(300, 40, 1);       // 1: press in the side minimap
    InputFrame f;
    f.keys = {KEY_M};
    f.mouse_x = 160, f.mouse_y = 120, f.mouse_b = 1;
    script::add(f);                  // 2: M: overview, press in its middle
    script::mouse(320, 240, 1);      // 3: overview, bottom-right corner
    script::hold({KEY_ENTER});       // 4: overview ends; the editor frame goes on
    f = InputFrame();
    f.keys = {KEY_T};
    f.mouse_x = 40, f.mouse_y = 25;
    script::add(f);                  // 5: T: tile picker
    script::hold({KEY_ESC});         // 6: picker closes on Escape
    script::hold({});                // 7: the editor frame that opened it goes on
    script::hold({KEY_P});           // 8: P: properties dialog
    script::click(30, 190);          // 9-11: Close
    script::hold({});                // 12: the editor frame goes on
    script::hold({KEY_LCONTROL, KEY_S});  // 13: Ctrl+S: file prompt
    script::hold({KEY_ENTER});       // 14: prompt ends, the map is saved
    script::hold({KEY_H});           // 15: toolbar hidden
    script::hold({KEY_S});           // 16: toolbar shown
    script::mouse(100, 100, 1);      // 17: paint and draw
    script::hold({KEY_RIGHT, KEY_DOWN});  // 18: scroll
    script::hold({KEY_F1});          // 19: F1: the help screen
    script::hold({KEY_PGDN});        // 20: its next page
    script::hold({KEY_ESC});         // 21: it ends once Escape is up
    script::hold({});                // 22: the editor frame that opened it goes on
    script::hold({});                // 23: the end
    return 23;
}

// The odd map reaches the editor through a file, as a user's would.
bool run_session(const OddMap& m, const std::string& source, const std::string& save_path) {
    reset_globals();
    Document doc;
    doc.terrains = startup();
    TileMap odd;
    if (!odd.set_size(m.layers, m.width, m.height)) {
        std::fprintf(stderr, "%s: size refused\n", m.name);
        return false;
    }
    odd.tile_size = int16_t(m.tile_size);
    fill(odd, m);
    std::string error;
    if (!write_map(odd, source, error)) {
        std::fprintf(stderr, "%s: %s\n", m.name, error.c_str());
        return false;
    }
    if (!load_map(source.c_str(), doc.map)) return false;
    std::snprintf(entry_text, kEntryTextSize, "%s", save_path.c_str());

    EditorState s;
    init_editor_state(s, doc.map);
    s.sx = m.sx;
    s.sy = m.sy;
    place_minimaps();
    layout_toolbar(s.toolbar);
    const int last = script_session();
    try {
        while (script::frame_index() < last) run_editor_frame(s, doc);
    } catch (const ScriptEnded&) {
        std::fprintf(stderr, "%s: a screen did not end where the script expected\n", m.name);
        return false;
    }
    if (script::presents() != last) {
        std::fprintf(stderr, "%s: %d presents, expected %d\n", m.name, script::presents(), last);
        return false;
    }
    if (m.save && access(save_path.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "%s: not saved\n", m.name);
        return false;
    }
    std::printf("%s: ok\n", m.name);
    return true;
}

}  // namespace

int main() {
    const ScratchDir scratch("tilemap-odd-maps", "/tmp");
    const std::string& dir = scratch.path();
    if (dir.empty()) return 1;
    bool ok = true;
    for (const OddMap& m : kMaps) {
        const std::string path = m.save ? dir + "/odd.map" : dir + "/none/odd.map";
        const std::string source = dir + "/source.map";
        ok = run_session(m, source, path) && ok;
        std::remove((dir + "/odd.map").c_str());
        std::remove(source.c_str());
    }
    reset_globals();
    return ok ? 0 : 1;
}
