/*
 * Exercises the tile map's text format end to end. Maps built by make_map from a fill function are
 * written with save_map or write_map, read back with load_map or read_map, and compared cell by
 * cell with same_map or against exact expected bytes. The file-level tile_map is the map being
 * saved and loaded; each test sets it, and TearDown resets it. Bad input is checked for the exact
 * one-line message on stderr or in the error string, and for leaving the map untouched. Failing
 * saves are forced with a file size limit, with links and permissions, or with a syscall made to
 * fail in a child process.
 */
#include "map/map_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/same_map.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_child.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/syscall_fault.h"

namespace fs = std::filesystem;

namespace {

// Shared by every test here; TearDown puts it back to a default TileMap so one test's map never
// reaches the next.
TileMap tile_map;  // the map these cases save and load

// ---- helpers ----

Tile empty_cell(int) { return Tile(); }

// Indices across the int16 range (including 32767), flags in all combinations.
Tile mixed_cell(int n) {
    Tile t;
    // Every fourth cell is empty (-1), every third of the rest is 32767, the largest int16, and
    // the others spread over 0..32767: n=0 gives -1, n=3 gives 32767, and n=1 gives 7919.
    t.index = n % 4 == 0 ? -1 : int16_t(n % 3 == 0 ? 32767 : (n * 7919LL) % 32768);
    // flags[0] is set on odd cells and flags[1] on multiples of five, so n=5 sets both and n=2
    // sets neither.
    t.flags[0] = n % 2 == 1;
    t.flags[1] = n % 5 == 0;
    return t;
}

// Only the second flag is ever set, with indices 0..99, so that flag is checked on its own.
Tile flag1_cell(int n) {
    Tile t;
    t.index = int16_t(n % 100);
    t.flags[1] = true;
    return t;
}

// set_size takes layers first, then width and height; fill gets each cell's position in tiles, so
// these fills give the same map on every call.
TileMap make_map(int layers, int width, int height, int tile_size, Tile (*fill)(int)) {
    TileMap map;
    EXPECT_TRUE(map.set_size(layers, width, height));
    map.tile_size = int16_t(tile_size);
    for (size_t i = 0; i < map.tiles.size(); ++i) map.tiles[i] = fill(int(i));
    return map;
}

// Splits on any white space, giving the header's four numbers followed by three per cell.
std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Each test gets its own directory, removed afterwards.
class MapFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { tile_map = TileMap(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Loads `text` as a file and returns the map it gives.
    TileMap load_text(const std::string& text) {
        write_file(path("in.map"), text);
        TileMap map;
        std::string error;
        // EXPECT rather than ASSERT, so a failed read still returns a map and the caller's
        // comparison then fails as well.
        EXPECT_TRUE(read_map(path("in.map"), map, error)) << error;
        return map;
    }

    // Each fixture gets a fresh directory; SetUp fails the test if it has no path.
    ScratchDir scratch_{"map_file_test"};
    std::string dir_;
};

// ---- round trips and exact bytes ----

TEST_F(MapFileTest, RoundTripsKeepEveryCell) {
    struct Case {
        const char* name;
        int layers, width, height, tile_size;
        Tile (*fill)(int);
    } cases[] = {
        {"1x1x1", 1, 1, 1, 16, mixed_cell},
        {"3x7 ts 8", 1, 3, 7, 8, mixed_cell},
        {"50x50x2 mixed", 2, 50, 50, 16, mixed_cell},
        {"5 layers", 5, 9, 4, 32, mixed_cell},
        {"6 layers ts 64", 6, 20, 13, 64, mixed_cell},
        {"ts 6 empty", 2, 4, 4, 6, empty_cell},
        {"flags[1] set", 3, 11, 2, 16, flag1_cell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileMap original = make_map(c.layers, c.width, c.height, c.tile_size, c.fill);
        tile_map = original;
        // Captured around both the save and the load, so a message from either one fails the
        // empty-stderr check.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(save_map(tile_map, path("rt.map").c_str()));
        // Cleared first, so a load that read nothing cannot pass by leaving the original in place.
        tile_map = TileMap();
        EXPECT_TRUE(load_map(path("rt.map").c_str(), tile_map));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // success is silent
        EXPECT_TRUE(same_map(tile_map, original));
        // The directory must hold only rt.map after each case, so nothing the save creates along
        // the way may remain.
        EXPECT_EQ(names_in(dir_), std::set<std::string>{"rt.map"});  // no temp file left
    }
}

TEST_F(MapFileTest, DefaultMapBytes) {
    // The default TileMap is 50 by 50 with 2 layers and tile size 16. The header puts one number
    // per line in the order width, height, layers, tile size. Then come 50*50*2 = 5000 cells, each
    // "-1 0 0 ", with a trailing space and no final newline.
    std::string expected = "50\n50\n2\n16\n";
    for (int i = 0; i < 5000; ++i) expected += "-1 0 0 ";
    std::string error;
    ASSERT_TRUE(write_map(TileMap(), path("default.map"), error)) << error;
    EXPECT_EQ(read_file(path("default.map")), expected);
}

// make_map(1, 2, 2, ...) gives width 2, height 2 and one layer, so the header reads "2\n2\n1\n16".
// Cells go down each column first, (x0,y0), (x0,y1), (x1,y0), (x1,y1), so cell(0, 1, 0) is written
// third.
TEST_F(MapFileTest, SmallMapBytesGoColumnByColumn) {
    TileMap map = make_map(1, 2, 2, 16, empty_cell);
    map.cell(0, 0, 0).index = 5;
    map.cell(0, 0, 0).flags[0] = true;
    map.cell(0, 1, 0).index = 9;  // second column: third in the file
    std::string error;
    ASSERT_TRUE(write_map(map, path("small.map"), error)) << error;
    EXPECT_EQ(read_file(path("small.map")), "2\n2\n1\n16\n5 1 0 -1 0 0 9 0 0 -1 0 0 ");

    // An empty cell is still written in full as "-1 0 0 ", not skipped.
    map.cell(0, 1, 0).index = -1;
    ASSERT_TRUE(write_map(map, path("small.map"), error)) << error;
    EXPECT_EQ(read_file(path("small.map")), "2\n2\n1\n16\n5 1 0 -1 0 0 -1 0 0 -1 0 0 ");
}

// ---- lenient reading ----

TEST_F(MapFileTest, AnyWhiteSpaceSeparatesNumbers) {
    const TileMap original = make_map(2, 3, 2, 16, mixed_cell);
    std::string error;
    ASSERT_TRUE(write_map(original, path("canon.map"), error)) << error;
    // words holds the four header numbers, then three per cell: 4 + 3*12 = 40 for this 2-layer 3
    // by 2 map.
    const std::vector<std::string> words = split(read_file(path("canon.map")));

    // Each variant puts sep(i) after word i.
    struct Variant {
        // In "a line per cell", words 0..3 each end a header line, and every third word of a cell
        // ends its line: i = 6, 9, 12 and so on, where (i - 4) % 3 == 2.
        const char* name;
        std::string (*sep)(size_t i);
    } variants[] = {
        {"CR LF", [](size_t) { return std::string("\r\n"); }},
        {"tabs", [](size_t) { return std::string("\t"); }},
        {"a line per cell", [](size_t i) { return std::string(i < 4 || (i - 4) % 3 == 2 ? "\n" : " "); }},
        {"extra spaces", [](size_t i) { return std::string(i % 2 ? "   \n\n " : " \t\v\f "); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Leading spaces and a CR LF before the first number must be skipped too.
        std::string text = "  \r\n";
        for (size_t i = 0; i < words.size(); ++i) text += words[i] + v.sep(i);
        EXPECT_TRUE(same_map(load_text(text), original));
    }
    // The canonical text ends with a space after the last flag; dropping it checks that a number
    // ending the file still counts.
    std::string no_last_space = read_file(path("canon.map"));
    no_last_space.pop_back();
    EXPECT_TRUE(same_map(load_text(no_last_space), original));
}

TEST_F(MapFileTest, AnyNonZeroFlagIsSetAndSavesAsOne) {
    // Flags 7 and -2 both load as true and are written back as "1 1", so only zero versus non-zero
    // survives.
    TileMap map = load_text("1 1 1 16 3 7 -2 ");
    EXPECT_EQ(map.tiles[0].index, 3);
    EXPECT_TRUE(map.tiles[0].flags[0]);
    EXPECT_TRUE(map.tiles[0].flags[1]);
    std::string error;
    ASSERT_TRUE(write_map(map, path("out.map"), error)) << error;
    EXPECT_EQ(read_file(path("out.map")), "1\n1\n1\n16\n3 1 1 ");
}

TEST_F(MapFileTest, NegativeIndicesKeptAndTrailingTextIgnored) {
    // Two layers of one 1 by 1 cell use six numbers, so the words after them are never read;
    // -32768, the lowest int16, is kept as is.
    TileMap map = load_text("2 1 1 16 -7 0 0 -32768 1 0 and then some words");
    EXPECT_EQ(map.tiles[0].index, -7);
    EXPECT_EQ(map.tiles[1].index, -32768);
}

// ---- bad files leave the map alone ----

TEST_F(MapFileTest, BadFilesLeaveTheMapAsItWas) {
    enum Kind { missing, directory, fifo, text };
    struct Case {
        const char* name;
        Kind kind;
        const char* content;
        // The text after the quoted file name on the one stderr line. Cells are counted from 1 in
        // file order: y first, then x, then layer. So cell 2 of 2 in a 1 by 1 map with 2 layers is
        // layer 1.
        const char* reason;
    } cases[] = {
        {"missing", missing, "", "cannot open (No such file or directory)"},
        {"a directory", directory, "", "cannot open (it is a directory)"},
        {"a pipe, which would block", fifo, "", "cannot open (it is not a regular file)"},
        {"empty", text, "", "ends early, before the width"},
        {"header cut", text, "2\n2\n", "ends early, before the layers"},
        {"header only", text, "2\n2\n1\n16\n", "ends early, after 0 of 4 cells"},
        {"short records", text, "2 2 1 16 5 1 0 -1 0", "ends early, after 1 of 4 cells"},
        {"letter in header", text, "2 w 1 16",
         "not a number where the height should be"},
        {"letter in a record", text, "2 2 1 16 5 1 0 -1 a 0 -1 0 0 -1 0 0 ",
         "not a number where the flag 0 should be in cell 2 of 4 (layer 0, x 0, y 1)"},
        {"7x in a record", text, "2 2 1 16 5 1 0 7x 0 0 -1 0 0 -1 0 0 ",
         "not a number where the tile index should be in cell 2 of 4 (layer 0, x 0, y 1)"},
        {"glued to the last number", text, "1 1 1 16 5 1 0x",
         "not a number where the flag 1 should be in cell 1 of 1 (layer 0, x 0, y 0)"},
        {"decimal point", text, "1 1 1 16.5 5 1 0 ",
         "not a number where the tile size should be"},
        {"index 40000", text, "1 2 1 16 -1 0 0 40000 0 0 ",
         "tile index 40000 in cell 2 of 2 (layer 0, x 0, y 1) is out of range -32768..32767"},
        {"flag beyond int32", text, "1 1 2 16 -1 0 0 1 0 2147483648 ",
         "flag 1 2147483648 in cell 2 of 2 (layer 1, x 0, y 0) is out of range "
         "-2147483648..2147483647"},
        {"width 0", text, "0 2 1 16 ",
         "bad size: width 0, height 2, layers 1 (each must be at least 1, and at most "
         "16777216 cells in all)"},
        {"negative layers", text, "2 2 -1 16 ",
         "bad size: width 2, height 2, layers -1 (each must be at least 1, and at most "
         "16777216 cells in all)"},
        {"cell count overflows", text, "100000 100000 2 16 ",
         "bad size: width 100000, height 100000, layers 2 (each must be at least 1, and at "
         "most 16777216 cells in all)"},
        {"one cell too many", text, "16777217 1 1 16 ",
         "bad size: width 16777217, height 1, layers 1 (each must be at least 1, and at most "
         "16777216 cells in all)"},
        {"largest size, no cells", text, "16777216 1 1 16 ",
         "ends early, after 0 of 16777216 cells"},
        {"tile size 0", text, "1 1 1 0 -1 0 0 ", "tile size 0 is outside 6..64"},
        {"tile size 3", text, "1 1 1 3 -1 0 0 ", "tile size 3 is outside 6..64"},
        {"tile size 65", text, "1 1 1 65 -1 0 0 ", "tile size 65 is outside 6..64"},
        {"layers 40000", text, "1 1 40000 16 ", "layers 40000 is out of range -32768..32767"},
        {"width 3000000000", text, "3000000000 1 1 16 ",
         "width 3000000000 is out of range -2147483648..2147483647"},
        {"width beyond 64 bits", text, "99999999999999999999 1 1 16 ",
         "width is out of range -2147483648..2147483647"},
    };
    // A 2-layer 3 by 4 map with tile size 8 is put back before each case and must come out
    // unchanged. "100000 100000 2" asks for 2e10 cells, past 16777216, while "16777216 1 1" is
    // exactly the limit and fails only at its missing cells.
    const TileMap before = make_map(2, 3, 4, 8, mixed_cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is named by its index in cases, so a directory or pipe made by one case is
        // never reused by another.
        const std::string file = path(std::string("bad-") + std::to_string(&c - cases));
        if (c.kind == directory) fs::create_directory(file);
        if (c.kind == fifo) {
            // The expected reason shows a pipe is refused as not a regular file rather than opened
            // and read.
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        if (c.kind == text) write_file(file, c.content);
        tile_map = before;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load_map(file.c_str(), tile_map));
        // Every failure is one line: the "tilemap: cannot load" prefix, the quoted path, the
        // reason and a newline.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tilemap: cannot load \"" + file + "\": " + c.reason + "\n");
        EXPECT_TRUE(same_map(tile_map, before));
    }
}

// ---- saving never loses the old file ----

TEST_F(MapFileTest, SavesThatCannotStartChangeNothing) {
    // folder holds a file and file is a plain file, so paths through them fail in different ways;
    // after each case, both and their contents must be as they were.
    fs::create_directory(path("folder"));
    write_file(path("folder/inside.txt"), "keep me");
    write_file(path("file"), "plain file");
    struct Case {
        std::string name;
        // The cases are an empty name, a missing parent directory, a parent that is a file, and a
        // directory as the target, with or without a slash.
        const char* reason;
    } cases[] = {
        {"", "no file name given"},
        {path("no such dir/x.map"),
         "cannot create a temporary file beside it (No such file or directory)"},
        {path("file/sub.map"), "cannot create a temporary file beside it (Not a directory)"},
        {path("folder"), "it is a directory"},
        {path("folder/"), "it is a directory"},
    };
    tile_map = make_map(1, 4, 4, 16, mixed_cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_map(tile_map, c.name.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tilemap: cannot save \"" + c.name + "\": " + c.reason + "\n");
        // Only file and folder may be in the directory, so a failed start leaves no temporary
        // file.
        EXPECT_EQ(names_in(dir_), (std::set<std::string>{"file", "folder"}));
        EXPECT_EQ(names_in(path("folder")), std::set<std::string>{"inside.txt"});
        EXPECT_EQ(read_file(path("file")), "plain file");
        EXPECT_EQ(read_file(path("folder/inside.txt")), "keep me");
    }
}

// Lowers the file size limit so that writes fail part way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of the signal
        // ending the process.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of being killed
        // Only the soft limit is lowered; the old limits and handler are kept so the destructor
        // can put both back.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_;
    void (*old_handler_)(int);
};

TEST_F(MapFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    const std::string target = path("old.map");
    tile_map = make_map(1, 3, 3, 16, mixed_cell);
    ASSERT_TRUE(save_map(tile_map, target.c_str()));
    const std::string old_bytes = read_file(target);

    // About a million cells of at least seven bytes each, several megabytes in all, so the
    // 4096-byte limit stops the write part way.
    tile_map = make_map(1, 1000, 1000, 16, mixed_cell);  // megabytes: far past the limit
    testing::internal::CaptureStderr();
    bool saved;
    {
        // Scoped so the limit and handler are restored before the checks read files and gtest
        // writes its output.
        FileSizeLimit limit(4096);
        saved = save_map(tile_map, target.c_str());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tilemap: cannot save \"" + target + "\": cannot write (File too large)\n");
    // The failed save must leave old.map byte for byte as the first save wrote it, with no other
    // file beside it.
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"old.map"});
}

TEST_F(MapFileTest, ReplacingKeepsPermissionsAndLinks) {
    const std::string target = path("real.map");
    write_file(target, "old");
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink(target, path("link.map"));
    tile_map = make_map(1, 2, 2, 16, mixed_cell);

    // Saving through link.map must change what real.map holds, while link.map stays a symbolic
    // link and real.map keeps mode 0640.
    ASSERT_TRUE(save_map(tile_map, path("link.map").c_str()));
    EXPECT_TRUE(fs::is_symlink(path("link.map")));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    TileMap loaded;
    std::string error;
    ASSERT_TRUE(read_map(target, loaded, error)) << error;
    EXPECT_TRUE(same_map(loaded, tile_map));
}

// read() made to fail in a child, as on a failing disk.
TEST_F(MapFileTest, AReadErrorIsReportedAndLeavesTheMap) {
    const TileMap before = make_map(1, 3, 3, 16, mixed_cell);
    std::string error;
    ASSERT_TRUE(write_map(before, path("good.map"), error)) << error;
    // Run in a child so the failing read() touches only that process; the child's return value
    // becomes status.
    const int status = in_child([&] {
        // 77 tells the parent the failure could not be set up, so the test is skipped instead of
        // failed.
        if (!fail_syscall(__NR_read, EIO)) return 77;
        TileMap map = before;
        std::string reason;
        if (read_map(path("good.map"), map, reason)) return complain("loaded");
        // The reason has no "tilemap:" prefix: read_map hands it to the caller, whereas load_map's
        // failures print the prefixed line.
        if (reason != "cannot read (Input/output error)") return complain(reason);
        return same_map(map, before) ? 0 : complain("the map changed");
    });
    if (status == 77) GTEST_SKIP() << "no seccomp filters here";
    EXPECT_EQ(status, 0);
}

}  // namespace
