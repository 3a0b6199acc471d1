// End-to-end tests: the built editor under a private Xvfb, driven with xdotool. Screens are
// checked pixel by pixel against pictures drawn here with the library's own drawing calls on
// memory bitmaps, compared through the palette (data.dat's, or the welcome screen's own).

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frame_probe.h"
#include "x_session.h"
#include "map/tile_flips.h"
#include "ui/text_box.h"
#include "tests/support/scratch_dir.h"

#include <allegro.h>

namespace {

using e2e::Shot;

constexpr int kTs = 16;
constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
constexpr int kViewRight = 240;  // view rectangle edges with the toolbar shown
constexpr int kViewBottom = 192;
constexpr int kPanel = 16;
constexpr int kBackground = 253;
constexpr int kInk = 255;
constexpr int kMarkColour = 250;  // the tiled profile's marks of the random set
constexpr int kTitleColour = 50;
constexpr int kParkX = 319;  // pointer parked in a corner of the right panel
constexpr int kParkY = 239;

constexpr double kExitSeconds = 20.0;  // generous deadlines, polled: a busy machine is slow
constexpr double kQuitSeconds = 30.0;
constexpr double kScreenSeconds = 20.0;
constexpr int kFilePolls = 700;  // 0.03 s apart: 20 s and more

using Palette = std::array<unsigned, 256>;  // 0xRRGGBB as shown on the 24-bit screen

unsigned channel8(int v) {
    return unsigned((v << 2) | (v >> 4));
}

// The library without devices, and data.dat loaded once per process.
struct Library {
    DATAFILE* data = nullptr;
    BITMAP* sheet = nullptr;
    Palette editor{};
    Palette intro{};
    std::unordered_map<unsigned, int> index_of;  // editor palette RGB -> index
};

Library& lib() {
    static Library* l = [] {
        auto* l = new Library;
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        set_color_conversion(COLORCONV_NONE);
        l->data = load_datafile(DATA_DAT_PATH);
        if (!l->data) return l;
        l->sheet = (BITMAP*)l->data[0].dat;
        const RGB* pal = (const RGB*)l->data[1].dat;
        for (int i = 0; i < 256; ++i) {
            l->editor[i] = (channel8(pal[i].r) << 16) | (channel8(pal[i].g) << 8) | channel8(pal[i].b);
            l->index_of.emplace(l->editor[i], i);
        }
        // Entry i is blue 64 - i; entry 0 is shown as the brightest blue.
        for (int i = 0; i <= 64; ++i) l->intro[i] = channel8(i == 0 ? 63 : 64 - i);
        return l;
    }();
    return *l;
}

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap screen_bitmap(int colour) {
    Bitmap b(create_bitmap_ex(8, kScreenW, kScreenH));
    clear_to_color(b.get(), colour);
    return b;
}

struct Rect {
    int x0, y0, x1, y1;  // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rect pointer_area(int mx, int my) {
    return {mx - 2, my - 2, mx + 17, my + 17};
}

std::string hex(unsigned rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFFu);
    return buf;
}

// "" if `area` of the screenshot shows `want` through `pal`, skipping `skip`.
std::string diff(const Shot& s, BITMAP* want, const Palette& pal, Rect area, const char* what,
                 Rect skip = {-1, -1, -2, -2}) {
    int bad = 0, total = 0, fx = 0, fy = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x) {
            if (skip.contains(x, y) || x >= kScreenW || y >= kScreenH) continue;
            ++total;
            if (s.rgb_at(x, y) != pal[getpixel(want, x, y)]) {
                if (bad++ == 0) fx = x, fy = y;
            }
        }
    if (bad == 0) return "";
    const unsigned got = s.rgb_at(fx, fy);
    auto it = lib().index_of.find(got);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%s: %d of %d pixels differ in (%d,%d)-(%d,%d); first at (%d,%d): want index %d "
                  "%s, got %s (editor index %d)",
                  what, bad, total, area.x0, area.y0, area.x1, area.y1, fx, fy, getpixel(want, fx, fy),
                  hex(pal[getpixel(want, fx, fy)]).c_str(), hex(got).c_str(),
                  it == lib().index_of.end() ? -1 : it->second);
    return buf;
}

template <typename... Rest>
std::string first_fault(const std::string& a, const Rest&... rest) {
    if (!a.empty() || sizeof...(rest) == 0) return a;
    if constexpr (sizeof...(rest) > 0) return first_fault(rest...);
    return a;
}

// ---------------------------------------------------------------------------------------------
// Expected pictures

struct CellTile {
    int cx, cy, tile;  // screen cell and tile index, drawn in list order (lower layers first)
    uint8_t flips = 0;
};

// Flipped pixel by pixel, each landing where map/tile_flips.h puts it.
void blit_tile(BITMAP* dst, int tile, int x, int y, uint8_t flips = 0) {
    if (flips == 0) {
        masked_blit(lib().sheet, dst, kTs * (tile % 30), kTs * (tile / 30), x, y, kTs, kTs);
        return;
    }
    for (int py = 0; py < kTs; ++py)
        for (int px = 0; px < kTs; ++px) {
            const int c = getpixel(lib().sheet, kTs * (tile % 30) + px, kTs * (tile / 30) + py);
            const TilePixel at = flipped_pixel(flips, px, py, kTs);
            if (c != 0) putpixel(dst, x + at.x, y + at.y, c);
        }
}

// The map view at a scroll of whole cells: tiles, solid markers, grid.
Bitmap view_picture(const std::vector<CellTile>& tiles, const std::vector<std::pair<int, int>>& solid = {}) {
    Bitmap b = screen_bitmap(kBackground);
    for (const CellTile& t : tiles) blit_tile(b.get(), t.tile, t.cx * kTs, t.cy * kTs, t.flips);
    for (auto [cx, cy] : solid) rectfill(b.get(), cx * kTs, cy * kTs, cx * kTs + 2, cy * kTs + 2, kInk);
    for (int x = 0; x < kScreenW; x += kTs) line(b.get(), x, 0, x, kScreenH, kInk);
    for (int y = 0; y < kScreenH; y += kTs) line(b.get(), 0, y, kScreenW, y, kInk);
    return b;
}

void draw_button(BITMAP* b, int x, int y, int w, int h, const char* label, int colour) {
    rectfill(b, x, y, x + w, y + h, colour);
    rect(b, x, y, x + w, y + h, kInk);
    textprintf_centre_ex(b, font, x + w / 2, y + h / 2, kInk, -1, "%s", label);
}

void draw_prompt(BITMAP* b, int x, int y, int w, int h, const char* caption, const std::string& text, int n) {
    rectfill(b, x, y, x + w, y + h, kPanel);
    rect(b, x, y, x + w, y + h, kInk);
    textout_centre_ex(b, font, caption, x + w / 2, y + 2, kInk, -1);
    textout_ex(b, font, text.c_str(), x + 5, y + 25, kInk, -1);
    line(b, x + 8 * n + 5, y + 30, x + 8 * n + 5, y + 25, kInk);
}

// ---------------------------------------------------------------------------------------------
// Screen checks

std::string check_view(const Shot& s, int mx, int my, const std::vector<CellTile>& tiles,
                       const std::vector<std::pair<int, int>>& solid = {}) {
    Bitmap want = view_picture(tiles, solid);
    return diff(s, want.get(), lib().editor, {0, 0, kViewRight, kViewBottom}, "map view",
                pointer_area(mx, my));
}

// The panel strips next to the view, where no button lies.
std::string check_panels(const Shot& s) {
    Bitmap want = screen_bitmap(kPanel);
    return first_fault(
        diff(s, want.get(), lib().editor, {kViewRight + 1, 0, 243, kScreenH - 1}, "right panel"),
        diff(s, want.get(), lib().editor, {0, kViewBottom + 1, 243, 194}, "bottom panel"));
}

std::string check_button(const Shot& s, int x, int y, int w, int h, const char* label, int colour) {
    Bitmap want = screen_bitmap(kPanel);
    draw_button(want.get(), x, y, w, h, label, colour);
    return diff(s, want.get(), lib().editor, {x, y, x + w, y + h}, label);
}

// The current tile next to the Tile button, or none when `tile` < 0.
std::string check_tile_preview(const Shot& s, int tile, uint8_t flips = 0) {
    Bitmap want = screen_bitmap(kPanel);
    if (tile >= 0) blit_tile(want.get(), tile, 290, 78, flips);
    return diff(s, want.get(), lib().editor, {286, 76, 318, 96}, "tile preview");
}

std::string check_layer_number(const Shot& s, int layer) {
    Bitmap want = screen_bitmap(kPanel);
    textprintf_ex(want.get(), font, 300, 125, kInk, -1, "%d", layer);
    return diff(s, want.get(), lib().editor, {297, 119, 318, 134}, "layer number");
}

std::string check_file_prompt(const Shot& s, const std::string& text, int n) {
    Bitmap want = screen_bitmap(kPanel);
    draw_prompt(want.get(), 5, 5, 150, 50, "filename", text, n);
    return diff(s, want.get(), lib().editor, {5, 5, 155, 55}, "file name prompt");
}

// A prompt shown with `caption`, whatever its line holds.
std::string check_prompt_open(const Shot& s, int x, int y, int w, int h, const char* caption) {
    Bitmap want = screen_bitmap(kPanel);
    draw_prompt(want.get(), x, y, w, h, caption, "", 0);
    return diff(s, want.get(), lib().editor, {x, y, x + w, y + h}, caption, {x + 1, y + 24, x + w - 1, y + 33});
}

std::string check_file_prompt_open(const Shot& s) {
    return check_prompt_open(s, 5, 5, 150, 50, "filename");
}

// The tiled profile's: the text in a field under the caption, the cursor after it.
std::string check_tiled_file_prompt(const Shot& s, const std::string& text) {
    Bitmap want = screen_bitmap(kPanel);
    draw_prompt_box(want.get(), 5, 5, 150, 50, "filename", text, text.size());
    return diff(s, want.get(), lib().editor, {5, 5, 155, 55}, "file name prompt");
}

// The prompt of names and values (object dialog, layers screen) showing `text`, the cursor
// after it. It takes one queued key a frame and sees Enter as held, so what was typed must be
// shown before Enter goes down.
std::string check_long_prompt(const Shot& s, const char* caption, const std::string& text, bool tiled = false) {
    Bitmap want = screen_bitmap(kPanel);
    if (tiled)
        draw_prompt_box(want.get(), 5, 95, 310, 40, caption, text, text.size());
    else
        draw_prompt(want.get(), 5, 95, 310, 40, caption, text, int(text.size()));
    return diff(s, want.get(), lib().editor, {5, 95, 315, 135}, caption);
}

std::string check_welcome(const Shot& s) {
    Bitmap want = screen_bitmap(0);
    for (int y = 0; y < kScreenH; ++y) line(want.get(), 0, y, kScreenW, y, y / 5);
    textout_centre_ex(want.get(), font, "WELCOME TO THE TILE MAP EDITOR", 160, 10, kTitleColour, -1);
    return diff(s, want.get(), lib().intro, {0, 0, kScreenW - 1, kScreenH - 1}, "welcome screen");
}

// The tile picker's first six rows of 11-pixel cells, with the highlight under the mouse.
std::string check_picker(const Shot& s, int mx, int my) {
    Bitmap want = screen_bitmap(kBackground);
    constexpr int c = kTs - 5;
    int px = 0, py = 0;
    for (int i = 0; i < 480; ++i) {
        masked_stretch_blit(lib().sheet, want.get(), kTs * (i % 30), kTs * (i / 30), kTs, kTs, px, py, c, c);
        px += c;
        if (px >= kScreenW) px = 0, py += c;
    }
    rect(want.get(), mx / c * c, my / c * c, mx / c * c + c, my / c * c + c, kInk);  // highlight
    return diff(s, want.get(), lib().editor, {0, 0, kScreenW - 1, 6 * c - 1}, "tile picker",
                pointer_area(mx, my));
}

std::string check_properties(const Shot& s, int mx, int my, int w, int h, int layers) {
    Bitmap want = screen_bitmap(kBackground);
    draw_button(want.get(), 5, 5, 50, 20, "width", kPanel);
    textprintf_centre_ex(want.get(), font, 75, 10, kInk, -1, "%d", w);
    draw_button(want.get(), 5, 30, 50, 20, "Height", kPanel);
    textprintf_centre_ex(want.get(), font, 75, 35, kInk, -1, "%d", h);
    draw_button(want.get(), 5, 55, 50, 20, "Layers", kPanel);
    textprintf_centre_ex(want.get(), font, 75, 60, kInk, -1, "%d", layers);
    draw_button(want.get(), 5, 180, 50, 20, "Close", kPanel);
    return diff(s, want.get(), lib().editor, {0, 0, kScreenW - 1, kScreenH - 1}, "map properties",
                pointer_area(mx, my));
}

// Overview of the default 50x50 map: 6x4 blocks stretched to the screen, the view's box.
std::string check_overview(const Shot& s, int mx, int my, const std::vector<std::pair<int, int>>& tile0_cells,
                           int box_x) {
    Bitmap canvas(create_bitmap_ex(8, 640, 480));
    clear_to_color(canvas.get(), kBackground);
    for (auto [cx, cy] : tile0_cells)
        masked_stretch_blit(lib().sheet, canvas.get(), 0, 0, kTs, kTs, cx * 6, cy * 4, 6, 4);
    Bitmap want = screen_bitmap(kBackground);
    stretch_blit(canvas.get(), want.get(), 0, 0, 300, 200, 0, 0, kScreenW, kScreenH);
    rect(want.get(), box_x, 0, box_x + 128, 72, kInk);
    return diff(s, want.get(), lib().editor, {0, 0, kScreenW - 1, kScreenH - 1}, "overview",
                pointer_area(mx, my));
}

// The help screen's first page: its heading band, the list's first line and the band of keys
// below (the page's place, right in the heading, is left out: it counts the lines).
std::string check_help(const Shot& s) {
    Bitmap want = screen_bitmap(kBackground);
    rectfill(want.get(), 0, 0, kScreenW - 1, 11, kPanel);
    rectfill(want.get(), 0, kScreenH - 12, kScreenW - 1, kScreenH - 1, kPanel);
    textout_ex(want.get(), font, "HELP: KEYS AND BUTTONS", 4, 2, kInk, -1);
    textout_ex(want.get(), font, "Keys (Ctrl is the left Control key)", 0, 14, kInk, -1);
    textout_ex(want.get(), font, "UP DOWN PGUP PGDN  ESC F1 ENTER: BACK", 4, kScreenH - 10, kInk, -1);
    return first_fault(diff(s, want.get(), lib().editor, {0, 0, 200, 11}, "help heading"),
                       diff(s, want.get(), lib().editor, {0, 12, kScreenW - 1, 22}, "help's first line"),
                       diff(s, want.get(), lib().editor, {0, kScreenH - 12, kScreenW - 1, kScreenH - 1},
                            "help's keys", pointer_area(kParkX, kParkY)));
}

// ---------------------------------------------------------------------------------------------
// Map files

// A map file as the editor writes it: four header lines, then column-major records.
std::string map_file(int w, int h, int layers, const std::map<std::tuple<int, int, int>, int>& tiles,
                     const char* eol = "\n") {
    std::string f = std::to_string(w) + eol + std::to_string(h) + eol + std::to_string(layers) + eol +
                    std::to_string(kTs) + eol;
    for (int l = 0; l < layers; ++l)
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                auto it = tiles.find({l, x, y});
                f += std::to_string(it == tiles.end() ? -1 : it->second) + " 0 0 ";
            }
    return f;
}

std::string first_difference(const std::string& got, const std::string& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    if (i == got.size() && i == want.size()) return "";
    auto around = [i](const std::string& t) {
        size_t from = i < 20 ? 0 : i - 20;
        return "\"" + t.substr(from, 40) + "\"";
    };
    return "files differ at byte " + std::to_string(i) + " (sizes " + std::to_string(got.size()) + " and " +
           std::to_string(want.size()) + "): got " + around(got) + ", want " + around(want);
}

// The behaviour tests' reference of the first editor frame (palette indices, binary PGM),
// compared with the whole screen but the pointer.
std::string check_reference_frame(const Shot& s, int mx, int my) {
    static const Bitmap want = [] {
        Bitmap b = screen_bitmap(0);
        std::ifstream in(std::string(TILEMAP_FIXTURES) + "/first_frame.pgm", std::ios::binary);
        std::string header;
        std::getline(in, header), std::getline(in, header), std::getline(in, header);  // P5, size, 255
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) putpixel(b.get(), x, y, in.get());
        return in ? std::move(b) : Bitmap();
    }();
    if (!want) return "cannot read the reference frame";
    return diff(s, want.get(), lib().editor, {0, 0, kScreenW - 1, kScreenH - 1}, "reference frame",
                pointer_area(mx, my));
}

// ---------------------------------------------------------------------------------------------

// Waits until the screen passes a check (a callable taking a Shot and returning "" or a fault).
#define ASSERT_SCREEN(...) ASSERT_EQ(x.wait_for(__VA_ARGS__, kScreenSeconds), "")
#define EXPECT_SCREEN(...) EXPECT_EQ(x.wait_for(__VA_ARGS__, kScreenSeconds), "")

class EditorE2E : public ::testing::Test {
protected:
    explicit EditorE2E(const std::string& screen = "320x240x24") : x(screen) {}

    void SetUp() override {
        ASSERT_NE(lib().sheet, nullptr) << "cannot load " << DATA_DAT_PATH;
        ASSERT_FALSE(dir.path().empty()) << "no temp folder";
        ASSERT_TRUE(x.ok()) << "no Xvfb display could be started";
    }

    // With the frame probe preloaded, next to any library `env` preloads: the input is paced
    // by the editor's frames.
    void launch(bool with_datafile = true, std::vector<std::string> env = {},
                const std::vector<std::string>& args = {}) {
        if (with_datafile) {
            ASSERT_TRUE(e2e::copy_file(DATA_DAT_PATH, dir / "data.dat"));
        }
        x.attach(nullptr);
        x.move(kParkX, kParkY);
        probe = std::make_unique<e2e::FrameProbe>();
        ASSERT_TRUE(probe->ok()) << "no frame probe file";
        std::string preload = std::string("LD_PRELOAD=") + FRAME_PROBE_PATH;
        for (auto it = env.begin(); it != env.end();) {
            if (it->rfind("LD_PRELOAD=", 0) == 0) {
                preload += ":" + it->substr(std::string("LD_PRELOAD=").size());
                it = env.erase(it);
            } else {
                ++it;
            }
        }
        env.push_back(preload);
        env.push_back(std::string(e2e::kFrameProbeVariable) + "=" + probe->path());
        editor = std::make_unique<e2e::Process>(TILEMAP_PATH, dir.path(), x.display(), env, args);
        ASSERT_TRUE(editor->started());
        x.attach(probe.get());
    }

    // Started in a way that ends it at once: its status, and what it printed on stderr.
    void expect_quick_end(int status, const std::string& err) {
        auto got = editor->wait(kExitSeconds);
        ASSERT_TRUE(got.has_value()) << "editor still running";
        EXPECT_EQ(*got, status);
        EXPECT_EQ(e2e::read_file(dir / "stdout.txt").value_or("?"), "");
        EXPECT_EQ(e2e::read_file(dir / "stderr.txt").value_or("?"), err);
    }

    // Starts the editor, waits for the welcome screen and leaves it with Enter.
    void open_editor() {
        ASSERT_NO_FATAL_FAILURE(launch());
        ASSERT_SCREEN(check_welcome);
        park();
        x.tap("Return");
        ASSERT_EQ(wait_view({}), "");
    }

    std::string wait_view(const std::vector<CellTile>& tiles, double seconds = kScreenSeconds) {
        return x.wait_for(
            [&](const Shot& s) {
                return first_fault(check_view(s, x.mouse_x(), x.mouse_y(), tiles), check_panels(s));
            },
            seconds);
    }

    // The library only learns the position from motion inside its window: move, then park.
    void park() { x.settle_at(kParkX, kParkY); }

    // Left button held on screen cell (cx, cy) in Draw mode.
    void paint(int cx, int cy, int button = 1) {
        x.hold_button(cx * kTs + 8, cy * kTs + 8, button, 0.2);
        park();
    }

    // In an open file name prompt showing `shown` with the cursor at `n`: types `name`, Enter.
    void answer_file_prompt(const std::string& shown, int n, const std::string& name) {
        ASSERT_SCREEN([&](const Shot& s) { return check_file_prompt(s, shown, n); });
        x.type(name);
        ASSERT_SCREEN([&](const Shot& s) { return check_file_prompt(s, name, int(name.size())); });
        x.tap("Return");
    }

    void expect_file(const std::string& name, const std::string& want) {
        std::string fault = "file " + name + " not written";
        for (int i = 0; i < kFilePolls; ++i) {
            if (auto got = e2e::read_file(dir / name)) {
                fault = first_difference(*got, want);
                if (fault.empty()) return;
            }
            e2e::sleep_s(0.03);
        }
        ADD_FAILURE() << fault;
    }

    // Escape held until the editor ends: a tap can fall between two frames of a busy machine.
    void quit() {
        ASSERT_TRUE(editor->running()) << "editor ended early";
        x.key_down("Escape");
        auto status = editor->wait(kQuitSeconds);
        x.key_up("Escape");
        ASSERT_TRUE(status.has_value()) << "editor still running after Escape";
        EXPECT_EQ(*status, 1);
    }
    // The tiled profile's: Ctrl+Q, again while the editor asks about unsaved changes.
    void quit_tiled() {
        ASSERT_TRUE(editor->running()) << "editor ended early";
        std::optional<int> status;
        for (int tries = 0; tries < 10 && !status; ++tries) {
            x.chord("Control_L", "q");
            status = editor->wait(2.0);
        }
        ASSERT_TRUE(status.has_value()) << "editor still running after Ctrl+Q";
        EXPECT_EQ(*status, 1);
    }

    ScratchDir dir{"tilemap-e2e"};
    e2e::XSession x;
    std::unique_ptr<e2e::Process> editor;
    std::unique_ptr<e2e::FrameProbe> probe;  // the editor's, last launched
};

TEST_F(EditorE2E, WelcomeScreenThenEmptyEditorThenEscapeExitsWithOne) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_SCREEN(check_welcome);
    park();
    x.tap("Return");
    ASSERT_SCREEN([&](const Shot& s) {
        return first_fault(check_view(s, x.mouse_x(), x.mouse_y(), {}), check_panels(s),
                           check_button(s, 247, 78, 37, 17, "Tile", kPanel), check_tile_preview(s, 0),
                           check_layer_number(s, 0), check_button(s, 247, 140, 70, 17, "All", kPanel),
                           check_button(s, 50, 220, 40, 17, "FILL", kPanel),
                           check_reference_frame(s, x.mouse_x(), x.mouse_y()));
    });
    quit();
}

TEST_F(EditorE2E, HeldRightArrowScrollsPaintedTileAwayAndLeftBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");

    x.tap("Right", 0.3);
    // Scrolled by whole tiles: one step puts the tile in column 0, more take it off screen.
    ASSERT_SCREEN([&](const Shot& s) {
        std::string one = check_view(s, x.mouse_x(), x.mouse_y(), {{0, 1, 0}});
        std::string more = check_view(s, x.mouse_x(), x.mouse_y(), {});
        return one.empty() || more.empty() ? "" : more;
    });

    x.key_down("Left");  // left stops at offset 0
    std::string back = wait_view({{1, 1, 0}});
    x.key_up("Left");
    EXPECT_EQ(back, "");
    quit();
}

TEST_F(EditorE2E, WithoutDatafileExitsWith255AtOnceAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(launch(false));
    expect_quick_end(255, "tilemap: cannot use data.dat: cannot open (No such file or directory)\n");
}

TEST_F(EditorE2E, ACutDatafileExitsWith255AtOnceAndSaysWhy) {
    const std::string bytes = e2e::read_file(DATA_DAT_PATH).value_or("");
    ASSERT_TRUE(e2e::write_file(dir / "data.dat", bytes.substr(0, 61000)));
    ASSERT_NO_FATAL_FAILURE(launch(false));
    expect_quick_end(255, "tilemap: cannot use data.dat: object 0 ends early: 60959 of its 122886 bytes "
                          "are there\n");
}

// A library preloaded into the editor makes one device's install fail.
TEST_F(EditorE2E, AFailedKeyboardMouseOrTimerExitsWithTwoAndSaysWhich) {
    for (const std::string device : {"keyboard", "mouse", "timer"}) {
        SCOPED_TRACE(device);
        ASSERT_NO_FATAL_FAILURE(launch(true, {std::string("LD_PRELOAD=") + FAIL_DEVICE_PATH,
                                              "TILEMAP_FAIL_DEVICE=" + device}));
        expect_quick_end(2, "tilemap: cannot use the " + device + ": no " + device + " driver\n");
    }
}

TEST_F(EditorE2E, LeftPaintsRightErasesAndEyeDropOfEmptyCellMakesLeftErase) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    paint(1, 1, 3);  // X button 3 is the right button
    ASSERT_EQ(wait_view({}), "");
    paint(1, 1);
    paint(3, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}, {3, 1, 0}}), "");

    x.tap("e");
    ASSERT_SCREEN([](const Shot& s) { return check_button(s, 50, 195, 68, 17, "Eye Drop", kBackground); });
    x.click(5 * kTs + 8, 5 * kTs + 8);  // an empty cell: current tile -1, back to Draw
    park();
    ASSERT_SCREEN([](const Shot& s) {
        return first_fault(check_button(s, 50, 195, 68, 17, "Eye Drop", kPanel), check_tile_preview(s, -1));
    });
    paint(1, 1);
    EXPECT_EQ(wait_view({{3, 1, 0}}), "");
    quit();
}

TEST_F(EditorE2E, CtrlSWritesPaintedCellRecordInColumnOrder) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.chord("Control_L", "s");  // no printable key was pressed before: the prompt starts empty
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "m1.map"));
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    expect_file("m1.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}}));
    quit();
}

TEST_F(EditorE2E, CtrlLLoadsCrLfFileAndShowsItsTilesSolidCellsAndBackgroundBeyond) {
    // 10x10, one layer, a few tiles, two solid cells, one flag written as 7.
    std::string f = "10\r\n10\r\n1\r\n16\r\n";
    for (int cx = 0; cx < 10; ++cx)
        for (int cy = 0; cy < 10; ++cy) {
            int tile = -1;
            const char* flags = "0 0";
            if (cx == 0 && cy == 0) tile = 5;
            if (cx == 3 && cy == 2) tile = 63, flags = "1 0";
            if (cx == 9 && cy == 0) tile = 479;
            if (cx == 9 && cy == 9) tile = 100, flags = "7 1";
            f += std::to_string(tile) + " " + flags + " ";
        }
    ASSERT_TRUE(e2e::write_file(dir / "ld.map", f));

    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.chord("Control_L", "l");
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "ld.map"));
    ASSERT_SCREEN([&](const Shot& s) {
        return first_fault(check_view(s, x.mouse_x(), x.mouse_y(),
                                      {{0, 0, 5}, {3, 2, 63}, {9, 0, 479}, {9, 9, 100}}, {{3, 2}, {9, 9}}),
                           check_panels(s));
    });
    quit();
}

TEST_F(EditorE2E, TKeyPickerClickAt40x25ChoosesTile63ThatThenPaints) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("t");
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.click(40, 25);
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, 63); });
    paint(1, 1);
    EXPECT_EQ(wait_view({{1, 1, 63}}), "");
    quit();
}

// G opens the terrain picker; the terrain clicked paints corners: dirt at grid point (2, 2)
// makes its four cells plain dirt (tiles 15..17), grass at (3, 2) then the transitions around it.
TEST_F(EditorE2E, GPicksATerrainThatPaintsCornersAndTheSavedCellsAreItsTiles) {
    auto picker_shown = [](bool shown) {
        return [shown](const Shot& s) -> std::string {
            // The picker clears the whole screen; the editor's panel is not the background.
            const bool background = s.rgb_at(300, 230) == lib().editor[kBackground];
            return background == shown ? "" : shown ? "no terrain picker" : "still the terrain picker";
        };
    };
    auto choose = [&](int entry) {
        x.tap("g");
        ASSERT_SCREEN(picker_shown(true));
        x.click(60, 14 + 18 * entry + 8);  // entries 18 pixels apart under the heading
        park();
        ASSERT_SCREEN(picker_shown(false));
    };
    ASSERT_NO_FATAL_FAILURE(open_editor());
    ASSERT_NO_FATAL_FAILURE(choose(1));  // dirt, of grass and dirt
    x.hold_button(2 * kTs, 2 * kTs, 1, 0.2);
    park();
    ASSERT_NO_FATAL_FAILURE(choose(0));  // grass
    x.hold_button(3 * kTs, 2 * kTs, 1, 0.2);
    park();
    x.chord("Control_L", "s");  // the two presses of G come first, as typing
    ASSERT_SCREEN([&](const Shot& s) { return check_file_prompt(s, "gg", 2); });
    x.type(".map");
    ASSERT_SCREEN([&](const Shot& s) { return check_file_prompt(s, "gg.map", 6); });
    x.tap("Return");
    const std::map<std::pair<int, int>, int> want = {
        {{2, 1}, 247}, {{2, 2}, 245}, {{3, 1}, 250}, {{3, 2}, 249}, {{1, 1}, -2}, {{1, 2}, -2}};
    std::string fault = "gg.map not written";
    for (int i = 0; i < kFilePolls && !fault.empty(); ++i, e2e::sleep_s(0.03)) {
        const std::optional<std::string> got = e2e::read_file(dir / "gg.map");
        if (!got) continue;
        std::istringstream in(*got);
        int w, h, layers, ts;
        in >> w >> h >> layers >> ts;
        fault = "";
        for (int l = 0; l < layers && fault.empty(); ++l)
            for (int cx = 0; cx < w; ++cx)
                for (int cy = 0; cy < h; ++cy) {
                    int tile, f0, f1;
                    in >> tile >> f0 >> f1;
                    const auto it = want.find({cx, cy});
                    const int expect = l == 0 && it != want.end() ? it->second : -1;
                    const bool ok = expect == -2 ? tile >= 15 && tile <= 17 : tile == expect;
                    if (!ok && fault.empty())
                        fault = "layer " + std::to_string(l) + " cell " + std::to_string(cx) + "," +
                                std::to_string(cy) + " holds " + std::to_string(tile);
                }
        if (!in) fault = "gg.map is short";
    }
    EXPECT_EQ(fault, "");
    quit();
}

TEST_F(EditorE2E, PropertiesWidthTypedThereIsSavedInFirstLine) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("p");
    ASSERT_SCREEN([&](const Shot& s) { return check_properties(s, x.mouse_x(), x.mouse_y(), 50, 50, 2); });

    x.move(30, 15);
    x.button_down();  // the width prompt opens while the button is down
    // It takes the queued "p" of the P key first.
    std::string opened = x.wait_for([](const Shot& s) {
        Bitmap want = screen_bitmap(kPanel);
        draw_prompt(want.get(), 70, 20, 100, 40, "Map Width", "p", 1);
        return diff(s, want.get(), lib().editor, {70, 20, 170, 60}, "width prompt");
    });
    x.button_up();
    ASSERT_EQ(opened, "");
    x.xdo("key --delay 40 BackSpace 6 0");
    ASSERT_SCREEN([](const Shot& s) {
        Bitmap want = screen_bitmap(kPanel);
        draw_prompt(want.get(), 70, 20, 100, 40, "Map Width", "60", 2);
        return diff(s, want.get(), lib().editor, {70, 20, 170, 60}, "width prompt");
    });
    x.tap("Return");
    ASSERT_SCREEN([&](const Shot& s) { return check_properties(s, x.mouse_x(), x.mouse_y(), 60, 50, 2); });
    x.click(30, 190);
    park();
    ASSERT_EQ(wait_view({}), "");

    x.chord("Control_L", "s");
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("60", 0, "w.map"));  // the old text until typing
    expect_file("w.map", map_file(60, 50, 2, {}));
    quit();
}

TEST_F(EditorE2E, ToolbarFillTilePickerLayerAndAllButtons) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.click(70, 228);  // FILL
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_button(s, 50, 220, 40, 17, "FILL", kBackground); });
    x.click(2 * kTs + 8, 2 * kTs + 8);
    x.click(4 * kTs + 8, 3 * kTs + 8);
    park();
    const std::vector<CellTile> fill0 = {{2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {2, 3, 0}, {3, 3, 0}, {4, 3, 0}};
    ASSERT_EQ(wait_view(fill0), "");

    x.click(265, 86);  // Tile
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.click(40, 25);
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, 63); });

    x.click(270, 126);  // Layer
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_layer_number(s, 1); });

    x.click(282, 148);  // All -> Current: only the empty layer 1 is drawn
    park();
    ASSERT_SCREEN([&](const Shot& s) {
        return first_fault(check_button(s, 247, 140, 70, 17, "Current", kPanel),
                           check_view(s, x.mouse_x(), x.mouse_y(), {}));
    });

    // Fill is still the tool: fill cells (2..3, 2) of layer 1 with tile 63.
    x.click(2 * kTs + 8, 2 * kTs + 8);
    x.click(3 * kTs + 8, 2 * kTs + 8);
    park();
    ASSERT_EQ(wait_view({{2, 2, 63}, {3, 2, 63}}), "");

    x.click(282, 148);  // Current -> All: layer 1 over layer 0
    park();
    std::vector<CellTile> both = fill0;
    both.push_back({2, 2, 63});
    both.push_back({3, 2, 63});
    ASSERT_SCREEN([&](const Shot& s) {
        return first_fault(check_button(s, 247, 140, 70, 17, "All", kPanel),
                           check_view(s, x.mouse_x(), x.mouse_y(), both));
    });
    quit();
}

TEST_F(EditorE2E, SaveButtonWritesFileAndOverviewPressMovesView) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.click(272, 192);  // Save
    park();
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "b.map"));
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    expect_file("b.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}}));

    x.tap("m");
    ASSERT_SCREEN([&](const Shot& s) { return check_overview(s, x.mouse_x(), x.mouse_y(), {{1, 1}}, 0); });
    x.click(7, 2);  // scroll offset 800 * 7 / 320 = 17, snapped to 16; 0 down
    ASSERT_SCREEN([&](const Shot& s) { return check_overview(s, x.mouse_x(), x.mouse_y(), {{1, 1}}, 6); });
    park();
    x.tap("Return");
    EXPECT_EQ(wait_view({{0, 1, 0}}), "");
    quit();
}

// Pressing C just before Ctrl empties the map; Ctrl+Z gives it back before the save.
TEST_F(EditorE2E, ClearUndoneWithCtrlZIsNotInTheSavedFile) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.tap("c");
    ASSERT_EQ(wait_view({}), "");
    x.chord("Control_L", "z");
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.chord("Control_L", "s");
    // The prompt first types the queued "c"; the Ctrl+Z and Ctrl+S presses are dropped.
    ASSERT_SCREEN([](const Shot& s) { return check_file_prompt(s, "c", 1); });
    x.tap("BackSpace");
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "u.map"));
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    expect_file("u.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}}));
    quit();
    EXPECT_EQ(e2e::read_file(dir / "stderr.txt").value_or("?"), "");  // saved: nothing to keep
}

// F1 shows the help over the whole screen; Escape brings the map back, and the editor goes on
// (the Escape does not also end it).
TEST_F(EditorE2E, F1ShowsTheHelpAndEscapeReturnsToTheMap) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.tap("F1");
    ASSERT_SCREEN(check_help);
    x.tap("Escape");
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    ASSERT_TRUE(editor->running()) << "the Escape that closed the help ended the editor";
    paint(2, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}, {2, 1, 0}}), "");
    quit();
}

// The layers screen: a tile layer added above layer 0, renamed, moved to the top and hidden;
// the saved map holds the stack so, and the picture no longer shows the hidden layer.
TEST_F(EditorE2E, TheLayersScreenAddsRenamesMovesAndHidesALayer) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("l");
    const auto button = [](int i) { return 14 + i * 20 + 8; };  // down the right side
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(221, 14) == 0xffffff ? "" : "no layers screen"; });
    x.click(260, button(0));  // Add tiles: "Tile Layer 3" at place 1
    x.click(260, button(3));  // Rename
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) == 0xffffff ? "" : "no name prompt"; });
    x.xdo("key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
          "BackSpace BackSpace BackSpace BackSpace BackSpace w a l l s");
    ASSERT_SCREEN([](const Shot& s) { return check_long_prompt(s, "Layer name", "walls"); });
    x.tap("Return");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) != 0xffffff ? "" : "the prompt stayed"; });
    x.click(260, button(4));  // Up: above layer 1, the top
    x.click(260, button(6));  // Hide
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(8, 18) != 0xffffff ? "" : "the top layer still shown"; });
    x.click(260, button(7));  // Close
    park();
    ASSERT_EQ(wait_view({}), "");
    x.chord("Control_L", "s");  // the screen dropped what was queued: the prompt starts empty
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "layers.map"));
    for (int i = 0; i < kFilePolls && !e2e::read_file(dir / "layers.map"); ++i) e2e::sleep_s(0.03);
    quit();
    const std::string tool = std::string(TILEMAP_TOOL_PATH) + " export '" + (dir / "layers.map") + "' -o '" +
                             (dir / "layers.tmx") + "' --data '" + DATA_DAT_PATH + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(tool.c_str()), 0);
    const std::string tmx = e2e::read_file(dir / "layers.tmx").value_or("");
    std::vector<std::string> layers;  // each <layer ...> start tag, bottom to top
    for (size_t at = tmx.find("<layer "); at != std::string::npos; at = tmx.find("<layer ", at + 1))
        layers.push_back(tmx.substr(at, tmx.find('>', at) - at));
    ASSERT_EQ(layers.size(), 3u) << tmx;
    EXPECT_NE(layers[2].find("name=\"walls\""), std::string::npos) << layers[2];
    EXPECT_NE(layers[2].find("visible=\"0\""), std::string::npos) << layers[2];
    EXPECT_EQ(layers[1].find("visible"), std::string::npos) << layers[1];
}

// A desktop logging out or a terminal closing: the editor keeps the unsaved map and ends as on
// Escape.
// The object tool: a point placed with a click, named and given an int property in its
// dialog, saved with Ctrl+S; the file and its Tiled export hold it.
TEST_F(EditorE2E, AnObjectPlacedNamedAndGivenAnIntIsInTheFileAndItsTiledExport) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("o");
    x.click(40, 40);  // a point at the centre of cell (2, 2)
    park();
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(40, 37) == 0xffffff ? "" : "no cross at (40, 40)"; });
    x.tap("Return");
    const auto dialog = [](const Shot& s) { return s.rgb_at(5, 14) == 0xffffff ? "" : "no object dialog"; };
    ASSERT_SCREEN(dialog);
    // Waits for white ink in (x0, y0)-(x1, y1), or for none.
    const auto ink = [&](int x0, int y0, int x1, int y1, bool want) {
        return x.wait_for([=](const Shot& s) {
            bool any = false;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) any = any || s.rgb_at(x, y) == 0xffffff;
            return any == want ? "" : "ink in the wrong place";
        });
    };
    const auto answer = [&](int cx, int cy, const std::string& keys, const char* caption, const std::string& text) {
        x.click(cx, cy);
        ASSERT_EQ(ink(5, 95, 5, 95, true), "");  // the prompt's box
        x.xdo("key --delay 40 " + keys);
        ASSERT_SCREEN([&](const Shot& s) { return check_long_prompt(s, caption, text); });
        x.tap("Return");
        ASSERT_EQ(ink(5, 95, 5, 95, false), "");
    };
    ASSERT_NO_FATAL_FAILURE(answer(30, 20, "s p a w n", "Name", "spawn"));
    x.click(30, 227);                                        // Add
    ASSERT_EQ(ink(95, 50, 135, 58, true), "");               // its type, string
    x.click(110, 54);                                        // to int: the status says "type set"
    ASSERT_EQ(ink(72, 204, 120, 212, false), "");
    ASSERT_NO_FATAL_FAILURE(answer(40, 54, "h p", "Property name", "hp"));          // its name
    ASSERT_NO_FATAL_FAILURE(answer(200, 54, "BackSpace 4 2", "Value (int)", "42"));  // its value, 0 before
    x.click(290, 227);              // Close
    park();
    ASSERT_SCREEN([](const Shot& s) {
        return s.rgb_at(5, 14) != 0xffffff && s.rgb_at(40, 37) == 0xffffff ? "" : "the dialog did not close";
    });
    x.chord("Control_L", "s");  // the dialog took what was queued: the prompt starts empty
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "obj.map"));
    const std::string section = "\ntilemap-objects 1\ngroup \"objects\"\nobject 1 40 40 0 0 \"spawn\" \"\"\n"
                                "property int \"hp\" \"42\"\nend\n";
    expect_file("obj.map", map_file(50, 50, 2, {}) + section);
    quit();
    const std::string tool = std::string(TILEMAP_TOOL_PATH) + " export '" + (dir / "obj.map") + "' -o '" +
                             (dir / "obj.tmx") + "' --data '" + DATA_DAT_PATH + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(tool.c_str()), 0);
    const std::string tmx = e2e::read_file(dir / "obj.tmx").value_or("");
    for (const char* part : {"<object id=\"1\" name=\"spawn\" x=\"40\" y=\"40\">",
                             "<property name=\"hp\" type=\"int\" value=\"42\" />", "<point />"})
        EXPECT_NE(tmx.find(part), std::string::npos) << part << " not in\n" << tmx;
}

TEST_F(EditorE2E, StopSignalKeepsUnsavedChangesAndExitsWithOne) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        ASSERT_NO_FATAL_FAILURE(open_editor());
        paint(2, 3);
        ASSERT_EQ(wait_view({{2, 3, 0}}), "");
        editor->signal(sig);
        auto status = editor->wait(kExitSeconds);
        ASSERT_TRUE(status.has_value()) << "editor still running after the signal";
        EXPECT_EQ(*status, 1);
        const std::string err = e2e::read_file(dir / "stderr.txt").value_or("");
        const std::string said = "tilemap: unsaved changes kept in ";
        ASSERT_TRUE(err.rfind(said + dir / "state/tilemap/", 0) == 0 && err.back() == '\n') << err;
        const std::string kept = err.substr(said.size(), err.size() - said.size() - 1);
        EXPECT_EQ(e2e::read_file(kept).value_or("?"), map_file(50, 50, 2, {{{0, 2, 3}, 0}}));
        std::remove(kept.c_str());
    }
}

// The view at zoom 2 or 4 at a scroll of whole cells: each tile every zoom-th sheet pixel
// across and down in screen cells of 16 / zoom pixels, and the grid at that spacing.
Bitmap zoomed_view_picture(const std::vector<CellTile>& tiles, int zoom) {
    Bitmap b = screen_bitmap(kBackground);
    const int side = kTs / zoom;
    for (const CellTile& t : tiles)
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px) {
                const int c = getpixel(lib().sheet, kTs * (t.tile % 30) + zoom * px, kTs * (t.tile / 30) + zoom * py);
                if (c != 0) putpixel(b.get(), t.cx * side + px, t.cy * side + py, c);
            }
    for (int x = 0; x < kScreenW; x += side) line(b.get(), x, 0, x, kScreenH, kInk);
    for (int y = 0; y < kScreenH; y += side) line(b.get(), 0, y, kScreenW, y, kInk);
    return b;
}

// Over the view, turns of the wheel (buttons 4 and 5) scroll two tiles a notch, across with
// Shift; the middle button drags the map; - and = zoom out and in around the view's middle,
// Ctrl+wheel around the pointer. Cells (1, 1), (3, 2) and (10, 8) are painted.
TEST_F(EditorE2E, TheWheelTheMiddleButtonAndTheZoomMoveAndScaleTheView) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    for (auto [cx, cy] : {std::pair{1, 1}, {3, 2}, {10, 8}}) paint(cx, cy);
    const std::vector<CellTile> home = {{1, 1, 0}, {3, 2, 0}, {10, 8, 0}};
    ASSERT_EQ(wait_view(home), "");
    const auto zoomed = [&](const std::vector<CellTile>& tiles, int zoom) {
        return x.wait_for([&, zoom](const Shot& s) {
            Bitmap want = zoomed_view_picture(tiles, zoom);
            return first_fault(diff(s, want.get(), lib().editor, {0, 0, kViewRight, kViewBottom}, "zoomed view",
                                    pointer_area(x.mouse_x(), x.mouse_y())),
                               check_panels(s));
        });
    };
    x.move(101, 101);
    x.move(100, 100);
    // The middle button held along the points, each seen by a frame.
    const auto middle_drag = [&](std::vector<std::pair<int, int>> points) {
        x.button_down(2);
        for (auto [px, py] : points) x.move(px, py);
        x.button_up(2);
    };
    const struct {
        std::string held;  // a modifier held until the move is seen
        std::string what;
        std::function<void()> input;
        int end_x, end_y;  // where it leaves the pointer
        std::vector<CellTile> shown;
    } moves[] = {
        {"", "wheel down", [&] { ASSERT_TRUE(x.xdo("click 5")); }, 100, 100, {{3, 0, 0}, {10, 6, 0}}},  // two tiles
        {"", "wheel up", [&] { ASSERT_TRUE(x.xdo("click 4")); }, 100, 100, home},
        {"Shift_L", "wheel down", [&] { ASSERT_TRUE(x.xdo("click 5")); }, 100, 100, {{1, 2, 0}, {8, 8, 0}}},
        {"Shift_L", "wheel up", [&] { ASSERT_TRUE(x.xdo("click 4")); }, 100, 100, home},
        // 32 and 16 pixels left and up: the map follows, two tiles and one.
        {"", "middle drag away", [&] { middle_drag({{84, 92}, {68, 84}}); }, 68, 84, {{1, 1, 0}, {8, 7, 0}}},
        {"", "middle drag back", [&] { middle_drag({{100, 100}}); }, 100, 100, home},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.held + " " + m.what);
        if (!m.held.empty()) x.key_down(m.held);
        ASSERT_NO_FATAL_FAILURE(m.input());
        x.move(m.end_x, m.end_y);
        const std::string shown = wait_view(m.shown);
        if (!m.held.empty()) x.key_up(m.held);
        ASSERT_EQ(shown, "");
    }

    x.tap("minus");
    ASSERT_EQ(zoomed(home, 2), "");
    x.tap("minus");
    ASSERT_EQ(zoomed(home, 4), "");
    // At (8, 8) a quarter shows map pixel (32, 32): at half it stays there, at offset (16, 16).
    x.move(9, 9);
    x.move(8, 8);
    x.key_down("Control_L");  // held until the zoom is seen
    ASSERT_TRUE(x.xdo("click 4"));
    const std::string zoomed_in = zoomed({{0, 0, 0}, {2, 1, 0}, {9, 7, 0}}, 2);
    x.key_up("Control_L");
    ASSERT_EQ(zoomed_in, "");
    // The view's middle, (120, 96), shows (256, 208): at full size (136, 112), to whole tiles.
    x.tap("equal");
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    quit();
}

// Pictures for the README, made only when TILEMAP_SCREENSHOT_DIR names a folder.
// With --keys tiled: Ctrl+S writes the map named on the command line at once, keys typed in
// the editor never reach a prompt, Escape cancels Ctrl+Shift+S's prompt, and Ctrl+Q quits.
TEST_F(EditorE2E, TiledKeysSaveAtOnceKeepTypingOutOfPromptsAndEscapeCancels) {
    ASSERT_TRUE(e2e::write_file(dir / "m.map", map_file(50, 50, 2, {})));
    ASSERT_NO_FATAL_FAILURE(launch(true, {}, {"--keys", "tiled", "m.map"}));
    ASSERT_SCREEN(check_welcome);
    park();
    x.tap("Return");
    ASSERT_EQ(wait_view({}), "");
    const auto names = [&] {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) out.insert(e.path().filename());
        return out;
    };
    const std::set<std::string> before = names();

    paint(1, 1);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    x.chord("Control_L", "s");
    expect_file("m.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}}));
    EXPECT_EQ(wait_view({{1, 1, 0}}), "");  // and no prompt
    EXPECT_EQ(names(), before);

    x.type("40");  // no key of the editor's, queued as typing
    x.key_down("Control_L");
    x.chord("Shift_L", "s");
    x.key_up("Control_L");
    ASSERT_SCREEN([&](const Shot& s) { return check_tiled_file_prompt(s, "m.map"); });
    x.type("x");
    ASSERT_SCREEN([&](const Shot& s) { return check_tiled_file_prompt(s, "m.mapx"); });
    x.tap("Escape");
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    ASSERT_TRUE(editor->running()) << "Escape ended the editor";
    EXPECT_EQ(names(), before);

    paint(2, 2);  // the map's file is still m.map
    ASSERT_EQ(wait_view({{1, 1, 0}, {2, 2, 0}}), "");
    x.chord("Control_L", "s");
    expect_file("m.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}, {{0, 2, 2}, 0}}));
    EXPECT_EQ(names(), before);

    x.chord("Control_L", "q");  // saved: no question
    auto status = editor->wait(kExitSeconds);
    ASSERT_TRUE(status.has_value()) << "editor still running after Ctrl+Q";
    EXPECT_EQ(*status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "state/tilemap")) << "a recovery copy of a saved map";
}

TEST_F(EditorE2E, ReadmeScreenshots) {
    const char* out = std::getenv("TILEMAP_SCREENSHOT_DIR");
    if (!out || !*out) GTEST_SKIP() << "TILEMAP_SCREENSHOT_DIR not set";
    const std::string folder = out;
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_SCREEN(check_welcome);
    EXPECT_TRUE(x.save_png(folder + "/welcome.png"));
    park();
    x.tap("Return");
    ASSERT_EQ(wait_view({}), "");

    auto pick = [&](int col, int row) {  // picker cell (col, row)
        x.tap("t");
        ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
        x.click(col * 11 + 5, row * 11 + 5);
        park();
        ASSERT_SCREEN([&](const Shot& s) { return check_tile_preview(s, row * 30 + col); });
    };
    auto fill = [&](int x1, int y1, int x2, int y2) {  // screen cells, with the F key's tool
        x.tap("f");
        x.click(x1 * kTs + 8, y1 * kTs + 8);
        x.click(x2 * kTs + 8, y2 * kTs + 8);
    };
    // Ground on layer 0: grass, a sand path, a pond, a brick floor.
    ASSERT_NO_FATAL_FAILURE(pick(0, 0));
    fill(0, 0, 14, 11);
    ASSERT_NO_FATAL_FAILURE(pick(0, 1));
    fill(2, 0, 3, 11);
    ASSERT_NO_FATAL_FAILURE(pick(16, 1));
    fill(8, 2, 13, 5);
    ASSERT_NO_FATAL_FAILURE(pick(0, 4));
    fill(9, 8, 13, 10);
    x.click(70, 228);   // FILL again: back to Draw
    x.click(270, 126);  // Layer 1 for things standing on the ground
    const int things[][4] = {{0, 11, 0, 2},  {0, 11, 6, 1},  {0, 11, 7, 3}, {1, 11, 1, 6},
                             {1, 11, 5, 10}, {11, 10, 5, 6}, {11, 10, 6, 7}};
    int picked = -1;
    for (auto& t : things) {
        if (picked != t[0] * 100 + t[1]) {
            ASSERT_NO_FATAL_FAILURE(pick(t[0], t[1]));
            picked = t[0] * 100 + t[1];
        }
        x.hold_button(t[2] * kTs + 8, t[3] * kTs + 8, 1, 0.12);
    }
    park();
    int ground[15][12];
    const auto lay = [&](int tile, int x1, int y1, int x2, int y2) {
        for (int cx = x1; cx <= x2; ++cx)
            for (int cy = y1; cy <= y2; ++cy) ground[cx][cy] = tile;
    };
    lay(0, 0, 0, 14, 11);
    lay(30, 2, 0, 3, 11);
    lay(46, 8, 2, 13, 5);
    lay(120, 9, 8, 13, 10);
    std::vector<CellTile> scene;
    for (int cx = 0; cx < 15; ++cx)
        for (int cy = 0; cy < 12; ++cy) scene.push_back({cx, cy, ground[cx][cy]});
    for (auto& t : things) scene.push_back({t[2], t[3], t[1] * 30 + t[0]});
    ASSERT_EQ(wait_view(scene), "");
    EXPECT_TRUE(x.save_png(folder + "/editor.png"));

    x.tap("t");
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.move(40, 25);
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    EXPECT_TRUE(x.save_png(folder + "/picker.png"));
    x.click(40, 25);
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, 2 * 30 + 3); });

    x.tap("p");
    ASSERT_SCREEN([&](const Shot& s) { return check_properties(s, x.mouse_x(), x.mouse_y(), 50, 50, 2); });
    EXPECT_TRUE(x.save_png(folder + "/properties.png"));
    x.click(30, 190);
    park();
    ASSERT_EQ(wait_view(scene), "");

    x.tap("m");
    ASSERT_SCREEN([&](const Shot& s) {
        return check_view(s, x.mouse_x(), x.mouse_y(), scene).empty() ? "no overview" : "";
    });
    EXPECT_TRUE(x.save_png(folder + "/overview.png"));
    x.tap("Return");
    ASSERT_EQ(wait_view(scene), "");
    quit();
}

// The left button held along the points, in screen pixels, each seen by a frame.
void drag_along(e2e::XSession& x, const std::vector<std::pair<int, int>>& points) {
    x.move(points[0].first, points[0].second);
    x.button_down();
    for (auto [px, py] : points) x.move(px, py);
    x.button_up();
}

// "" once no pixel of the view but under the pointer is the background: the map covers it.
std::string view_covered(const Shot& s, int mx, int my) {
    const Rect pointer = pointer_area(mx, my);
    for (int y = 0; y <= kViewBottom; ++y)
        for (int x = 0; x <= kViewRight; ++x)
            if (!pointer.contains(x, y) && s.rgb_at(x, y) == lib().editor[kBackground])
                return "background at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// More pictures for the README, in the editor's own keys: terrains painted over grass, objects
// with their dialog, the layers screen and the help.
TEST_F(EditorE2E, ReadmeScreenshotsOfTerrainsObjectsLayersAndHelp) {
    const char* out = std::getenv("TILEMAP_SCREENSHOT_DIR");
    if (!out || !*out) GTEST_SKIP() << "TILEMAP_SCREENSHOT_DIR not set";
    const std::string folder = out;
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("t");  // grass, tile 0, over the whole view
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.click(5, 5);
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, 0); });
    x.tap("f");
    x.click(8, 8);
    x.click(14 * kTs + 8, 11 * kTs + 8);
    park();
    ASSERT_SCREEN([&](const Shot& s) { return view_covered(s, x.mouse_x(), x.mouse_y()); });

    const auto terrain = [&](int entry) {  // grass, dirt, sand, water
        x.tap("g");
        ASSERT_SCREEN([](const Shot& s) {
            return s.rgb_at(300, 230) == lib().editor[kBackground] ? "" : "no terrain picker";
        });
        x.click(60, 14 + 18 * entry + 8);
        park();
        ASSERT_SCREEN([](const Shot& s) {
            return s.rgb_at(300, 230) == lib().editor[kPanel] ? "" : "still the terrain picker";
        });
    };
    const auto point = [](int gx, int gy) { return std::pair{gx * kTs, gy * kTs}; };  // grid points
    ASSERT_NO_FATAL_FAILURE(terrain(1));  // a dirt path two points wide, bending down
    drag_along(x, {point(0, 3), point(7, 3), point(7, 12)});
    drag_along(x, {point(0, 4), point(6, 4), point(6, 12)});
    ASSERT_NO_FATAL_FAILURE(terrain(2));  // a sandy shore, then a pond in it
    for (int gy = 5; gy <= 9; ++gy) drag_along(x, {point(10, gy), point(14, gy)});
    ASSERT_NO_FATAL_FAILURE(terrain(3));
    for (int gy = 6; gy <= 8; ++gy) drag_along(x, {point(11, gy), point(13, gy)});
    park();
    ASSERT_SCREEN([&](const Shot& s) { return view_covered(s, x.mouse_x(), x.mouse_y()); });
    EXPECT_TRUE(x.save_png(folder + "/terrain.png"));

    // Objects: a named point, a rectangle and a second point, the last one selected.
    x.tap("o");
    const auto name_selected = [&](const std::string& keys, const std::string& name) {
        x.tap("Return");
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 14) == 0xffffff ? "" : "no object dialog"; });
        x.click(30, 20);  // Name
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) == 0xffffff ? "" : "no name prompt"; });
        x.xdo("key --delay 40 " + keys);
        ASSERT_SCREEN([&](const Shot& s) { return check_long_prompt(s, "Name", name); });
        x.tap("Return");
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) != 0xffffff ? "" : "the prompt stayed"; });
    };
    const auto close_dialog = [&] {
        x.click(290, 227);
        park();
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 14) != 0xffffff ? "" : "the dialog stayed"; });
    };
    x.click(2 * kTs + 8, 6 * kTs + 8);
    ASSERT_NO_FATAL_FAILURE(name_selected("s p a w n", "spawn"));
    ASSERT_NO_FATAL_FAILURE(close_dialog());
    drag_along(x, {{9 * kTs, 5 * kTs}, {12 * kTs, 7 * kTs}, {14 * kTs, 10 * kTs}});
    ASSERT_NO_FATAL_FAILURE(name_selected("p o n d", "pond"));
    ASSERT_NO_FATAL_FAILURE(close_dialog());
    x.click(11 * kTs + 8, 2 * kTs + 8);
    ASSERT_NO_FATAL_FAILURE(name_selected("c h e s t", "chest"));
    x.click(30, 38);  // Class
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) == 0xffffff ? "" : "no class prompt"; });
    x.xdo("key --delay 40 i t e m");
    ASSERT_SCREEN([](const Shot& s) { return check_long_prompt(s, "Class", "item"); });
    x.tap("Return");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) != 0xffffff ? "" : "the prompt stayed"; });
    for (const char* keys : {"c o i n s", "l o c k e d"}) {  // two properties: an int and a bool
        x.click(30, 227);  // Add
        const int row = keys[0] == 'c' ? 0 : 1, y = 50 + 12 * row + 4;
        x.click(110, y);  // string to int
        if (row == 1) x.click(110, y), x.click(110, y);  // on to float, then bool
        x.click(40, y);
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) == 0xffffff ? "" : "no property prompt"; });
        x.xdo(std::string("key --delay 40 ") + keys);
        ASSERT_SCREEN([&](const Shot& s) { return check_long_prompt(s, "Property name", row == 0 ? "coins" : "locked"); });
        x.tap("Return");
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) != 0xffffff ? "" : "the prompt stayed"; });
    }
    x.click(200, 50 + 4);  // the coins' value, 0 before
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) == 0xffffff ? "" : "no value prompt"; });
    x.xdo("key --delay 40 BackSpace 5 0");
    ASSERT_SCREEN([](const Shot& s) { return check_long_prompt(s, "Value (int)", "50"); });
    x.tap("Return");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 95) != 0xffffff ? "" : "the prompt stayed"; });
    park();
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 14) == 0xffffff ? "" : "no object dialog"; });
    EXPECT_TRUE(x.save_png(folder + "/object-dialog.png"));
    ASSERT_NO_FATAL_FAILURE(close_dialog());
    ASSERT_SCREEN([&](const Shot& s) { return s.rgb_at(11 * kTs + 8, 2 * kTs + 5) == 0xffffff ? "" : "no chest"; });
    EXPECT_TRUE(x.save_png(folder + "/objects.png"));

    x.tap("l");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(221, 14) == 0xffffff ? "" : "no layers screen"; });
    EXPECT_TRUE(x.save_png(folder + "/layers.png"));
    x.tap("l");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(221, 14) != 0xffffff ? "" : "the layers screen stayed"; });

    x.tap("F1");
    ASSERT_SCREEN(check_help);
    EXPECT_TRUE(x.save_png(folder + "/help.png"));
    x.tap("Escape");
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_panels(s); });
    quit();
}

// The README's pictures of the tiled profile's screens: the full-size picker with a random
// set, a view with doors and a copied block, and the object dialog.
TEST_F(EditorE2E, ReadmeScreenshotsOfTheTiledProfile) {
    const char* out = std::getenv("TILEMAP_SCREENSHOT_DIR");
    if (!out || !*out) GTEST_SKIP() << "TILEMAP_SCREENSHOT_DIR not set";
    const std::string folder = out;
    ASSERT_NO_FATAL_FAILURE(launch(true, {}, {"--keys", "tiled"}));
    ASSERT_SCREEN(check_welcome);
    park();
    x.tap("Return");
    ASSERT_EQ(wait_view({}), "");
    const auto open_picker = [&] {
        x.click(265, 86);  // the Tile button
        ASSERT_SCREEN([](const Shot& s) {  // its lines above and below the sheet
            return s.rgb_at(100, 5) == lib().editor[kPanel] && s.rgb_at(100, 235) == lib().editor[kPanel]
                       ? "" : "no full-size picker";
        });
    };
    const auto sheet_y = [](int row) { return 12 + row * kTs + 8; };
    ASSERT_NO_FATAL_FAILURE(open_picker());
    x.click(8, sheet_y(0));  // grass, tile 0
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, 0); });
    x.click(70, 228);  // FILL over the whole view
    x.click(8, 8);
    x.click(14 * kTs + 8, 11 * kTs + 8);
    x.click(70, 228);  // back to Draw
    x.click(270, 126);  // Layer 1, for the trees
    park();
    ASSERT_SCREEN([&](const Shot& s) {
        return first_fault(view_covered(s, x.mouse_x(), x.mouse_y()), check_layer_number(s, 1));
    });

    ASSERT_NO_FATAL_FAILURE(open_picker());  // three trees with Shift, the pointer on a fourth
    x.key_down("Shift_L");
    for (int col : {0, 1, 2}) x.click(col * kTs + 8, sheet_y(11));
    x.move(3 * kTs + 8, sheet_y(11));
    ASSERT_SCREEN([](const Shot& s) {
        const unsigned mark = lib().editor[kMarkColour], ink = lib().editor[kInk];
        return s.rgb_at(2 * kTs + 1, 12 + 11 * kTs + 1) == mark && s.rgb_at(3 * kTs - 1, 12 + 11 * kTs - 1) == ink
                   ? "" : "no marks on the set and the pointer's tile";
    });
    EXPECT_TRUE(x.save_png(folder + "/picker-tiled.png"));
    x.key_up("Shift_L");  // seen before the click that follows it: X keeps their order
    x.click(3 * kTs + 8, sheet_y(11));  // the fourth ends the set
    park();
    ASSERT_SCREEN([](const Shot& s) {
        return s.rgb_at(100, 5) != lib().editor[kPanel] ? "" : "the picker stayed";
    });
    for (auto [cx, cy] : {std::pair{1, 1}, {3, 2}, {2, 8}, {12, 10}, {13, 9}, {4, 10}}) x.click(cx * kTs + 8, cy * kTs + 8);

    x.click(145, 203);  // Door: two door cells
    for (int cx : {5, 6}) x.click(cx * kTs + 8, 5 * kTs + 8);
    x.click(22, 203);  // Copy, the rectangle select: a block dragged over stays outlined
    drag_along(x, {{9 * kTs + 8, 1 * kTs + 8}, {12 * kTs + 8, 3 * kTs + 8}});
    park();
    ASSERT_SCREEN([](const Shot& s) {
        const unsigned ink = lib().editor[kInk], door = s.rgb_at(6 * kTs + 13, 5 * kTs + 12);
        // The outline's top edge at y = 16: ink where (x + y) / 3 is even, else the background.
        const bool outlined = s.rgb_at(9 * kTs + 3, kTs) == ink && s.rgb_at(9 * kTs, kTs) != ink;
        return outlined && door == ink ? "" : "no selection's outline or door's mark";
    });
    EXPECT_TRUE(x.save_png(folder + "/view-tiled.png"));

    x.tap("o");  // a point, its dialog: name, and a property with an empty one below it
    x.click(2 * kTs + 8, 6 * kTs + 8);
    park();
    x.tap("Return");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(59, 14) == 0xffffff ? "" : "no object dialog"; });
    const auto answer = [&](int cx, int cy, const std::string& keys, const char* caption, const std::string& text) {
        x.click(cx, cy);
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(9, 114) == 0xffffff ? "" : "no prompt's field"; });
        x.xdo("key --delay 40 " + keys);
        ASSERT_SCREEN([&](const Shot& s) { return check_long_prompt(s, caption, text, true); });
        x.tap("Return");
        ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(9, 114) != 0xffffff ? "" : "the prompt stayed"; });
    };
    ASSERT_NO_FATAL_FAILURE(answer(200, 21, "s p a w n", "Name", "spawn"));  // the name's box: the row is its button
    x.click(30, 228);  // Add
    ASSERT_NO_FATAL_FAILURE(answer(50, 68, "m u s i c", "Property name", "music"));
    ASSERT_NO_FATAL_FAILURE(answer(230, 68, "m e a d o w period o g g", "Value (string)", "meadow.ogg"));
    x.click(30, 228);  // Add: an empty property
    park();
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(5, 76) == 0xffffff ? "" : "no second property"; });
    EXPECT_TRUE(x.save_png(folder + "/object-dialog-tiled.png"));
    x.click(290, 228);  // Close
    park();
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(59, 14) != 0xffffff ? "" : "the dialog stayed"; });
    quit_tiled();
}

// ---------------------------------------------------------------------------------------------
// The painting tools of the newer keys, guides and the resize that keeps the map

// The cells of a saved map file: the index of each (layer, x, y), with the header's size.
struct SavedMap {
    int w = 0, h = 0, layers = 0;
    std::map<std::tuple<int, int, int>, int> index;
};

std::optional<SavedMap> read_saved_map(const std::string& text) {
    std::istringstream in(text);
    SavedMap m;
    int ts = 0;
    if (!(in >> m.w >> m.h >> m.layers >> ts)) return std::nullopt;
    for (int l = 0; l < m.layers; ++l)
        for (int cx = 0; cx < m.w; ++cx)
            for (int cy = 0; cy < m.h; ++cy) {
                int index = 0, f0 = 0, f1 = 0;
                if (!(in >> index >> f0 >> f1)) return std::nullopt;
                m.index[{l, cx, cy}] = index;
            }
    return m;
}

class ToolsE2E : public EditorE2E {
protected:
    // Ctrl+S to `name`: the prompt first types the letters pressed since the last one, so they
    // are stepped back over before the name.
    void save_as(const std::string& name) {
        x.chord("Control_L", "s");
        ASSERT_SCREEN(check_file_prompt_open);
        x.xdo("key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        x.type(name);
        ASSERT_SCREEN([&](const Shot& s) { return check_file_prompt(s, name, int(name.size())); });
        x.tap("Return");
        ASSERT_SCREEN([](const Shot& s) { return check_file_prompt_open(s).empty() ? "the prompt stayed" : ""; });
        park();
    }
    std::optional<SavedMap> saved(const std::string& name) {
        for (int i = 0; i < kFilePolls; ++i) {
            if (auto text = e2e::read_file(dir / name))
                if (auto m = read_saved_map(*text)) return m;
            e2e::sleep_s(0.03);
        }
        return std::nullopt;
    }
    // Holds the left button from cell (x0, y) to (x1, y), every cell seen by a frame.
    void drag_row(int x0, int x1, int y) {
        x.move(x0 * kTs + 8, y * kTs + 8);
        x.button_down();
        for (int cx = x0; cx <= x1; ++cx) x.move(cx * kTs + 8, y * kTs + 8);
        x.button_up();
        park();
    }
};

TEST_F(ToolsE2E, BFillsTheRegionOfTheClickedCell) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    for (auto [cx, cy] : {std::pair{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}) paint(cx, cy);  // a corner walled off
    x.tap("b");
    x.click(1 * kTs + 8, 1 * kTs + 8);  // inside it, with the wall's own tile
    park();
    std::vector<CellTile> filled;
    for (int cx = 0; cx <= 2; ++cx)
        for (int cy = 0; cy <= 2; ++cy) filled.push_back({cx, cy, 0});
    ASSERT_EQ(wait_view(filled), "");
    ASSERT_NO_FATAL_FAILURE(save_as("b.map"));
    std::map<std::tuple<int, int, int>, int> want;
    for (int cx = 0; cx <= 2; ++cx)
        for (int cy = 0; cy <= 2; ++cy) want[{0, cx, cy}] = 0;
    expect_file("b.map", map_file(50, 50, 2, want));
    quit();
}

TEST_F(ToolsE2E, BracketsGrowTheBrushAroundThePointer) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("bracketright");
    x.tap("bracketright");
    x.tap("bracketright");
    x.tap("bracketleft");  // 3x3
    paint(5, 5);
    std::vector<CellTile> brushed;
    for (int cx = 4; cx <= 6; ++cx)
        for (int cy = 4; cy <= 6; ++cy) brushed.push_back({cx, cy, 0});
    ASSERT_EQ(wait_view(brushed), "");
    ASSERT_NO_FATAL_FAILURE(save_as("br.map"));
    std::map<std::tuple<int, int, int>, int> want;
    for (int cx = 4; cx <= 6; ++cx)
        for (int cy = 4; cy <= 6; ++cy) want[{0, cx, cy}] = 0;
    expect_file("br.map", map_file(50, 50, 2, want));
    quit();
}

TEST_F(ToolsE2E, VStampsTheCopiedBlockAlongADrag) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(1, 1);  // the block: cells (1, 1) and (2, 1), tile 0 and empty
    x.chord("Control_L", "c");
    x.click(1 * kTs + 8, 1 * kTs + 8);
    x.click(2 * kTs + 8, 1 * kTs + 8);
    park();
    x.tap("v");
    drag_row(3, 8, 4);
    ASSERT_EQ(wait_view({{1, 1, 0}, {3, 4, 0}, {5, 4, 0}, {7, 4, 0}}), "");
    ASSERT_NO_FATAL_FAILURE(save_as("st.map"));
    expect_file("st.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}, {{0, 3, 4}, 0}, {{0, 5, 4}, 0}, {{0, 7, 4}, 0}}));
    quit();
}

// Tile 63 picked, then each key before a cell is painted: the view draws every cell with the
// brush's flips as they were, and the Tile preview the brush's last ones; saved with Ctrl+S,
// the map's picture from `tilemap-tool export` shows each cell's pixels so flipped.
TEST_F(ToolsE2E, XYZAndShiftZFlipTheBrushAndTheSavedMapsPictureShowsTheCellsSo) {
    constexpr int kTile = 63;
    std::vector<Bitmap> looks;  // the tile under each of the eight flips, all different
    for (uint8_t f = 0; f <= kFlipBits; ++f) {
        looks.push_back(screen_bitmap(0));
        blit_tile(looks.back().get(), kTile, 0, 0, f);
        for (uint8_t g = 0; g < f; ++g) {
            bool same = true;
            for (int p = 0; p < kTs * kTs; ++p)
                same = same && getpixel(looks[f].get(), p % kTs, p / kTs) == getpixel(looks[g].get(), p % kTs, p / kTs);
            ASSERT_FALSE(same) << "tile " << kTile << " looks the same under flips " << int(f) << " and " << int(g);
        }
    }
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("t");
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.click(40, 25);
    park();
    ASSERT_SCREEN([](const Shot& s) { return check_tile_preview(s, kTile); });
    const struct {
        std::vector<std::string> keys;  // "shift+z": Z with Shift held
        uint8_t (*turn)(uint8_t);       // what each does to the brush's flips
    } steps[] = {
        {{"x"}, mirrored_left_right},
        {{"y"}, mirrored_top_bottom},
        {{"z"}, turned_clockwise},
        {{"shift+z", "shift+z"}, turned_anticlockwise},
    };
    uint8_t flips = 0;
    std::vector<CellTile> cells;
    for (const auto& step : steps) {
        for (const std::string& k : step.keys) {
            if (k == "shift+z")
                x.chord("Shift_L", "z");
            else
                x.tap(k);
            flips = step.turn(flips);
        }
        ASSERT_SCREEN([&](const Shot& s) { return check_tile_preview(s, kTile, flips); });
        const int cx = 1 + int(cells.size());
        paint(cx, 1);
        cells.push_back({cx, 1, kTile, flips});
        ASSERT_EQ(wait_view(cells), "");
    }

    // The prompt offers the letters pressed before it: they are stepped back over first.
    x.chord("Control_L", "s");
    ASSERT_SCREEN([](const Shot& s) {
        Bitmap want = screen_bitmap(kPanel);
        draw_prompt(want.get(), 5, 5, 150, 50, "filename", "", 0);
        return diff(s, want.get(), lib().editor, {5, 5, 155, 20}, "file name prompt's caption");
    });
    x.xdo("key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    ASSERT_NO_FATAL_FAILURE(answer_file_prompt("", 0, "fl.map"));
    ASSERT_EQ(wait_view(cells), "");
    ASSERT_EQ(x.wait_for([&](const Shot&) { return e2e::read_file(dir / "fl.map") ? "" : "fl.map not written"; }), "");

    x.chord("Control_L", "z");  // undo takes the last cell back, and leaves the brush as it is
    cells.pop_back();
    ASSERT_EQ(wait_view(cells), "");
    EXPECT_SCREEN([&](const Shot& s) { return check_tile_preview(s, kTile, flips); });
    quit();

    const std::string tool = std::string(TILEMAP_TOOL_PATH) + " export '" + (dir / "fl.map") + "' -o '" +
                             (dir / "fl.png") + "' --data '" + DATA_DAT_PATH + "' >/dev/null 2>&1 && convert '" +
                             (dir / "fl.png") + "' -depth 8 '" + (dir / "fl.ppm") + "'";
    ASSERT_EQ(std::system(tool.c_str()), 0);
    Shot picture;
    ASSERT_TRUE(e2e::parse_ppm(e2e::read_file(dir / "fl.ppm").value_or(""), picture));
    ASSERT_EQ(picture.w, 50 * kTs);
    cells.push_back({4, 1, kTile, flips});  // the saved map had it
    for (const CellTile& c : cells)
        for (int py = 0; py < kTs; ++py)
            for (int px = 0; px < kTs; ++px) {
                const int i = getpixel(lib().sheet, kTs * (kTile % 30) + px, kTs * (kTile / 30) + py);
                const TilePixel at = flipped_pixel(c.flips, px, py, kTs);
                if (i != 0) {
                    ASSERT_EQ(hex(picture.rgb_at(c.cx * kTs + at.x, c.cy * kTs + at.y)), hex(lib().editor[i]))
                        << "cell (" << c.cx << ", " << c.cy << ") flipped " << int(c.flips) << ", pixel " << px
                        << ", " << py;
                }
            }
}

TEST_F(ToolsE2E, ShiftClicksInThePickerMakeARandomBrushForTheBucket) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    x.tap("t");
    ASSERT_SCREEN([&](const Shot& s) { return check_picker(s, x.mouse_x(), x.mouse_y()); });
    x.key_down("Shift_L");
    x.click(1 * 11 + 5, 5);
    x.click(2 * 11 + 5, 5);
    // Shift is read as a click is seen: it stays down until both clicks have marked their tiles.
    ASSERT_SCREEN([](const Shot& s) {
        const unsigned ink = lib().editor[kInk];
        return s.rgb_at(1 * 11 + 1, 1) == ink && s.rgb_at(2 * 11 + 1, 1) == ink ? "" : "no marks on tiles 1 and 2";
    });
    x.key_up("Shift_L");
    x.click(3 * 11 + 5, 5);  // tiles 1, 2 and 3
    park();
    ASSERT_EQ(wait_view({}), "");
    x.tap("b");
    x.click(6 * kTs + 8, 6 * kTs + 8);
    park();
    ASSERT_SCREEN([&](const Shot& s) {
        return check_view(s, x.mouse_x(), x.mouse_y(), {}).empty() ? "the bucket filled nothing" : "";
    });
    ASSERT_NO_FATAL_FAILURE(save_as("r.map"));
    auto m = saved("r.map");
    ASSERT_TRUE(m.has_value());
    std::map<int, int> count;
    for (int cx = 0; cx < 50; ++cx)
        for (int cy = 0; cy < 50; ++cy) {
            ++count[m->index[{0, cx, cy}]];
            ASSERT_EQ((m->index[{1, cx, cy}]), -1);
        }
    EXPECT_EQ(count.size(), 3u);
    for (int t : {1, 2, 3}) EXPECT_GT(count[t], 700) << "tile " << t;
    quit();
}

TEST_F(ToolsE2E, ShiftPResizesKeepingEveryCellAtItsPlace) {
    ASSERT_NO_FATAL_FAILURE(open_editor());
    paint(3, 1);
    x.key_down("Shift_L");
    x.tap("p");
    x.key_up("Shift_L");
    ASSERT_SCREEN([&](const Shot& s) { return check_properties(s, x.mouse_x(), x.mouse_y(), 50, 50, 2); });
    x.move(30, 15);
    x.button_down();  // the width prompt, opened while the button is down
    ASSERT_SCREEN([](const Shot& s) { return check_prompt_open(s, 70, 20, 100, 40, "Map Width"); });
    x.button_up();
    x.xdo("key --delay 40 BackSpace BackSpace BackSpace 2 0");
    ASSERT_SCREEN([](const Shot& s) {
        Bitmap want = screen_bitmap(kPanel);
        draw_prompt(want.get(), 70, 20, 100, 40, "Map Width", "20", 2);
        return diff(s, want.get(), lib().editor, {70, 20, 170, 60}, "width prompt");
    });
    x.tap("Return");
    ASSERT_SCREEN([&](const Shot& s) { return check_properties(s, x.mouse_x(), x.mouse_y(), 20, 50, 2); });
    x.click(30, 190);
    park();
    ASSERT_EQ(wait_view({{3, 1, 0}}), "");
    ASSERT_NO_FATAL_FAILURE(save_as("sp.map"));
    expect_file("sp.map", map_file(20, 50, 2, {{{0, 3, 1}, 0}}));
    quit();
}

// The outline of the pointer's cell, the mark of Fill's first corner and the hatch of a solid
// cell; with TILEMAP_SCREENSHOT_DIR set, the picture goes there as guides.png.
TEST_F(ToolsE2E, GuidesShowThePointersCellAPendingCornerAndSolidCells) {
    ASSERT_NO_FATAL_FAILURE(launch(true, {}, {"--guides"}));
    ASSERT_SCREEN(check_welcome);
    park();
    x.tap("Return");
    x.click(105, 228);  // S: the solid tool
    paint(2, 2);
    x.click(105, 228);  // back to Draw
    x.tap("f");
    x.click(5 * kTs + 8, 5 * kTs + 8);  // Fill's first corner
    x.move(8 * kTs + 8, 3 * kTs + 8);
    x.move(8 * kTs + 14, 3 * kTs + 14);  // the pointer in cell (8, 3), its picture below and right
    const std::string shown = x.wait_for([&](const Shot& s) -> std::string {
        const unsigned ink = lib().editor[kInk];
        const struct {
            int px, py;
            const char* what;
        } marks[] = {
            {9 * kTs - 1, 3 * kTs + 2, "the pointer cell's right edge"},
            {8 * kTs + 2, 4 * kTs - 1, "the pointer cell's bottom edge"},
            {5 * kTs + 7, 5 * kTs + 7, "the corner mark's cross"},
            {5 * kTs + 15, 5 * kTs + 3, "the corner mark's right edge"},
            {2 * kTs + 4, 2 * kTs + 8, "the solid cell's hatch"},
            {2 * kTs + 12, 2 * kTs + 12, "the solid cell's hatch"},
        };
        for (const auto& m : marks)
            if (s.rgb_at(m.px, m.py) != ink) return std::string(m.what) + " is not drawn";
        if (s.rgb_at(2 * kTs + 5, 2 * kTs + 8) == ink) return "the hatch fills the whole cell";
        return "";
    });
    EXPECT_EQ(shown, "");
    if (const char* out = std::getenv("TILEMAP_SCREENSHOT_DIR"); out && *out) {
        EXPECT_TRUE(x.save_png(std::string(out) + "/guides.png"));
    }
    x.tap("Tab");  // guides off: the plain view again, the solid marker only
    park();
    EXPECT_EQ(x.wait_for([&](const Shot& s) {
        return first_fault(check_view(s, x.mouse_x(), x.mouse_y(), {}, {{2, 2}}), check_panels(s));
    }), "");
    quit();
}

// ---------------------------------------------------------------------------------------------
// In a desktop window on a larger screen

// "" when the window's part of the screenshot is made of scale x scale blocks of one colour;
// `frame` then gets one pixel a block.
std::string scaled_down(const Shot& s, const e2e::TopWindow& w, int scale, Shot& frame) {
    frame.w = kScreenW;
    frame.h = kScreenH;
    frame.rgb.assign(size_t(kScreenW) * kScreenH * 3, 0);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const unsigned rgb = s.rgb_at(w.x + scale * x, w.y + scale * y);
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i)
                    if (s.rgb_at(w.x + scale * x + i, w.y + scale * y + j) != rgb)
                        return "block of frame pixel (" + std::to_string(x) + "," + std::to_string(y) +
                               ") is not one colour at window pixel (" + std::to_string(scale * x + i) +
                               "," + std::to_string(scale * y + j) + ")";
            unsigned char* p = &frame.rgb[(size_t(y) * kScreenW + x) * 3];
            p[0] = (rgb >> 16) & 0xff, p[1] = (rgb >> 8) & 0xff, p[2] = rgb & 0xff;
        }
    return "";
}

class WindowE2E : public EditorE2E {
protected:
    WindowE2E() : EditorE2E("1280x960x24") {}

    // Starts the editor with `args` and finds its window.
    void start(const std::vector<std::string>& args, int scale) {
        ASSERT_NO_FATAL_FAILURE(launch(true, {}, args));
        auto w = x.top_window();
        ASSERT_TRUE(w.has_value()) << "no window";
        win = *w;
        n = scale;
        x.attach(probe.get(), win.x, win.y);  // the probe's pointer is on the window
        EXPECT_EQ(win.w, kScreenW * n);
        EXPECT_EQ(win.h, kScreenH * n);
    }

    // The pointer to the window pixel (n fx + d, n fy + d), which shows frame pixel (fx, fy).
    void to(int fx, int fy, int d = 1) {
        x.move(win.x + n * fx + d, win.y + n * fy + d);
        px = fx, py = fy;
    }
    void park_in_frame() {
        x.settle_at(win.x + n * kParkX + 1, win.y + n * kParkY + 1);
        px = kParkX, py = kParkY;
    }
    // A press of the left button on window pixel (n fx + d, n fy + d).
    void press(int fx, int fy, int d = 1) {
        x.hold_button(win.x + n * fx + d, win.y + n * fy + d, 1, 0.2);
        park_in_frame();
    }

    // Waits until the window shows whole blocks whose frame passes `check`.
    std::string wait_frame(const std::function<std::string(const Shot&)>& check, double seconds = kScreenSeconds) {
        return x.wait_for(
            [&](const Shot& s) {
                Shot frame;
                const std::string blocks = scaled_down(s, win, n, frame);
                return blocks.empty() ? check(frame) : blocks;
            },
            seconds);
    }
    std::string wait_view(const std::vector<CellTile>& tiles) {
        return wait_frame([&](const Shot& f) { return first_fault(check_view(f, px, py, tiles), check_panels(f)); });
    }
    std::string wait_title(const std::string& want, double seconds = kScreenSeconds) {
        std::string got;
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds); e2e::sleep_s(0.05)) {
            if (auto w = x.top_window(0)) got = w->title;
            if (got == want) return "";
        }
        return "window title \"" + got + "\", not \"" + want + "\"";
    }
    // Past the welcome screen, to the empty editor.
    void enter_editor() {
        ASSERT_EQ(wait_frame(check_welcome), "");
        park_in_frame();
        x.tap("Return");
        ASSERT_EQ(wait_view({}), "");
    }

    e2e::TopWindow win;
    int n = 1;
    int px = kParkX, py = kParkY;  // the pointer on the frame
};

// A click at window pixel (3x + 1, 3y + 1), or (3x + 2, 3y + 2), acts on frame pixel (x, y):
// cells end at frame pixels 15 and 31.
TEST_F(WindowE2E, ScaleThreeShowsTheFrameInBlocksOfThreeAndEachClickLandsOnItsFramePixel) {
    ASSERT_NO_FATAL_FAILURE(start({"--window", "--scale", "3"}, 3));
    ASSERT_NO_FATAL_FAILURE(enter_editor());
    ASSERT_EQ(wait_frame([&](const Shot& f) { return check_reference_frame(f, px, py); }), "");

    const struct {
        int fx, fy, d;
    } presses[] = {{15, 15, 1}, {15, 31, 2}, {16, 16, 1}, {47, 16, 2}, {48, 15, 1}};
    for (const auto& p : presses) press(p.fx, p.fy, p.d);
    const std::vector<CellTile> painted = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
    ASSERT_EQ(wait_view(painted), "");

    // The pointer over the view: drawn into the frame, so in blocks of three too.
    to(100, 100);
    EXPECT_EQ(wait_frame([&](const Shot& f) {
                  Bitmap want = view_picture(painted);
                  const std::string around = diff(f, want.get(), lib().editor, {0, 0, kViewRight, kViewBottom},
                                                  "view", pointer_area(px, py));
                  if (!around.empty()) return around;
                  if (diff(f, want.get(), lib().editor, pointer_area(px, py), "pointer").empty())
                      return std::string("no pointer at (100,100)");
                  return std::string();
              }),
              "");
    quit();
}

// In a window scaled by 2 the wheel and the middle button's drag act on frame pixels too.
TEST_F(WindowE2E, InAScaledWindowTheWheelScrollsAndTheMiddleButtonDrags) {
    ASSERT_NO_FATAL_FAILURE(start({"--window", "--scale", "2"}, 2));
    ASSERT_NO_FATAL_FAILURE(enter_editor());
    press(56, 40);  // cell (3, 2)
    ASSERT_EQ(wait_view({{3, 2, 0}}), "");
    to(101, 101);
    to(100, 100);
    ASSERT_TRUE(x.xdo("click 5"));
    ASSERT_EQ(wait_view({{3, 0, 0}}), "");
    // 32 frame pixels left drag the map two tiles.
    x.button_down(2);
    to(68, 100);
    x.button_up(2);
    ASSERT_EQ(wait_view({{1, 0, 0}}), "");
    quit();
}

// Without --scale the window is the largest that fits the desktop: 1280x960 here.
TEST_F(WindowE2E, TitleNamesTheMapMarksChangesTellsEachSaveAndTheCloseButtonEndsAsEscapeDoes) {
    ASSERT_TRUE(std::filesystem::create_directory(dir / "dir.map"));
    ASSERT_NO_FATAL_FAILURE(start({"--window", "t.map"}, 4));
    EXPECT_EQ(wait_title("t.map - tilemap"), "");
    ASSERT_NO_FATAL_FAILURE(enter_editor());
    press(24, 24);
    ASSERT_EQ(wait_view({{1, 1, 0}}), "");
    EXPECT_EQ(wait_title("t.map* - tilemap"), "");

    x.chord("Control_L", "s");
    ASSERT_EQ(wait_frame([](const Shot& f) { return check_file_prompt(f, "t.map", 0); }), "");
    x.tap("Return");
    EXPECT_EQ(wait_title("t.map - tilemap: saved t.map"), "");
    expect_file("t.map", map_file(50, 50, 2, {{{0, 1, 1}, 0}}));

    press(40, 40);
    x.chord("Control_L", "s");
    ASSERT_EQ(wait_frame([](const Shot& f) { return check_file_prompt(f, "t.map", 0); }), "");
    x.type("dir.map");
    ASSERT_EQ(wait_frame([](const Shot& f) { return check_file_prompt(f, "dir.map", 7); }), "");
    x.tap("Return");
    // The title tells the failure for a few seconds only: it is read at once, and checked
    // against what the editor said once that has been read.
    const std::string failed = "t.map* - tilemap: cannot save \"dir.map\": ";
    std::string failure_title;
    for (const auto start = std::chrono::steady_clock::now();
         failure_title.rfind(failed, 0) != 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kScreenSeconds);
         e2e::sleep_s(0.02)) {
        if (auto w = x.top_window(0)) failure_title = w->title;
    }
    ASSERT_EQ(failure_title.rfind(failed, 0), 0u) << "window title \"" << failure_title << "\"";
    ASSERT_EQ(wait_view({{1, 1, 0}, {2, 2, 0}}), "");  // and nothing of the failure in the frame
    const std::string missing = "tilemap: \"t.map\" does not exist yet: Ctrl+S will make it\n";
    std::string said;
    for (int i = 0; i < kFilePolls && said.empty(); ++i, e2e::sleep_s(0.03)) {
        const std::string err = e2e::read_file(dir / "stderr.txt").value_or("");
        if (err.rfind(missing, 0) == 0) said = err.substr(missing.size());
    }
    ASSERT_EQ(said.rfind("tilemap: cannot save \"dir.map\": ", 0), 0u) << said;
    ASSERT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(failure_title, "t.map* - tilemap: " + said.substr(9, said.size() - 10));
    EXPECT_EQ(wait_title("t.map* - tilemap", 6.0), "") << "the result stays";

    ASSERT_TRUE(x.press_close_button(win.id));
    auto status = editor->wait(kExitSeconds);
    ASSERT_TRUE(status.has_value()) << "editor still running after its close button";
    EXPECT_EQ(*status, 1);
    const std::string err = e2e::read_file(dir / "stderr.txt").value_or("");
    EXPECT_NE(err.find("\ntilemap: unsaved changes kept in " + dir / "state/tilemap/"), std::string::npos) << err;
}

// A map wide enough for hundreds of steps; the cell painted after each hold tells how far it
// scrolled. The pacer drops a busy machine's late frames, so a slow second scrolls less: the
// arrow is held again, from where the last hold left the view, until one hold scrolls as far
// as a second of frames does.
TEST_F(WindowE2E, AtSixtyFramesAHeldArrowScrollsAboutSixtyTilesAndTheIdleEditorUsesLittleProcessor) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    ASSERT_TRUE(e2e::write_file(dir / "wide.map", map_file(500, 12, 1, {})));
    ASSERT_NO_FATAL_FAILURE(start({"--window", "--scale", "2", "--fps", "60", "wide.map"}, 2));
    ASSERT_NO_FATAL_FAILURE(enter_editor());

    const double cpu0 = editor->cpu_seconds();
    const auto idle_from = Clock::now();
    e2e::sleep_s(3.0);
    const double idle_seconds = since(idle_from);
    const double idle_share = (editor->cpu_seconds() - cpu0) / idle_seconds;
    RecordProperty("idle_cpu_percent", std::to_string(int(idle_share * 100 + 0.5)));
    ASSERT_GE(cpu0, 0.0);
    EXPECT_LT(idle_share, 0.5) << "of a core, idle over " << idle_seconds << " s";

    std::set<int> painted;  // columns of the cells of index 0
    int column = 0;         // the view's scroll, in tiles
    int scrolled = -1;
    std::string holds;  // each hold's tiles and seconds
    for (int attempt = 0; attempt < 5 && scrolled < 30; ++attempt) {
        SCOPED_TRACE("hold " + std::to_string(attempt + 1));
        std::remove((dir / "wide.map").c_str());
        const auto down = Clock::now();
        x.key_down("Right");
        if (since(down) < 1.0) e2e::sleep_s(1.0 - since(down));
        x.key_up("Right");
        const double held = since(down);  // from the press sent to its release seen
        press(8, 8);
        x.chord("Control_L", "s");
        ASSERT_EQ(wait_frame([](const Shot& f) { return check_file_prompt(f, "wide.map", 0); }), "");
        x.tap("Return");
        std::set<int> now;
        bool whole = false;
        for (int i = 0; i < kFilePolls && !whole; ++i, e2e::sleep_s(0.03)) {
            std::istringstream f(e2e::read_file(dir / "wide.map").value_or(""));
            int header[4], index = -1, flags[2], cell = 0;
            for (int& h : header) f >> h;
            now.clear();
            for (; f >> index >> flags[0] >> flags[1]; ++cell)
                if (index == 0) now.insert(cell / 12);
            whole = cell == 500 * 12;
        }
        ASSERT_TRUE(whole) << "wide.map not written";
        std::vector<int> added;
        for (int c : now)
            if (!painted.count(c)) added.push_back(c);
        ASSERT_LE(added.size(), 1u) << "more than one cell painted";
        const int next = added.empty() ? column : added[0];
        scrolled = next - column;
        column = next;
        painted = now;
        holds += " " + std::to_string(scrolled) + " in " + std::to_string(held) + " s;";
        EXPECT_LE(scrolled, 75 * held) << "tiles in " << held << " s";
    }
    RecordProperty("tiles_scrolled", std::to_string(scrolled));
    EXPECT_GE(scrolled, 30) << "tiles in one second, in every hold:" << holds;
    std::printf("idle: %.1f%% of a core; held arrows for 1 s scrolled:%s\n", idle_share * 100, holds.c_str());
    quit();
}

// ---------------------------------------------------------------------------------------------
// Integer grids: the rules lay the art again as a grid is painted

// A run of value 1 gets sand at its left end and water after it.
constexpr const char* kRunRules =
    "tilemap-rules 1\n"
    "layer \"runs\" 16\n"
    "  value 1 \"rock\" #808080\n"
    "  group 1 \"runs\"\n"
    "    rule 1\n"
    "       .  .  .\n"
    "      -1  1  .\n"
    "       .  .  .\n"
    "      tiles 30\n"
    "    rule 2\n"
    "      1\n"
    "      tiles 45\n"
    "end\n";

// A `laid` record's fields: layer, x, y, tile, flips, alpha, rule, cell.
using LaidTile = std::tuple<int, int, int, int, int, double, int, int>;

std::vector<LaidTile> laid_records(const std::string& text) {
    std::vector<LaidTile> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("laid ", 0) != 0) continue;
        std::istringstream f(line.substr(5));
        LaidTile t;
        auto& [l, px, py, tile, flips, alpha, rule, cell] = t;
        if (f >> l >> px >> py >> tile >> flips >> alpha >> rule >> cell) out.push_back(t);
        else out.push_back({-1, 0, 0, 0, 0, 0, 0, 0});  // shows as a difference
    }
    return out;
}

std::string lines_of(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) out += line + "\n";
    return out;
}

// The view's cells as the laid tiles of a map 16 pixels a cell, scrolled to 0.
std::vector<CellTile> laid_cells(const std::vector<LaidTile>& laid) {
    std::vector<CellTile> out;
    for (const auto& [l, px, py, tile, flips, alpha, rule, cell] : laid) out.push_back({px / kTs, py / kTs, tile, uint8_t(flips)});
    return out;
}

// What a program printed on both streams, and "[failed]" after it when it did not end with 0.
std::string output_of(const std::string& exe, const std::string& args) {
    const std::string command = exe + " " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        if (pclose(p) != 0) out += "[failed]";
    }
    return out;
}

std::string run_tool(const std::string& args) { return output_of(TILEMAP_TOOL_PATH, args); }

// A 15x12 map whose grid takes the rule layer "runs" over an empty tile layer: a stroke
// painted next to a run lays that run's left end anew, the saved file holds what `tilemap-tool
// rules` lays for its values, one Ctrl+Z takes the whole stroke back, and the loader reads the
// laid tiles as the file has them.
TEST_F(ToolsE2E, PaintingAGridLaysTheRulesArtOneUndoAStrokeAndTheLoaderReadsIt) {
    const std::string q = "'" + dir.path() + "/";
    ASSERT_EQ(run_tool("sheet --extract '" + std::string(DATA_DAT_PATH) + "' -o " + q + "sheet.png'"), "");
    ASSERT_TRUE(e2e::write_file(dir / "sheet.rules", kRunRules));
    ASSERT_EQ(run_tool("sheet " + q + "sheet.png' -o " + q + "data.dat'"), "");

    constexpr int kW = 15, kH = 12;
    std::string values = "values 1";
    for (int i = 0; i < kW * kH; ++i) values += i == 4 * kW + 5 || i == 4 * kW + 6 ? " 1" : " 0";
    ASSERT_TRUE(e2e::write_file(dir / "ruled.map", map_file(kW, kH, 1, {}) + "\ntilemap-layers 1\ntiles shown \"\"\n"
                                                   "grid shown \"ground\" \"runs\" 0\n" + values + "\nend\n"));
    ASSERT_EQ(run_tool("rules " + q + "ruled.map' --data " + q + "data.dat'"), "");
    const std::string before = e2e::read_file(dir / "ruled.map").value_or("");
    const std::vector<CellTile> initial = laid_cells(laid_records(before));
    ASSERT_EQ(initial.size(), 2u) << before;

    ASSERT_NO_FATAL_FAILURE(launch(false, {}, {"ruled.map"}));
    ASSERT_SCREEN(check_welcome);
    park();
    x.tap("Return");
    ASSERT_SCREEN(check_panels);
    x.tap("i");  // the values' colours off: the view shows the laid art alone
    ASSERT_EQ(wait_view(initial), "");
    x.tap("l");
    ASSERT_SCREEN([](const Shot& s) { return s.rgb_at(221, 14) == 0xffffff ? "" : "no layers screen"; });
    x.click(100, 19);  // the top row: the grid
    x.tap("Return");
    park();
    ASSERT_EQ(wait_view(initial), "");

    drag_row(2, 4, 4);  // value 1 on cells 2..4 of row 4: the run now starts at 2
    std::vector<CellTile> painted = {{2, 4, 30}};
    for (int cx = 3; cx <= 6; ++cx) painted.push_back({cx, 4, 45});
    ASSERT_EQ(wait_view(painted), "");

    const auto saved_over = [&](const std::string& old) {
        for (int i = 0; i < kFilePolls; ++i, e2e::sleep_s(0.03))
            if (auto text = e2e::read_file(dir / "ruled.map"); text && *text != old) return *text;
        return old;
    };
    ASSERT_NO_FATAL_FAILURE(save_as("ruled.map"));
    const std::string stroke = saved_over(before);
    ASSERT_NE(stroke, before) << "Ctrl+S wrote nothing";
    std::vector<LaidTile> laid = laid_records(stroke);
    std::set<std::tuple<int, int, int>> got, want;
    for (const CellTile& c : laid_cells(laid)) got.insert({c.cx, c.cy, c.tile});
    for (const CellTile& c : painted) want.insert({c.cx, c.cy, c.tile});
    EXPECT_EQ(got, want) << stroke;
    ASSERT_TRUE(e2e::write_file(dir / "stroke.map", stroke));
    ASSERT_EQ(run_tool("rules " + q + "stroke.map' --data " + q + "data.dat' -o " + q + "relaid.map'"), "");
    EXPECT_EQ(laid, laid_records(e2e::read_file(dir / "relaid.map").value_or(""))) << "the editor's laid tiles are not the tool's";

    x.chord("Control_L", "z");
    ASSERT_EQ(wait_view(initial), "");
    ASSERT_NO_FATAL_FAILURE(save_as("ruled.map"));
    const std::string undone = saved_over(stroke);
    ASSERT_NE(undone, stroke) << "the second Ctrl+S wrote nothing";
    EXPECT_EQ(lines_of(undone, "laid "), lines_of(before, "laid "));
    EXPECT_EQ(lines_of(undone, "values "), lines_of(before, "values "));
    quit();

    const std::string loaded = output_of(LOADED_TILES_PATH, q + "stroke.map'");
    EXPECT_EQ(laid_records(loaded), laid) << loaded;
}

}  // namespace
