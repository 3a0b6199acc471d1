#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/editor.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "ui/minimaps.h"
#include "platform/display.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/editor_fixture.h"
#include "ui/long_text_prompt.h"
#include "ui/text_box.h"
#include "ui/text_entry.h"

namespace {

// The readkey value the library queues for a typed character.
int code_of(char c) {
    int scancode = 0;
    if (c >= 'a' && c <= 'z') scancode = KEY_A + (c - 'a');
    if (c >= '0' && c <= '9') scancode = KEY_0 + (c - '0');
    if (c == '-') scancode = KEY_MINUS;
    return script::press_code(scancode, c);
}

std::vector<int> codes_of(const std::string& text) {
    std::vector<int> codes;
    for (char c : text) codes.push_back(code_of(c));
    return codes;
}

const int kBackspace = script::press_code(KEY_BACKSPACE, '\b');

// All of `codes` queued at once, one idle frame per further key, then Enter held: the prompt
// takes one key per iteration and sees Enter right after taking the last.
void queue_then_enter(const std::vector<int>& codes) {
    InputFrame first;
    first.presses = codes;
    script::add(first);
    script::hold({}, int(codes.size()) - 1);
    script::hold({KEY_ENTER});
}

int32_t file_prompt() { return text_entry(5, 5, 150, 50, "filename"); }

// The cursor of the file prompt stands at typing position n: a full 6-pixel column at
// x = 5 + 8n + 5, rows 30..35.
bool cursor_column(BITMAP* bmp, int col) {
    for (int y = 30; y <= 35; ++y)
        if (getpixel(bmp, col, y) != kInk) return false;
    return true;
}

class TextEntry : public DisplayTest {};

}  // namespace

TEST_F(TextEntry, TypingOverALongerOldTextReplacesIt) {
    std::strcpy(entry_text, "levels/old.map");
    queue_then_enter(codes_of("12"));
    EXPECT_EQ(file_prompt(), 12);
    EXPECT_STREQ(entry_text, "12");
    EXPECT_EQ(script::presents(), 2);
}

TEST_F(TextEntry, ReturnsTheDecimalValueOfTheText) {
    const struct { const char* typed; int32_t value; } cases[] = {
        {"-5", -5}, {"ab", 0}, {"7x", 7}, {"0042", 42},
        // Beyond int32 the value is clamped rather than wrapped.
        {"4294967297", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        script::reset();
        queue_then_enter(codes_of(c.typed));
        EXPECT_EQ(file_prompt(), c.value) << c.typed;
        EXPECT_STREQ(entry_text, c.typed);
    }
}

TEST_F(TextEntry, WithNothingQueuedEnterReturnsTheOldText) {
    std::strcpy(entry_text, "33 rows");
    script::hold({});
    script::hold({KEY_ENTER});
    EXPECT_EQ(file_prompt(), 33);
    EXPECT_STREQ(entry_text, "33 rows");
}

TEST_F(TextEntry, BackspaceStepsBackOnlyOverTypedCharacters) {
    std::strcpy(entry_text, "xyz");
    std::vector<BITMAP*> shots;
    std::vector<std::string> texts;
    script::on_present([&](int, BITMAP* b) {
        texts.push_back(entry_text);
        shots.push_back(create_bitmap_ex(8, kScreenW, kScreenH));
        blit(b, shots.back(), 0, 0, 0, 0, kScreenW, kScreenH);
    });
    queue_then_enter({kBackspace, code_of('a'), code_of('b'), kBackspace});
    file_prompt();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "xyz");  // n = 0: nothing to step back over
    EXPECT_EQ(texts[2], "ab");
    EXPECT_EQ(texts[3], "a");
    EXPECT_TRUE(cursor_column(shots[0], 10));
    EXPECT_TRUE(cursor_column(shots[2], 26));
    EXPECT_FALSE(cursor_column(shots[2], 18 + 16));
    EXPECT_TRUE(cursor_column(shots[3], 18));  // 8 pixels back
    EXPECT_FALSE(cursor_column(shots[3], 26));
    for (BITMAP* s : shots) destroy_bitmap(s);
}

TEST_F(TextEntry, StoresAtMost127Characters) {
    std::vector<int> codes(200, code_of('q'));
    codes.push_back(kBackspace);
    queue_then_enter(codes);
    std::string before_backspace;
    script::on_present([&](int n, BITMAP*) {
        if (n == 199) before_backspace = entry_text;
    });
    file_prompt();
    EXPECT_EQ(before_backspace, std::string(127, 'q'));
    // The typing position stopped at the end too: one Backspace removes the last character.
    EXPECT_EQ(std::string(entry_text), std::string(126, 'q'));
    EXPECT_EQ(entry_text[kEntryTextSize - 1], '\0');
}

TEST_F(TextEntry, EnterAlreadyHeldTakesOneKeyAndPresentsOnce) {
    InputFrame f;
    f.keys = {KEY_ENTER};
    f.presses = codes_of("ab");
    script::add(f);
    script::hold({KEY_ENTER});
    std::strcpy(entry_text, "old");
    file_prompt();
    EXPECT_EQ(script::presents(), 1);
    EXPECT_EQ(script::queued(), 1);
    EXPECT_STREQ(entry_text, "a");
}

TEST_F(TextEntry, DrawsTheBoxOverTheScreenAndPresentsWithoutPointer) {
    const int old = 7;
    clear_to_color(buffer, old);
    std::strcpy(entry_text, "abc");
    script::hold({KEY_ENTER});
    script::hold({KEY_ENTER});
    text_entry(70, 20, 100, 40, "Map Width");
    EXPECT_EQ(script::presents(), 1);
    EXPECT_EQ(script::presents_with_pointer(), 0);
    // Nothing outside the box (70, 20)-(170, 60) changed.
    EXPECT_TRUE(all_pixels(0, 0, 319, 19, old));
    EXPECT_TRUE(all_pixels(0, 61, 319, 239, old));
    EXPECT_TRUE(all_pixels(0, 20, 69, 60, old));
    EXPECT_TRUE(all_pixels(171, 20, 319, 60, old));
    // Outline and fill.
    EXPECT_TRUE(all_pixels(70, 20, 170, 20, kInk));
    EXPECT_TRUE(all_pixels(70, 60, 170, 60, kInk));
    EXPECT_TRUE(all_pixels(70, 20, 70, 60, kInk));
    EXPECT_TRUE(all_pixels(170, 20, 170, 60, kInk));
    EXPECT_TRUE(all_pixels(71, 31, 169, 43, kPanelColour));
    EXPECT_TRUE(all_pixels(71, 54, 169, 59, kPanelColour));
    // Caption centred on x + w / 2 = 120 at y + 2: 9 characters start at 120 - 36.
    expect_text(buffer, "Map Width", 84, 22, kPanelColour);
    // The text at (x + 5, y + 25), the cursor at n = 0 over its first column.
    for (int y = 45; y <= 50; ++y) EXPECT_EQ(pixel(75, y), kInk) << y;
    EXPECT_TRUE(all_pixels(76, 44, 169, 44, kPanelColour));
    expect_text(buffer, "bc", 83, 45, kPanelColour);
}

// The tiled profile's prompts: the text in an outlined field under the caption, its tail when
// longer than the field, the cursor a full-height bar after it.
TEST_F(TextEntry, TheTiledProfileShowsTheTextInAFieldEvenWhenEmpty) {
    const struct { bool file_prompt; const char* typed; const char* shown; int field_x0, field_y0, field_x1; } cases[] = {
        {true, "", "", 9, 29, 151},
        {true, "ab", "ab", 9, 29, 151},
        {true, "abcdefghijklmnopqrst", "efghijklmnopqrst", 9, 29, 151},  // 16 shown, the cursor after
        {false, "", "", 9, 114, 311},
        {false, "meadow.ogg", "meadow.ogg", 9, 114, 311},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        script::reset();
        std::memset(entry_text, 0, sizeof entry_text);
        BITMAP* last = create_bitmap_ex(8, kScreenW, kScreenH);
        script::on_present([&](int, BITMAP* b) { blit(b, last, 0, 0, 0, 0, kScreenW, kScreenH); });
        std::string text = c.typed;
        script::hold({});
        script::hold({KEY_ENTER});
        if (c.file_prompt)
            prompt_file_name(KeyProfile::tiled, text);
        else
            long_text_prompt("Value (string)", text, 4096, KeyProfile::tiled);
        const int y0 = c.field_y0, y1 = y0 + 14;
        EXPECT_TRUE(outlined_box(last, c.field_x0, y0, c.field_x1, y1, kBackground));
        const int cursor = c.field_x0 + 3 + 8 * int(std::strlen(c.shown)) - 1;
        for (int y = y0 + 2; y <= y1 - 2; ++y) EXPECT_EQ(getpixel(last, cursor, y), kInk) << y;
        for (int y = y0 + 1; y < y1; ++y)
            for (int x = c.field_x0 + 1; x < c.field_x1; ++x) {
                if (x == cursor) continue;
                const bool in_text = x >= c.field_x0 + 3 && x < cursor && y >= y0 + 3 && y < y0 + 11;
                if (!in_text) {
                    ASSERT_EQ(getpixel(last, x, y), kBackground) << x << "," << y;
                }
            }
        if (*c.shown) {
            BITMAP* ref = create_bitmap_ex(8, kScreenW, 8);
            clear_to_color(ref, kBackground);
            textout_ex(ref, font, c.shown, 0, 0, kInk, -1);
            for (int dy = 0; dy < 8; ++dy)
                for (int dx = 0; dx < cursor - c.field_x0 - 3; ++dx)
                    ASSERT_EQ(getpixel(last, c.field_x0 + 3 + dx, y0 + 3 + dy), getpixel(ref, dx, dy)) << dx << "," << dy;
            destroy_bitmap(ref);
        }
        destroy_bitmap(last);
    }
}

// The editor's key commands leave their presses queued; the next prompt types them.
class PromptAfterEditorKeys : public EditorTest {
protected:
    ScratchDir scratch;
    std::string here, dir;
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        char* cwd = getcwd(nullptr, 0);
        here = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);  // the save lands here
    }
    void TearDown() override {
        EXPECT_EQ(chdir(here.c_str()), 0);
        DisplayTest::TearDown();
    }
};

TEST_F(PromptAfterEditorKeys, CtrlSTypesTheQueuedLettersAndDropsItsOwnPress) {
    std::strcpy(entry_text, "world.map");
    InputFrame e, f, ctrl_s;
    e.keys = {KEY_E};
    e.presses = {code_of('e')};
    f.keys = {KEY_F};
    f.presses = {code_of('f')};
    ctrl_s.keys = {KEY_LCONTROL, KEY_S};
    ctrl_s.presses = {script::press_code(KEY_S, 0x13)};
    script::add(e);
    script::add(f);
    script::add(ctrl_s);
    script::hold({}, 2);
    script::hold({KEY_ENTER});
    script::hold({});
    std::vector<std::string> seen;  // entry_text at each present of the prompt
    script::on_present([&](int n, BITMAP*) {
        if (n >= 2) seen.push_back(entry_text);
    });
    for (int i = 0; i < 3; ++i) run_editor_frame(s, doc);
    // Prompt iterations: e, then f, then the Ctrl+S press (0x13) dropped; then the frame.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "e");
    EXPECT_EQ(seen[1], "ef");
    EXPECT_EQ(seen[2], "ef");
    EXPECT_STREQ(entry_text, "ef");
    EXPECT_EQ(script::queued(), 0);
    EXPECT_EQ(access("ef", F_OK), 0);  // saved under the typed name
    EXPECT_NE(access("world.map", F_OK), 0);
}

// ---- the tiled profile's prompt: its own text, the queue emptied as it opens, Escape cancels ----

namespace {

const int kEscape = script::press_code(KEY_ESC, 27), kEnter = script::press_code(KEY_ENTER, '\r');

std::vector<int> plus(std::vector<int> codes, int last) {
    codes.push_back(last);
    return codes;
}

}  // namespace

TEST_F(TextEntry, TheTiledPromptStartsWithItsOwnTextAndTakesOnlyWhatIsTypedInIt) {
    const struct {
        const char* what;
        std::vector<int> open_keys, before;  // held and queued as it opens
        std::vector<int> typed;              // queued in its second iteration
        std::vector<std::vector<int>> held;  // the keys of the frames after that
        bool confirmed;
        std::string text;
    } cases[] = {
        {"typed on, Enter pressed", {}, codes_of("gt"), codes_of("x"), {{KEY_ENTER}}, true, "level.mapx"},
        {"Backspace into its own text", {}, {}, {kBackspace, kBackspace, kBackspace, kBackspace}, {{KEY_ENTER}},
         true, "level"},
        {"the queued Enter ends it with the keys before it", {}, codes_of("40"), plus(codes_of("ab"), kEnter), {},
         true, "level.mapab"},
        {"Escape pressed cancels", {}, {}, codes_of("zz"), {{KEY_ESC}}, false, "level.map"},
        {"the queued Escape cancels", {}, {}, plus(codes_of("zz"), kEscape), {}, false, "level.map"},
        {"an Enter held as it opens is no press", {KEY_ENTER}, {}, {}, {{}, {KEY_ENTER}}, true, "level.map"},
        {"an Escape held as it opens is no press", {KEY_ESC}, {}, codes_of("s"), {{KEY_ENTER}}, true, "level.maps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        std::strcpy(entry_text, "shared");
        InputFrame open;
        open.keys = c.open_keys;
        open.presses = c.before;  // the first frame is live at once: queued before the prompt opens
        script::add(open);
        InputFrame second;
        second.presses = c.typed;
        script::add(second);
        for (const std::vector<int>& keys : c.held) script::add().keys = keys;
        std::string text = "level.map";
        EXPECT_EQ(prompt_text(5, 5, 150, 50, "filename", KeyProfile::tiled, text), c.confirmed);
        EXPECT_EQ(text, c.text);
        EXPECT_STREQ(entry_text, "shared");  // the classic prompts' text is not touched
        EXPECT_EQ(script::queued(), 0);
    }
}

TEST_F(TextEntry, TheTiledPromptShowsTheTailThatFitsWithTheCursorAfterIt) {
    std::string text = "levels/forest/west.map";  // 22 characters; 16 fit beside the cursor
    clear_to_color(buffer, 7);
    script::hold({});
    script::hold({KEY_ENTER});
    ASSERT_TRUE(prompt_text(5, 5, 150, 50, "filename", KeyProfile::tiled, text));
    EXPECT_EQ(script::presents(), 1);
    BITMAP* want = create_bitmap_ex(8, kScreenW, kScreenH);
    clear_to_color(want, 7);
    draw_prompt_box(want, 5, 5, 150, 50, "filename", text, text.size());
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) ASSERT_EQ(pixel(x, y), getpixel(want, x, y)) << x << "," << y;
    destroy_bitmap(want);
}

TEST_F(TextEntry, TheTiledNumberPromptStartsWithTheValueAndEscapeLeavesIt) {
    const struct {
        std::vector<int> typed;
        int end_key;
        int32_t value;
    } cases[] = {
        {codes_of("0"), KEY_ENTER, 500},
        {{kBackspace, kBackspace}, KEY_ENTER, 0},
        {{kBackspace, kBackspace, code_of('7')}, KEY_ENTER, 7},
        {codes_of("0"), KEY_ESC, 50},
    };
    for (const auto& c : cases) {
        script::reset();
        InputFrame f;
        script::add(f);
        f.presses = c.typed;
        script::add(f);
        script::hold({c.end_key});
        EXPECT_EQ(prompt_number(70, 20, 100, 40, "Map Width", KeyProfile::tiled, 50), c.value);
    }
}
