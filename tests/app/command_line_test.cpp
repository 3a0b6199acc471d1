// tilemap [options] [MAP] run as the binary runs it (run_tilemap), on the scripted platform:
// each option, bad values, unknown options, and MAP good, bad or missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "map/map_file.h"
#include "edit/document.h"
#include "tests/support/file_bytes.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/test_display.h"
#include "ui/text_entry.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

Document document;  // the one the program edits, looked at once it ended

// The program with `args`; the editor, if it starts, leaves the welcome screen and ends.
int start(std::vector<std::string> args) {
    reset_globals();
    document = Document();
    script::hold({KEY_ENTER});
    script::quit();
    args.insert(args.begin(), "tilemap");
    std::vector<char*> argv = argv_of(args);
    // The reset comes first so that the frames queued below are not cleared by it.
    return run_tilemap(int(args.size()), argv.data(), document);
}

Outcome run(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = start(args);
    const std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
}

// True when text is non-empty and its first newline is its last character: "a\n" passes, "a\nb\n"
// fails because the first newline is at 1, not 3, and "a" fails because find gives npos.
bool single_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

class CommandLineTest : public ::testing::Test {
protected:
    // Reset after each test as well, so whatever its last run left, such as a recorded screen
    // mode, does not reach the next test.
    void TearDown() override { reset_globals(); }
    // A scratch folder for each test: map paths are built as dir / "name", and the folder itself
    // is where one test moves the working directory.
    ScratchDir dir;
};

}  // namespace

// Each case is checked twice. parse_command_line alone checks the datafile and the map, then a
// whole run checks the screen mode the scripted platform records. Without --window, scale and fps
// stay 0 unless --fps is given, while --window alone brings kWindowFps. The last of a repeated
// option wins, "--" makes "-m.map" the MAP, and a unique prefix such as "--sc" stands for the
// whole option.
TEST_F(CommandLineTest, EachOptionSetsTheModeTheDatafileAndTheMap) {
    // The --data cases pass an absolute path that the parser must keep as given, while leaving out
    // --data gives the bare name data.dat.
    const std::string data = std::filesystem::absolute("data.dat");
    const struct {
        std::vector<std::string> args;
        bool window;
        int scale, fps;
        std::string data, map;
    } cases[] = {
        {{}, false, 0, 0, "data.dat", ""},
        {{"--window"}, true, 0, kWindowFps, "data.dat", ""},
        {{"--window", "--scale", "3"}, true, 3, kWindowFps, "data.dat", ""},
        {{"--scale=8", "--window"}, true, 8, kWindowFps, "data.dat", ""},
        {{"--window", "--scale", "1", "--fps", "0"}, true, 1, 0, "data.dat", ""},
        {{"--fps", "30"}, false, 0, 30, "data.dat", ""},
        {{"--fps=1000", "--window"}, true, 0, 1000, "data.dat", ""},
        {{"--window", "--window", "--fps", "5", "--fps", "7"}, true, 0, 7, "data.dat", ""},
        {{"--data", data}, false, 0, 0, data, ""},
        {{"--data=" + data, "--window"}, true, 0, kWindowFps, data, ""},
        {{dir / "m.map", "--window"}, true, 0, kWindowFps, "data.dat", dir / "m.map"},
        {{"--", dir / "-m.map"}, false, 0, 0, "data.dat", dir / "-m.map"},
        {{"--win", "--sc", "2"}, true, 2, kWindowFps, "data.dat", ""},  // unique prefixes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "tilemap");
        std::vector<char*> argv = argv_of(args);
        EditorOptions o;
        std::string error;
        // ASSERT ends the case on a parse failure and prints the parser's error, since the fields
        // checked below would mean nothing then.
        ASSERT_EQ(parse_command_line(int(args.size()), argv.data(), o, error), CommandLine::run) << error;
        EXPECT_EQ(o.data, c.data);
        EXPECT_EQ(o.map, c.map);

        const Outcome r = run(c.args);
        // The MAP cases name files that do not exist, and such files still reach the editor, so
        // only the status and the empty stdout are checked, not stderr.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        // has_value means the program opened a screen; the assertion stops before the dereferences
        // below if it did not.
        ASSERT_TRUE(script::screen_mode().has_value());
        EXPECT_EQ(script::screen_mode()->window, c.window);
        EXPECT_EQ(script::screen_mode()->scale, c.scale);
        EXPECT_EQ(script::screen_mode()->fps, c.fps);
    }
}

// Parse only: classic is the default and, as with the other options, the last --keys given wins.
TEST_F(CommandLineTest, KeysChoosesTheProfile) {
    const struct {
        std::vector<std::string> args;
        KeyProfile keys;
    } cases[] = {
        {{}, KeyProfile::classic},
        {{"--keys", "tiled"}, KeyProfile::tiled},
        {{"--keys=classic"}, KeyProfile::classic},
        {{"--keys", "tiled", "--keys", "classic"}, KeyProfile::classic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "tilemap");
        std::vector<char*> argv = argv_of(args);
        EditorOptions o;
        std::string error;
        ASSERT_EQ(parse_command_line(int(args.size()), argv.data(), o, error), CommandLine::run) << error;
        EXPECT_EQ(o.keys, c.keys);
    }
}

// --help wins over the options before and after it, even the unknown "--bogus": status 0, an empty
// stderr and no screen mode recorded. rfind(prefix, 0) == 0 tests that out starts with the usage
// line.
TEST_F(CommandLineTest, HelpAndVersionPrintAndOpenNoScreen) {
    const Outcome help = run({"--window", "--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: tilemap [options] [MAP]\n", 0), 0u) << help.out;
    // Each option is looked for as two spaces, the option with its argument, then a space, as in "
    // --fps N ", so it must be an indented entry and not a word in other text.
    for (const char* option : {"MAP", "--window", "--scale N", "--fps N", "--data FILE", "--keys NAME", "--help", "--version"})
        EXPECT_NE(help.out.find("  " + std::string(option) + " "), std::string::npos) << option;
    EXPECT_FALSE(script::screen_mode().has_value());

    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // TILEMAP_VERSION is joined to the literals at compile time, so stdout must be exactly that
    // one line.
    EXPECT_EQ(version.out, "tilemap " TILEMAP_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_FALSE(script::screen_mode().has_value());
}

// The keys of the first table under a README heading ("## Keys"), from its first column:
// "Ctrl+Y / Ctrl+Shift+Z" is two keys, and a remark in brackets is dropped ("P (not Shift)" is P).
std::vector<std::string> readme_keys(const std::string& heading = "## Keys") {
    // If the README cannot be opened, every getline fails at once and the list comes back empty,
    // which the caller's size check reports.
    std::ifstream in(TILEMAP_README);
    std::vector<std::string> keys;
    std::string line;
    // Skips to the exact heading line; a heading that is never found leaves the stream at its end
    // and the list empty.
    while (std::getline(in, line) && line != heading) {}
    bool in_table = false;
    // Only lines up to the next "## " heading are read.
    while (std::getline(in, line) && line.rfind("## ", 0) != 0) {
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;  // the first table only
            continue;
        }
        // The first table row is the header and is skipped.
        const bool header = !in_table;
        in_table = true;
        // The first cell runs from after the leading bar to the first " |": for "| Ctrl+S | save
        // |", end is 8 and cell is " Ctrl+S", whose leading space is trimmed below.
        const size_t end = line.find(" |", 1);
        std::string cell = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        // Separator rows are recognised by a first cell that starts with "---".
        if (header || cell.rfind("---", 0) == 0) continue;
        if (const size_t remark = cell.find(" ("); remark != std::string::npos) cell.erase(remark);
        // Splits on " / ": for "Ctrl+Y / Ctrl+Shift+Z" the first slash is at 6, giving "Ctrl+Y",
        // and at moves to 9 for the rest.
        for (size_t at = 0;;) {
            const size_t slash = cell.find(" / ", at);
            std::string key = cell.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            // Spaces are trimmed at both ends. A cell of spaces only becomes an empty key, since
            // erase(0, npos) empties it and find_last_not_of then gives npos + 1, which is 0.
            key.erase(0, key.find_first_not_of(' '));
            key.erase(key.find_last_not_of(' ') + 1);
            keys.push_back(key);
            if (slash == std::string::npos) break;
            at = slash + 3;
        }
    }
    return keys;
}

// The keys --help lists after the options: the entries of its "Keys" section, each a line
// that starts with the key, then a space.
std::vector<std::string> help_keys(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> keys;
    std::string line;
    // Skips to the first line starting with "Keys", which both the classic heading and "Keys:
    // tiled profile" match.
    while (std::getline(in, line) && line.rfind("Keys", 0) != 0) {}
    // The section ends at the first empty line. Lines starting with a space are continuations, and
    // a key is the text before the first double space, so "Ctrl+S  save" gives "Ctrl+S".
    while (std::getline(in, line) && !line.empty())
        if (line[0] != ' ') keys.push_back(line.substr(0, line.find("  ")));
    return keys;
}

// The classic table against --help, the tiled profile's against --keys tiled --help, whose
// heading names the profile; --keys after --help counts too.
TEST_F(CommandLineTest, HelpListsTheKeysOfTheReadmesKeyTableAndNoOthers) {
    const struct {
        std::string heading;
        std::vector<std::string> args;
        std::string keys_heading;
    } tables[] = {
        {"## Keys", {"--help"}, "\nKeys (Ctrl is the left Control key)\n"},
        {"## Keys of the tiled profile", {"--keys", "tiled", "--help"}, "\nKeys: tiled profile (Ctrl: left Control)\n"},
        {"## Keys of the tiled profile", {"--help", "--keys=tiled", "--bogus"},
         "\nKeys: tiled profile (Ctrl: left Control)\n"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(testing::PrintToString(t.args));
        const std::vector<std::string> readme = readme_keys(t.heading);
        // More than 30 keys guards against readme_keys returning nothing or the wrong table, which
        // would let one direction of the comparison below pass with nothing checked.
        ASSERT_GT(readme.size(), 30u) << "the README's key table was not found";
        const Outcome help = run(t.args);
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(t.keys_heading), std::string::npos);
        const std::vector<std::string> listed = help_keys(help.out);
        // The two loops compare in both directions, so the lists must hold the same keys; order
        // and repeats are not compared.
        for (const std::string& key : readme)
            EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << key << " is not in --help";
        for (const std::string& key : listed)
            EXPECT_NE(std::find(readme.begin(), readme.end(), key), readme.end()) << key << " is not in the README";
        // The key section must be followed by a Toolbar buttons section whose first entry starts
        // with "Tile ".
        EXPECT_NE(help.out.find("\nToolbar buttons\nTile "), std::string::npos);
    }
}

// Every usage error ends with status 2, one stderr line giving the reason and the usage hint,
// nothing on stdout and no screen. The cases cover a short option, values given to flags, --scale
// without --window, and out-of-range, signed, fractional, empty, overlong and missing values. They
// also cover a newline shown as "?", two MAPs and an empty MAP.
TEST_F(CommandLineTest, UnknownOptionsAndBadValuesGiveTheUsageAndTwo) {
    const struct {
        std::vector<std::string> args;
        std::string why;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-w"}, "unknown option \"-w\""},
        {{"--window=1"}, "\"--window\" takes no value"},
        {{"--help=me"}, "\"--help\" takes no value"},
        {{"--scale", "2"}, "--scale is for --window"},
        {{"--window", "--scale", "0"}, "--scale takes a whole number from 1 to 8, not \"0\""},
        {{"--window", "--scale", "9"}, "--scale takes a whole number from 1 to 8, not \"9\""},
        {{"--window", "--scale", "2x"}, "--scale takes a whole number from 1 to 8, not \"2x\""},
        {{"--window", "--scale", "+2"}, "--scale takes a whole number from 1 to 8, not \"+2\""},
        {{"--window", "--scale", ""}, "--scale takes a whole number from 1 to 8, not \"\""},
        {{"--window", "--scale", "99999999999999999999999"},
         "--scale takes a whole number from 1 to 8, not \"99999999999999999999999\""},
        {{"--window", "--scale"}, "\"--scale\" takes a value"},
        {{"--fps", "-1"}, "--fps takes a whole number from 0 to 1000, not \"-1\""},
        {{"--fps", "1001"}, "--fps takes a whole number from 0 to 1000, not \"1001\""},
        {{"--fps", "6.5"}, "--fps takes a whole number from 0 to 1000, not \"6.5\""},
        {{"--fps", "\n"}, "--fps takes a whole number from 0 to 1000, not \"?\""},
        {{"--fps"}, "\"--fps\" takes a value"},
        {{"--data", ""}, "--data takes a file name"},
        {{"--data"}, "\"--data\" takes a value"},
        {{"a.map", "b.map"}, "one MAP at most, not \"a.map\" and \"b.map\""},
        {{""}, "MAP takes a file name"},
        {{"--keys", "Tiled"}, "--keys takes classic or tiled, not \"Tiled\""},
        {{"--keys"}, "\"--keys\" takes a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tilemap: " + c.why +
                             " (usage: tilemap [--window [--scale N]] [--fps N] [--data FILE] [MAP]; see "
                             "tilemap --help)\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(script::screen_mode().has_value());
    }
}

// A map with a tile size of 20, an index in the cell at the highest position of each size given to
// set_size, and one flag is written, then opened from the command line. It must end up in the
// document, in the file prompt's text and in the first window title.
TEST_F(CommandLineTest, AGoodMapIsOpenedBeforeTheScreenAndNamesThePrompt) {
    TileMap map;
    map.set_size(3, 10, 8);
    map.tile_size = 20;
    map.cell(2, 9, 7).index = 77;
    map.cell(0, 1, 2).flags[0] = true;
    const std::string path = dir / "good.map";
    std::string error;
    ASSERT_TRUE(write_map(map, path, error)) << error;

    const Outcome r = run({path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(same_map(document.map, map));
    EXPECT_EQ(std::string(entry_text), path);
    ASSERT_FALSE(script::titles().empty());
    EXPECT_EQ(script::titles().front(), path + " - tilemap");
}

// Each path fails before the screen opens: status 2, one stderr line starting with the reason's
// prefix, no screen mode, and the document left as a default TileMap.
TEST_F(CommandLineTest, AMapThatCannotBeReadEndsWithItsReasonBeforeTheScreenOpens) {
    // The fourth line is a word where the other maps in these tests hold a number.
    write_file(dir / "junk.map", "50\n50\n2\nsixteen\n");
    std::filesystem::create_directory(dir / "folder.map");
    // The name is padded with n so the whole path is 128 characters: the folder, one slash and 128
    // - folder - 1 letters, one more than the prompt holds.
    const std::string long_name = dir.path() + "/" + std::string(128 - dir.path().size() - 1, 'n');
    const struct {
        std::string path, why;
    } cases[] = {
        {dir / "junk.map", "cannot load \"" + dir / "junk.map" + "\": "},
        {dir / "folder.map", "cannot load \"" + dir / "folder.map" + "\": "},
        {dir / "no-folder/new.map", "cannot load \"" + dir / "no-folder/new.map" + "\": "},
        {dir / "new-folder/", "cannot load \"" + dir / "new-folder/" + "\": "},
        {long_name, "cannot load \"" + long_name +
                        "\": the name is longer than the 127 characters the file prompt holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome r = run({c.path});
        EXPECT_EQ(r.status, 2);
        // Only the prefix is fixed, because the text after it differs between cases; single_line
        // then checks that the message is one line.
        EXPECT_EQ(r.err.rfind("tilemap: " + c.why, 0), 0u) << r.err;
        EXPECT_TRUE(single_line(r.err)) << r.err;
        EXPECT_FALSE(script::screen_mode().has_value());
        EXPECT_TRUE(same_map(document.map, TileMap()));
    }
}

// Ctrl+S and Enter then make the file, under the name given.
TEST_F(CommandLineTest, AMissingMapStartsTheDefaultMapThatCtrlSMakes) {
    // The second name is exactly 127 characters, the most the prompt holds, so the limit includes
    // it.
    const std::string names[] = {dir / "new.map", dir.path() + "/" + std::string(127 - dir.path().size() - 1, 'n')};
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        // Scripted here rather than with start, which queues only the welcome Enter and the quit.
        // Here Enter leaves the welcome screen, Ctrl+S opens the save prompt and Enter takes the
        // name already in it.
        reset_globals();
        script::hold({KEY_ENTER});
        script::hold({KEY_LCONTROL, KEY_S});
        script::hold({KEY_ENTER});
        script::quit();
        std::vector<std::string> args = {"tilemap", path};
        std::vector<char*> argv = argv_of(args);
        testing::internal::CaptureStderr();
        Document d;
        EXPECT_EQ(run_tilemap(2, argv.data(), d), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tilemap: \"" + path + "\" does not exist yet: Ctrl+S will make it\n");
        TileMap saved;
        std::string error;
        ASSERT_TRUE(read_map(path, saved, error)) << error;
        EXPECT_TRUE(same_map(saved, TileMap()));
    }
}

// The datafile named, whatever the working folder holds; one that cannot be used ends the
// editor with its name and why.
TEST_F(CommandLineTest, DataNamesTheDatafileUsed) {
    const std::string data = std::filesystem::absolute("data.dat");
    const std::string here = std::filesystem::current_path();
    // The scratch folder holds no data.dat, so only the named datafile can make the first run
    // work.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const Outcome r = run({"--data", data});
    EXPECT_EQ(r.status, 1) << r.err;
    // EXPECT_EXIT runs start in a child process, so its exit with 255 and its message on stderr do
    // not end this test.
    EXPECT_EXIT(start({}), testing::ExitedWithCode(255), "^tilemap: cannot use data.dat: ");
    // A four-byte file must be refused, and the message must name it by its path.
    write_file(dir / "short.dat", "ALL.");
    EXPECT_EXIT(start({"--data", dir / "short.dat"}), testing::ExitedWithCode(255),
                "^tilemap: cannot use " + dir / "short.dat" + ": ");
    // The working folder is restored so that later tests find data.dat where they expect it.
    ASSERT_EQ(chdir(here.c_str()), 0);
}
