// The window's title through the editor: the map's name, * while there are unsaved changes, and
// the result of a save or load for a few seconds. The frame itself never shows any of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "edit/window_title.h"
#include "map/map_file.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "ui/text_entry.h"

// title_text puts the name, or "new map" when it is empty, then * while unsaved and " - tilemap",
// then ": " and the result while now is before result_until; newline, escape and tab become ?.
// With result_until at kResultSeconds, the 3.9 case still shows the result and the 4.0 case no
// longer does.
TEST(WindowTitle, TextOfNameChangesAndResult) {
    const struct {
        std::string name, result;
        bool unsaved;
        double now;
        std::string text;
    } cases[] = {
        {"", "", false, 0, "new map - tilemap"},
        {"", "", true, 0, "new map* - tilemap"},
        {"maps/level.map", "", false, 0, "maps/level.map - tilemap"},
        {"level.map", "saved level.map", false, 3.9, "level.map - tilemap: saved level.map"},
        {"level.map", "saved level.map", true, 4.0, "level.map* - tilemap"},
        {"a\nb\x1b.map", "cannot save \"x\": no\tway", true, 1, "a?b?.map* - tilemap: cannot save \"x\": no?way"},
    };
    for (const auto& c : cases) {
        WindowTitle t;
        t.result = c.result;
        t.result_until = kResultSeconds;
        EXPECT_EQ(title_text(t, c.name, c.unsaved, c.now), c.text);
    }
}

namespace {

class TitleTest : public EditorTest {
protected:
    ScratchDir dir;

    // Scripted frames enough for the result to go.
    void wait_result_out() {
        // Frames covering kResultSeconds at script::kFrameSeconds each, plus two, so the result's
        // time has passed.
        for (int i = 0; i < int(kResultSeconds / script::kFrameSeconds) + 2; ++i) hold({});
    }
    // An empty string when no title has been set yet.
    std::string last_title() const { return script::titles().empty() ? "" : script::titles().back(); }
    // Saves (Ctrl+S) or loads (Ctrl+L) `name`, typed over an empty prompt.
    void file_command(int key, const std::string& name) {
        // The name goes into entry_text before the keys, so the prompt that Ctrl+key opens holds
        // it and Enter confirms it; snprintf cuts a name longer than the buffer.
        std::snprintf(entry_text, sizeof entry_text, "%s", name.c_str());
        hold({KEY_LCONTROL, key});
        hold({KEY_ENTER});
    }
};

}  // namespace

TEST_F(TitleTest, AStrokeMarksTheMapASaveShowsItsResultThenTheNameStays) {
    // Button 1 goes down at (24, 24) and is let go only after the first check, so the stroke is
    // still open then.
    mouse(24, 24, 1, 2);
    run();
    EXPECT_EQ(last_title(), "new map* - tilemap");
    EXPECT_EQ(doc.history.size(), 0u) << "the title committed the stroke";
    mouse(24, 24, 0);
    const std::string path = dir / "good.map";
    file_command(KEY_S, path);
    run();
    EXPECT_EQ(last_title(), path + " - tilemap: saved " + path);
    wait_result_out();
    run();
    EXPECT_EQ(last_title(), path + " - tilemap");
    // Counts the titles set so far; one more idle frame must not add another.
    const size_t set = script::titles().size();
    hold({});
    run();
    EXPECT_EQ(script::titles().size(), set) << "an unchanged title is set again";
}

TEST_F(TitleTest, AFailedSaveOrLoadShowsTheReasonThatStderrGets) {
    // bad points into a folder that does not exist, so both saving and loading it fail.
    const std::string good = dir / "good.map", bad = dir / "no-folder/x.map";
    file_command(KEY_S, good);
    run();
    // After the good save, a stroke makes the map unsaved again, so each failure's title keeps
    // good's name with *.
    mouse(24, 24, 1);
    mouse(24, 24, 0);
    for (int key : {KEY_S, KEY_L}) {
        SCOPED_TRACE(key);
        file_command(key, bad);
        testing::internal::CaptureStderr();
        run();
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(said.rfind("tilemap: cannot ", 0), 0u) << said;
        // Drops the leading "tilemap: " (9 characters) and the trailing newline, leaving the
        // reason as the title shows it.
        said = said.substr(9, said.size() - 10);
        EXPECT_EQ(last_title(), good + "* - tilemap: " + said);
    }
}

TEST_F(TitleTest, ALoadNamesTheMapAndTheButtonsDoAsTheKeys) {
    const std::string a = dir / "a.map", b = dir / "b.map";
    TileMap map;
    std::string error;
    // Writes an empty map to a.map for the load to read.
    ASSERT_TRUE(write_map(map, a, error)) << error;
    file_command(KEY_L, a);
    run();
    EXPECT_EQ(last_title(), a + " - tilemap: loaded " + a);

    // The buttons take the place of the keys; entry_text holds b before either prompt opens.
    std::snprintf(entry_text, sizeof entry_text, "%s", b.c_str());
    click(272, 192);  // Save
    hold({KEY_ENTER});
    run();
    EXPECT_EQ(last_title(), b + " - tilemap: saved " + b);
    click(272, 169);  // Load
    hold({KEY_ENTER});
    run();
    EXPECT_EQ(last_title(), b + " - tilemap: loaded " + b);
}
