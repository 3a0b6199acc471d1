/*
 * Tests the recovery copy. When the editor ends with unsaved changes, by quitting or on SIGTERM or
 * SIGHUP, it writes the map to a time-stamped .map file in a folder under the state home and names
 * that file on stderr. The next start names copies kept since the last start. The fixture points
 * XDG_STATE_HOME into a scratch folder, and EnvVar puts that variable and HOME back afterwards.
 * Globals are reset before and after each test, and the signal handlers are set back to the
 * default. Each session is queued as script frames before run_to_end calls run_editor.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor.h"
#include "edit/recovery.h"
#include "edit/recovery_notice.h"
#include "map/map_file.h"
#include "edit/document.h"
#include "platform/stop_signal.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/text_entry.h"

namespace {

namespace fs = std::filesystem;

// A cell's centre on a 16-pixel map, so px(1) is 24.
int px(int c) { return c * 16 + 8; }

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().string());
    return names;
}

// One environment variable set for the test and put back afterwards.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        // old_ stays empty only when the variable was unset, so the destructor can tell unset from
        // set to an empty string.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // name_ is only a pointer, so the name must outlive the object. The string literals used here
    // do.
    void set(const std::string& v) { setenv(name_, v.c_str(), 1); }
    void unset() { unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class Recovery : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path dir;
    EnvVar state_home{"XDG_STATE_HOME"};
    EnvVar home{"HOME"};
    Document doc;

    void SetUp() override {
        reset_globals();
        // Every path below lies under the scratch folder, so without one the test must stop.
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        // Recovery copies then land in folder(), which is dir/state/tilemap.
        state_home.set((dir / "state").string());
    }
    void TearDown() override {
        // install_stop_signals changes these handlers, and putting back the defaults keeps later
        // tests from inheriting them.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        reset_globals();
    }
    fs::path folder() const { return dir / "state" / "tilemap"; }

    // The welcome screen skipped, then a press of the left button painting cell (1, 1).
    static void paint_session() {
        // Enter passes the welcome screen before the press that paints.
        script::hold({KEY_ENTER});
        script::mouse(px(1), px(1), 1);
        script::mouse(px(1), px(1), 0);
    }
    // run_editor on a new document with stderr captured; its result must be 1.
    std::string run_to_end() {
        // doc is kept as a member so the test can compare the map the editor ended with against
        // the file it wrote.
        doc = Document();
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_editor(doc), 1);
        return testing::internal::GetCapturedStderr();
    }
};

}  // namespace

TEST_F(Recovery, EscapeWithUnsavedChangesKeepsTheMapAndSaysWhere) {
    paint_session();
    script::quit();
    const std::string err = run_to_end();
    const std::vector<std::string> kept = files_in(folder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(err, "tilemap: unsaved changes kept in " + kept[0] + "\n");
    const std::string name = fs::path(kept[0]).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.map)"))) << name;
    // The folder is made with owner access only, none for group or others.
    EXPECT_EQ((fs::status(folder()).permissions() & fs::perms::all), fs::perms::owner_all);

    TileMap loaded;
    std::string error;
    ASSERT_TRUE(read_map(kept[0], loaded, error)) << error;
    EXPECT_TRUE(loaded == doc.map);
    // The left button laid tile 0 at cell (1, 1) on layer 0.
    EXPECT_EQ(loaded.cell(0, 1, 1).index, 0);
}

TEST_F(Recovery, AMapWithoutUnsavedChangesKeepsNothing) {
    const std::string saved = (dir / "saved.map").string();
    const struct {
        const char* name;
        std::function<void()> script;
    } sessions[] = {
        {"no change", [] { script::hold({KEY_ENTER}); }},
        {"a change undone", [] {
             paint_session();
             script::hold({KEY_LCONTROL, KEY_Z});
         }},
        {"a change saved", [&] {
             // The file prompt opens holding this path, so the Enter after Ctrl+S saves there.
             std::snprintf(entry_text, sizeof entry_text, "%s", saved.c_str());
             paint_session();
             script::hold({KEY_LCONTROL, KEY_S});
             script::hold({KEY_ENTER});
         }},
        {"a change, then a load", [&] {
             // This case loads the file the save case before it wrote, so the order of the array
             // matters.
             std::snprintf(entry_text, sizeof entry_text, "%s", saved.c_str());
             paint_session();
             script::hold({KEY_LCONTROL, KEY_L});
             script::hold({KEY_ENTER});
         }},
    };
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.name);
        reset_globals();
        s.script();
        script::quit();
        EXPECT_EQ(run_to_end(), "");
        // With nothing to keep, the editor creates no state folder at all.
        EXPECT_FALSE(fs::exists(dir / "state"));
    }
}

TEST_F(Recovery, AFailedRecoverySaveIsReportedAndTheEditorStillEnds) {
    // A plain file where the state folder should be makes creating dir/plain/tilemap fail. A file
    // named tilemap inside dir/st takes the folder's own name.
    std::ofstream(dir / "plain").put('x');
    fs::create_directories(dir / "st");
    std::ofstream(dir / "st" / "tilemap").put('x');
    const struct {
        fs::path state;
        std::string said;
    } cases[] = {
        {dir / "plain", (dir / "plain" / "tilemap").string() + ": cannot make the folder (Not a directory)"},
        {dir / "st", (dir / "st" / "tilemap").string() + ": it is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        reset_globals();
        state_home.set(c.state.string());
        paint_session();
        script::quit();
        EXPECT_EQ(run_to_end(), "tilemap: unsaved changes not kept in " + c.said + "\n");
        // The file standing in the folder's place is never overwritten.
        EXPECT_EQ(read_text((dir / "st" / "tilemap").string()), "x");
    }
}

TEST_F(Recovery, AnEarlierFileIsNeverReplaced) {
    // Files already named for this second and the next, whichever the write falls in.
    std::vector<std::string> earlier;
    // Two stamps are made, for this second and the next, so the plain name is taken whichever
    // second the write falls in.
    for (std::time_t t = std::time(nullptr), end = t + 2; t < end; ++t) {
        std::tm local = {};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
        earlier.push_back((folder() / (std::string(stamp) + ".map")).string());
    }
    fs::create_directories(folder());
    for (const std::string& f : earlier) std::ofstream(f) << "earlier";

    doc.map.cell(1, 2, 3).index = 42;
    std::string first, second, error;
    ASSERT_TRUE(write_recovery_file(doc.map, folder().string(), first, error)) << error;
    ASSERT_TRUE(write_recovery_file(doc.map, folder().string(), second, error)) << error;
    EXPECT_NE(first, second);
    // With the plain name taken, the file gets a number before .map, and two writes get different
    // names.
    EXPECT_TRUE(std::regex_match(fs::path(first).filename().string(), std::regex(R"(.*-\d+\.map)"))) << first;
    for (const std::string& f : earlier) EXPECT_EQ(read_text(f), "earlier");
    for (const std::string& f : {first, second}) {
        TileMap loaded;
        ASSERT_TRUE(read_map(f, loaded, error)) << error;
        EXPECT_TRUE(loaded == doc.map);
    }
    // Four files are the two made above plus the two copies.
    EXPECT_EQ(files_in(folder()).size(), 4u);  // no temporary file left
}

TEST_F(Recovery, TheFolderFollowsXdgStateHome) {
    home.set("/home/someone");
    const struct {
        std::optional<std::string> state;
        std::string folder;
    } cases[] = {
        {"/var/state", "/var/state/tilemap"},
        {std::nullopt, "/home/someone/.local/state/tilemap"},
        {"", "/home/someone/.local/state/tilemap"},
        {"relative/state", "/home/someone/.local/state/tilemap"},  // only absolute paths count
    };
    for (const auto& c : cases) {
        if (c.state)
            state_home.set(*c.state);
        else
            state_home.unset();
        std::string got, error;
        ASSERT_TRUE(recovery_folder(got, error));
        EXPECT_EQ(got, c.folder);
    }
}

// A stop signal ends the editor through its usual end, from the frame loop or any modal
// screen, without the action that screen was for; the script has frames to spare, which a loop
// that missed the signal would run into.
TEST_F(Recovery, StopSignalsEndTheEditorFromEveryLoopKeepingChanges) {
    const std::string save_to = (dir / "not-saved.map").string();
    const struct {
        const char* where;
        int signal;
        std::function<void()> opening;  // frames after the painting session
        // presents is the count the script should reach. It is well short of the 30 spare frames,
        // which shows that the loop stopped instead of running on.
        int raise_at;                   // the present during which the signal comes
        int presents;
    } cases[] = {
        {"editor frame", SIGTERM, [] {}, 2, 3},
        {"editor frame, SIGHUP", SIGHUP, [] {}, 2, 3},
        {"file prompt", SIGTERM, [] { script::hold({KEY_LCONTROL, KEY_S}); }, 3, 5},
        {"tile picker", SIGTERM, [] { script::hold({KEY_T}); }, 3, 5},
        {"overview", SIGHUP, [] { script::hold({KEY_M}); }, 3, 5},
        {"properties, a new height typed", SIGTERM,
         [] {
             InputFrame f;
             f.keys = {KEY_P};
             f.mouse_x = 30, f.mouse_y = 40, f.mouse_b = 1;  // over Height
             // Typing 40 would change the height, so the map's height of 50 at the end shows that
             // the dialog's action never ran.
             f.presses = {script::press_code(0, '4'), script::press_code(0, '0')};
             script::add(f);
         },
         4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        reset_globals();
        // The copy from the case before is removed, so a count of one belongs to this case.
        fs::remove_all(dir / "state");
        install_stop_signals();
        // The prompt would save to save_to if the signal let it finish, and it must not.
        std::snprintf(entry_text, sizeof entry_text, "%s", save_to.c_str());
        paint_session();
        c.opening();
        script::hold({}, 30);
        // The callback raises the signal during the present numbered raise_at.
        script::on_present([&c](int n, BITMAP*) {
            if (n == c.raise_at) std::raise(c.signal);
        });
        const std::string err = run_to_end();
        EXPECT_EQ(script::presents(), c.presents);
        EXPECT_EQ(files_in(folder()).size(), 1u) << err;
        EXPECT_FALSE(fs::exists(save_to));
        EXPECT_EQ(doc.map.height, 50);
    }
}

TEST_F(Recovery, StopSignalOnTheWelcomeScreenEndsAtOnceWithNothingToKeep) {
    install_stop_signals();
    script::hold({}, 30);
    script::on_present([](int n, BITMAP*) {
        // A signal during the very first present ends at the welcome screen, where nothing is yet
        // changed.
        if (n == 0) std::raise(SIGTERM);
    });
    EXPECT_EQ(run_to_end(), "");
    EXPECT_EQ(script::presents(), 1);
    EXPECT_FALSE(fs::exists(dir / "state"));
}

TEST_F(Recovery, CopiesKeptSinceTheLastStartAreNamedOnce) {
    // With no folder this counts nothing and creates no folder.
    EXPECT_EQ(recovery_copies_since_last_start(folder().string()).count, 0);
    EXPECT_FALSE(fs::exists(dir / "state"));  // a start makes no folder

    fs::create_directories(folder());
    const std::string older = (folder() / "2026-01-01_10-00-00.map").string();
    const std::string newer = (folder() / "2026-01-02_10-00-00.map").string();
    std::ofstream(older) << "1";
    std::ofstream(newer) << "2";
    // Only .map files count, so notes.txt is left out of the two.
    std::ofstream(folder() / "notes.txt") << "not a copy";
    const auto now = fs::file_time_type::clock::now();
    // Write times two hours and one hour back make newer the newest copy by time as well as by
    // name.
    fs::last_write_time(older, now - std::chrono::hours(2));
    fs::last_write_time(newer, now - std::chrono::hours(1));
    const RecoveryCopies first = recovery_copies_since_last_start(folder().string());
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.newest, newer);
    // Each call counts only copies since the call before, so a second call finds none.
    EXPECT_EQ(recovery_copies_since_last_start(folder().string()).count, 0);  // said once

    paint_session();
    script::quit();
    const std::string kept = run_to_end();  // this start says nothing, then keeps a copy
    ASSERT_EQ(kept.rfind("tilemap: unsaved changes kept in ", 0), 0u) << kept;
    // The prefix is 33 characters and the text ends in one newline, so this cuts out just the
    // path.
    const std::string path = kept.substr(33, kept.size() - 34);

    reset_globals();
    script::hold({KEY_ENTER});
    script::quit();
    // The start after it names that copy both on stderr and in the window title.
    EXPECT_EQ(run_to_end(), "tilemap: unsaved work was kept in " + path + "\n");
    bool titled = false;
    for (const std::string& t : script::titles())
        titled |= t == "new map - tilemap: unsaved work was kept in " + path;
    EXPECT_TRUE(titled);
}
