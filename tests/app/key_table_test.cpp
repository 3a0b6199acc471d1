// The key table's rows: the key each answers with its modifiers, rows of one key excluding each
// other (the row that asks for the most of the modifiers held answers), Tab for the guides, F1's
// help screen, and the help list made from the key table and the toolbar's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/help_lines.h"
#include "app/key_commands.h"
#include "app/key_names.h"
#include "edit/editor_state.h"
#include "edit/toolbar.h"
#include "platform/display.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/scratch_dir.h"
#include "ui/help_screen.h"
#include "ui/text_entry.h"

namespace {

constexpr int kCtrl = KEY_LCONTROL;

// The help screen's heading band is panel colour where the editor's view shows the background.
bool shows_help(BITMAP* b) { return getpixel(b, 1, 1) == kPanelColour; }

class KeyRows : public EditorTest {
protected:
    void frames(const std::vector<std::vector<int>>& keys) {
        for (const auto& k : keys) {
            script::add().keys = k;
            ++scripted;
        }
        run();
    }
    void hide_toolbar() {
        s.show_toolbar = false;
        fit_view_to_screen(s);
    }
};

// The help list's entries of one section: a line that starts with a name starts an entry, and
// the lines under it that start with spaces go on with its words. Spaces are made single.
std::vector<std::string> entries(const std::vector<std::string>& lines, size_t& at) {
    std::vector<std::string> out;
    for (++at; at < lines.size() && !lines[at].empty(); ++at) {
        std::string words;
        for (char c : lines[at])
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        if (lines[at][0] == ' ' && !out.empty())
            out.back() += " " + words;
        else
            out.push_back(words);
    }
    return out;
}

}  // namespace

TEST(HelpLines, ListEveryRowOfTheKeyTableThenEveryToolbarButtonInTheirOrder) {
    std::vector<std::string> keys, buttons;
    for (const KeyCommand& k : key_commands()) keys.push_back(key_label(k) + " " + k.help);
    keys.push_back(std::string(key_name(kQuitKey)) + " " + kQuitHelp);
    for (const ButtonHelp& b : toolbar_help()) buttons.push_back(std::string(b.caption) + " " + b.does);
    ASSERT_EQ(key_commands().count + 1, keys.size());
    ASSERT_EQ(buttons.size(), size_t(kToolbarButtons));

    for (int columns : {kHelpColumns, 79}) {
        SCOPED_TRACE(columns);
        const std::vector<std::string> lines = help_lines(columns);
        for (const std::string& line : lines) EXPECT_LE(line.size(), size_t(columns)) << line;
        size_t at = 0;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("Keys", 0), 0u);
        EXPECT_EQ(entries(lines, at), keys);
        ASSERT_LT(at + 1, lines.size());
        EXPECT_EQ(lines[++at], "Toolbar buttons");
        EXPECT_EQ(entries(lines, at), buttons);
        EXPECT_EQ(at, lines.size());
    }
}

// Door, and the buttons whose classic help names a classic key.
TEST(HelpLines, InTheTiledProfileTheDoorButtonSaysWhatItDoesThere) {
    const std::vector<ButtonHelp> classic = toolbar_help(), tiled = toolbar_help(KeyProfile::tiled);
    ASSERT_EQ(tiled.size(), classic.size());
    const std::vector<size_t> differ = {kMapPropertiesButton, kEyeDropButton, kCopyButton, kPasteButton,
                                        kFillButton, kDoorButton};
    for (size_t i = 0; i < tiled.size(); ++i) {
        EXPECT_STREQ(tiled[i].caption, classic[i].caption);
        const bool differs = std::find(differ.begin(), differ.end(), i) != differ.end();
        EXPECT_EQ(std::string(tiled[i].does) == classic[i].does, !differs) << tiled[i].caption;
    }
    EXPECT_EQ(std::string(tiled[kDoorButton].does), "door tool: left marks cells as doors on every layer, right unmarks");
    std::string words;  // the help's lines run together, a space between words
    for (const std::string& line : help_lines(kHelpColumns, KeyProfile::tiled))
        for (char c : " " + line)
            if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    EXPECT_NE(words.find(std::string("Door ") + tiled[kDoorButton].does), std::string::npos);
}

TEST(HelpLines, NameTheKeysWithTheModifiersTheirRowsNeed) {
    std::vector<std::string> labels;
    for (const KeyCommand& k : key_commands()) labels.push_back(key_label(k));
    for (const char* want : {"Ctrl+S", "Shift+P", "[", "]", "Tab", "F1", "Ctrl+Shift+Z", "Delete", "Right"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
}

// Today's combinations, as before the rows named their keys.
TEST_F(KeyRows, CtrlSSavesAndDoesNotAlsoShowTheToolbar) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string file = dir / "m.map";
    for (const std::vector<int>& keys : {std::vector<int>{kCtrl, KEY_S}, std::vector<int>{kCtrl, KEY_LSHIFT, KEY_S}}) {
        std::snprintf(entry_text, sizeof entry_text, "%s", file.c_str());
        hide_toolbar();
        std::vector<int> enter = keys;
        enter.push_back(KEY_ENTER);
        frames({keys, enter, {}});  // the prompt ends with Ctrl+S still down
        EXPECT_FALSE(s.show_toolbar);
        EXPECT_EQ(s.view_w, 320);
        EXPECT_EQ(unlink(file.c_str()), 0);
    }
}

TEST_F(KeyRows, SWithShiftOrTheRightControlShowsTheToolbar) {
    for (const std::vector<int>& keys : {std::vector<int>{KEY_LSHIFT, KEY_S}, std::vector<int>{KEY_RCONTROL, KEY_S}}) {
        hide_toolbar();
        const int before = script::presents();
        frames({keys});
        EXPECT_TRUE(s.show_toolbar);
        EXPECT_EQ(script::presents(), before + 1);  // no prompt
    }
}

TEST_F(KeyRows, TabTurnsTheGuidesOnAndOffOncePerPressAndXLeavesThem) {
    frames({{KEY_TAB}, {KEY_TAB}, {KEY_TAB}});
    EXPECT_TRUE(s.guides);
    frames({{}, {KEY_TAB}});
    EXPECT_FALSE(s.guides);
    frames({{KEY_X}, {}, {KEY_X}});
    EXPECT_FALSE(s.guides);
}

TEST_F(KeyRows, F1ShowsTheHelpUntilEscapeIsUpAndTheEditorGoesOn) {
    std::vector<bool> help;
    script::on_present([&](int, BITMAP* b) { help.push_back(shows_help(b)); });
    frames({{KEY_F1}, {KEY_F1}, {}, {KEY_ESC}, {KEY_ESC}, {}, {}, {KEY_F1}, {}, {KEY_ENTER}});
    // The help from the first frame to Escape's release, then the rest of the frame that opened
    // it and the next; the next press of F1 opens it again, and Enter closes it.
    EXPECT_EQ(help, (std::vector<bool>{true, true, true, true, true, false, false, true, true, false}));
}

TEST_F(KeyRows, AnF1StillHeldAsTheHelpClosesOpensItNotAgain) {
    std::vector<bool> help;
    script::on_present([&](int, BITMAP* b) { help.push_back(shows_help(b)); });
    frames({{KEY_F1}, {}, {KEY_F1}, {KEY_F1}, {KEY_F1}, {}});
    EXPECT_EQ(help, (std::vector<bool>{true, true, false, false, false, false}));
}

class HelpInTheEditor : public ::testing::Test {
protected:
    void SetUp() override { reset_globals(); }
    void TearDown() override { reset_globals(); }
};

// Run as the binary runs it: an Escape that closes the help does not also end the editor.
TEST_F(HelpInTheEditor, EscapeFromTheHelpReturnsToTheEditor) {
    std::vector<bool> help;
    script::on_present([&](int, BITMAP* b) { help.push_back(shows_help(b)); });
    script::hold({KEY_ENTER});  // leaves the welcome screen
    script::hold({KEY_F1});
    script::hold({});
    script::hold({KEY_ESC}, 2);
    script::hold({}, 2);
    script::quit();
    Document doc;
    EXPECT_EQ(run_editor(doc), 1);
    EXPECT_EQ(help, (std::vector<bool>{false, true, true, true, true, false, false}));
}
