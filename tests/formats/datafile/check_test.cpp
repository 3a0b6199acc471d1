// data.dat variants through the editor's start-up, in a child each: it starts, or it ends with
// status 255 and one line saying why. The variants are cut, patched or grown copies of the
// default data.dat, and copies compressed with Allegro's own dat tool.
#include "formats/datafile/check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/startup.h"
#include "platform/display.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_display.h"

namespace fs = std::filesystem;

namespace {

// Where the fields of the default data.dat lie.
constexpr size_t kCount = 8;
// The packfile magic, "ALL." and the big-endian object count take 4 bytes each, so the first
// property starts at 12; its 17 bytes end at 29, where the sheet's 4-byte type starts.
constexpr size_t kProperty0 = 12;  // "prop", "NAME", 5, "TILES"
constexpr size_t kType0 = 29;
// Two 32-bit sizes take 8 bytes, so the sheet's depth starts at 41.
constexpr size_t kSizes0 = 33;     // stored size, then the size Allegro reads
constexpr size_t kDepth = 41;
constexpr size_t kWidth = 43;
constexpr size_t kHeight = 45;
// Depth, width and height take 2 bytes each; the pixels, one byte each, are 480 x 256 = 122880,
// which with those 6 bytes gives the 122886 the messages name.
constexpr size_t kPixels = 47;
// After the sheet come the palette's 19-byte property, its 4-byte type and its two sizes.
constexpr size_t kObject1 = kPixels + 480 * 256;  // "prop", "NAME", 7, "PALETTE"
constexpr size_t kType1 = kObject1 + 19;
constexpr size_t kSizes1 = kType1 + 4;
// 1024 palette bytes, 4 for each of 256 colours, so colour n starts at kPalette + 4n and its last
// byte is the pad that the cases leave free.
constexpr size_t kPalette = kSizes1 + 8;
// kEnd is 123982; a sheet declared huge finds 123982 - 41 = 123941 bytes from its depth on, as one
// case below expects.
constexpr size_t kEnd = kPalette + 1024;
// The terrain object's property is 20 bytes, so its type follows at kEnd + 20.
constexpr size_t kTerrainType = kEnd + 20;  // after "prop", "NAME", 8, "TERRAINS"
constexpr size_t kTerrainSizes = kTerrainType + 4;
constexpr size_t kTerrains = kTerrainSizes + 8;

using Edit = std::function<void(std::string&)>;

Edit cut(size_t n) {
    // Keeps the first n bytes; a larger n would pad with zero bytes.
    return [n](std::string& b) { b.resize(n); };
}
// Writes v big-endian, most significant byte first: 0x7fffffff becomes 7f ff ff ff. The writes are
// unchecked, so at + 4 must not pass b's size.
Edit put32(size_t at, uint32_t v) {
    return [=](std::string& b) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
}
Edit put16(size_t at, uint16_t v) {
    // Big-endian 16 bits; 0xffe0 read back as signed is -32, as the RGBA case expects.
    return [=](std::string& b) { b[at] = char(v >> 8), b[at + 1] = char(v); };
}
Edit put8(size_t at, uint8_t v) {
    return [=](std::string& b) { b[at] = char(v); };
}
// A third object of three bytes, without properties.
Edit third_object(const char* type) {
    // The type is copied into a string, so the returned edit does not keep the caller's pointer;
    // it must be 4 bytes long.
    const std::string id = type;
    return [id](std::string& b) {
        put32(kCount, 3)(b);
        // Sets the count to 3, then appends the type, both sizes as big-endian 3 and the 3 data
        // bytes; the length 11 keeps the embedded zero bytes at which a plain literal would stop.
        b += id + std::string("\0\0\0\3\0\0\0\3abc", 11);
    };
}
// Applies first, then second, to the same bytes.
Edit both(Edit first, Edit second) {
    return [=](std::string& b) { first(b), second(b); };
}

// The default -1 and empty text are what start_in returns when the pipe cannot be made.
struct Outcome {
    int status = -1;
    std::string err;
};

// The editor's start-up in a child working in `dir`.
Outcome start_in(const std::string& dir) {
    // The child's stderr goes into this pipe, so the parent can compare the exact line written.
    int err[2];
    if (::pipe(err) != 0) return {};
    // Flushing before fork keeps output buffered in the parent from being written a second time by
    // the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        // Exit 9 marks a failed chdir, apart from 0, 8 and 255.
        if (::chdir(dir.c_str()) != 0) ::_exit(9);
        // After chdir, startup() finds data.dat in dir; a file it rejects is expected to end the
        // child with 255 and one line before the exit below, which gives 0 for a usable datafile
        // and 8 otherwise.
        reset_globals();
        startup();
        std::exit(datafile_usable(datafile) ? 0 : 8);
    }
    ::close(err[1]);
    Outcome out;
    char block[4096];
    // read gives 0 only once every write end is closed; the parent closed its own copy first, so
    // the loop ends when the child's side closes.
    for (ssize_t n; (n = ::read(err[0], block, sizeof block)) > 0;) out.err.append(block, size_t(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal's number, so it cannot pass for 0 or
    // 255.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

class DatafileStart : public testing::Test {
protected:
    void SetUp() override {
        // shipped_ keeps the whole file, terrains included, for the tests that need them.
        shipped_ = read_file("data.dat");  // the tests run in the build folder
        // Most variants are of the sheet and palette alone, the terrain object left out.
        good_ = shipped_.substr(0, kEnd);
        // With the terrain object cut off, the count drops to 2 so the trimmed copy declares what
        // it holds.
        put32(kCount, 2)(good_);
        ASSERT_EQ(good_.size(), kEnd);
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }

    // An empty reason means the child must exit 0 with nothing on stderr; otherwise it must exit
    // 255 with exactly that one line.
    void expect_start(const std::string& bytes, const std::string& reason) {
        write_file(dir_ + "/data.dat", bytes);
        const Outcome got = start_in(dir_);
        if (reason.empty()) {
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.err, "");
        } else {
            EXPECT_EQ(got.status, 255);
            EXPECT_EQ(got.err, "tilemap: cannot use data.dat: " + reason + "\n");
        }
    }

    // data.dat made over by `dat` with these options: "-c1" compresses each object, "-c2" the
    // whole file; "-n0" keeps the order, "-s1" drops the grabber's information object.
    std::string remade_by_dat(const std::string& options) {
        // Each call writes copy.dat afresh from good_, so options never stack between calls.
        const std::string copy = dir_ + "/copy.dat";
        write_file(copy, good_);
        // The path is single-quoted for the shell and dat's output discarded; a nonzero status, as
        // when dat cannot be run, fails the check.
        const std::string command = "dat '" + copy + "' " + options + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return read_file(copy);
    }

    ScratchDir scratch_{"datafile_check_test"};
    std::string shipped_, good_, dir_;
};

TEST_F(DatafileStart, EveryVariantStartsOrExitsWith255AndItsReason) {
    // Appended to the reasons for 0 and 1 objects, too few to hold a sheet and a palette.
    const std::string no_sheet_and_palette = "; the editor needs a sheet and a palette";
    struct Case {
        const char* name;
        Edit edit;
        std::string reason;  // "" when the editor starts
    } cases[] = {
        {"the default", [](std::string&) {}, ""},
        // Cut at every field boundary, and inside the pixels and the palette.
        {"empty", cut(0), "it is not an Allegro datafile (no packfile magic)"},
        {"cut inside the packfile magic", cut(2), "it is not an Allegro datafile (no packfile magic)"},
        {"cut after the packfile magic", cut(4), "it is not an Allegro datafile (no \"ALL.\" magic)"},
        {"cut after the datafile magic", cut(kCount), "it ends before the object count"},
        {"cut inside the object count", cut(kCount + 3), "it ends before the object count"},
        {"cut after the object count", cut(kProperty0), "it declares 2 objects but holds only 0"},
        {"cut after a property's magic", cut(kProperty0 + 4), "a property of object 0 ends early"},
        {"cut after a property's type", cut(kProperty0 + 8), "a property of object 0 ends early"},
        {"cut after a property's size", cut(kProperty0 + 12), "a property of object 0 ends early"},
        {"cut inside a property's text", cut(kProperty0 + 14), "a property of object 0 ends early"},
        {"cut after a property", cut(kType0), "it declares 2 objects but holds only 0"},
        {"cut after the sheet's type", cut(kSizes0), "object 0 ends before its data"},
        {"cut after the stored size", cut(kSizes0 + 4), "object 0 ends before its data"},
        {"cut after the sizes", cut(kDepth), "object 0 ends before its data"},
        {"cut after the depth", cut(kWidth), "object 0 ends early: 2 of its 122886 bytes are there"},
        {"cut after the width", cut(kHeight), "object 0 ends early: 4 of its 122886 bytes are there"},
        {"cut after the height", cut(kPixels), "object 0 ends early: 6 of its 122886 bytes are there"},
        {"cut at 1000", cut(1000), "object 0 ends early: 959 of its 122886 bytes are there"},
        {"cut at 61000", cut(61000), "object 0 ends early: 60959 of its 122886 bytes are there"},
        {"cut one pixel short", cut(kObject1 - 1),
         "object 0 ends early: 122885 of its 122886 bytes are there"},
        {"cut after the sheet", cut(kObject1), "it declares 2 objects but holds only 1"},
        {"cut inside the palette's property", cut(kObject1 + 10), "a property of object 1 ends early"},
        {"cut after the palette's type", cut(kSizes1), "object 1 ends before its data"},
        {"cut after the palette's sizes", cut(kPalette), "object 1 ends before its data"},
        {"cut inside the palette", cut(kPalette + 500), "object 1 ends early: 500 of its 1024 bytes are there"},
        {"cut one byte short", cut(kEnd - 1), "object 1 ends early: 1023 of its 1024 bytes are there"},
        // Counts.
        {"no objects", put32(kCount, 0), "it holds 0 objects" + no_sheet_and_palette},
        {"one object", put32(kCount, 1), "it holds 1 object" + no_sheet_and_palette},
        {"3 objects declared, 2 there", put32(kCount, 3), "it declares 3 objects but holds only 2"},
        {"a count of 2^31 - 1", put32(kCount, 0x7fffffff),
         "it declares 2147483647 objects but holds only 2"},
        {"a count of 2^32 - 1", put32(kCount, 0xffffffff),
         "it declares 4294967295 objects but holds only 2"},
        // Sizes.
        {"a sheet of 0 bytes", put32(kSizes0 + 4, 0), "object 0 holds 0 bytes, too few for a bitmap"},
        {"a sheet of 100 bytes", put32(kSizes0 + 4, 100),
         "object 0 holds 100 bytes, too few for 480x256 pixels"},
        {"a sheet of 2^31 - 1 bytes", put32(kSizes0 + 4, 0x7fffffff),
         "object 0 ends early: 123941 of its 2147483647 bytes are there"},
        {"a sheet of -2^31 bytes", put32(kSizes0 + 4, 0x80000000), "object 0 declares a negative size"},
        {"a property of 2^31 - 1 bytes", put32(kProperty0 + 8, 0x7fffffff),
         "a property of object 0 ends early"},
        {"a property of type -1", put32(kProperty0 + 4, 0xffffffff),
         "a property of object 0 has the type -1"},
        {"a palette of 0 bytes", put32(kSizes1 + 4, 0), "object 1 holds 0 bytes; a palette needs 1024"},
        {"a palette of 768 bytes", put32(kSizes1 + 4, 768),
         "object 1 holds 768 bytes; a palette needs 1024"},
        {"a palette of 2000 bytes", put32(kSizes1 + 4, 2000),
         "object 1 ends early: 1024 of its 2000 bytes are there"},
        // Depths and sizes of the sheet.
        {"a 15-bit sheet", put16(kDepth, 15), "object 0 has colour depth 15; the editor needs 8"},
        {"a 16-bit sheet", put16(kDepth, 16), "object 0 has colour depth 16; the editor needs 8"},
        {"a 24-bit sheet", put16(kDepth, 24), "object 0 has colour depth 24; the editor needs 8"},
        {"a 32-bit sheet", put16(kDepth, 32), "object 0 has colour depth 32; the editor needs 8"},
        {"an RGBA sheet", put16(kDepth, 0xffe0), "object 0 has colour depth -32; the editor needs 8"},
        {"a bogus depth", put16(kDepth, 7), "object 0 has colour depth 7; the editor needs 8"},
        {"479 wide", put16(kWidth, 479), "object 0 is 479x256; the editor needs at least 480x256"},
        {"255 high", put16(kHeight, 255), "object 0 is 480x255; the editor needs at least 480x256"},
        {"0 wide", put16(kWidth, 0), "object 0 is 0x256; the editor needs at least 480x256"},
        {"65535x256 with no data", put16(kWidth, 65535),
         "object 0 holds 122886 bytes, too few for 65535x256 pixels"},
        {"65535x256 declared whole", both(put16(kWidth, 65535), put32(kSizes0 + 4, 6 + 65535 * 256)),
         "object 0 ends early: 123941 of its 16776966 bytes are there"},
        // Types and colours.
        {"the palette first", put32(kType0, 0x50414c20), "object 0 is \"PAL \", not a bitmap"},
        {"type 0", put32(kType0, 0), "object 0 is 0x00000000, not a bitmap"},
        {"two bitmaps", put32(kType1, 0x424d5020), "object 1 is \"BMP \", not a palette"},
        {"a colour above 63", put8(kPalette + 4 * 5 + 1, 200),
         "colour 5 of object 1 has a component of 200, above 63"},
        {"a 64 in the last colour", put8(kEnd - 2, 64),
         "colour 255 of object 1 has a component of 64, above 63"},
        {"the pad byte is free", put8(kEnd - 1, 255), ""},
        {"plain data after the palette", third_object("DATA"), ""},
        {"a font after the palette", third_object("FONT"),
         "object 2 is \"FONT\", which Allegro parses; only plain data may follow the palette"},
        {"a nested datafile after the palette", third_object("FILE"),
         "object 2 is \"FILE\", which Allegro parses; only plain data may follow the palette"},
        {"a third object of type -1", third_object("\xff\xff\xff\xff"),
         "object 2 is 0xFFFFFFFF, which Allegro parses; only plain data may follow the palette"},
        {"the old magic", put32(4, 0x616c6c2e), "it is not an Allegro datafile (no \"ALL.\" magic)"},
        {"no packfile magic", put32(0, 0x12345678), "it is not an Allegro datafile (no packfile magic)"},
        {"bytes after the last object", [](std::string& b) { b += "trailing"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy of good_, so no edit carries into the next; cut(1000)
        // leaves 1000 - 41 = 959 of the sheet's bytes, counted from its depth.
        std::string bytes = good_;
        c.edit(bytes);
        expect_start(bytes, c.reason);
    }
}

TEST_F(DatafileStart, TheTerrainObjectStartsOrExitsWith255AndItsFault) {
    ASSERT_GT(shipped_.size(), kTerrains);
    // Confirms the terrain offsets match this file before any case relies on them.
    ASSERT_EQ(shipped_.substr(kTerrainType, 4), "TERR");
    // The terrain object's data size: every byte from kTerrains to the file's end.
    const uint32_t size = uint32_t(shipped_.size() - kTerrains);
    // The whole terrain object, property included, which the "twice" case appends after raising
    // the count to 4.
    const std::string object = shipped_.substr(kEnd);
    // In the first set: its name from kTerrains + 4 ("grass and dirt"), its terrain count at
    // + 25, its tile count at + 70 and its first tile at + 74.
    struct Case {
        const char* name;
        Edit edit;
        std::string reason;
    } cases[] = {
        {"the default", [](std::string&) {}, ""},
        {"version 9", put16(kTerrains, 9), "object 2: the terrains are of version 9, not 1"},
        {"65535 sets", put16(kTerrains + 2, 65535), "object 2: 65535 terrain sets are more than 64"},
        {"65535 terrains", put16(kTerrains + 25, 65535), "object 2: the terrains end inside terrain set 1"},
        {"2^32 - 1 tiles", put32(kTerrains + 70, 0xffffffff),
         "object 2: the terrains end inside terrain set 1"},
        {"a tile past the sheet", put32(kTerrains + 74, 480), "object 2: terrain set 1 tile 480 is past the sheet"},
        {"a corner of terrain 7", put8(kTerrains + 79, 7),
         "object 2: terrain set 1 tile 0 has the terrain 7 at a corner, of 2"},
        {"a byte short", both(cut(shipped_.size() - 1), put32(kTerrainSizes + 4, size - 1)),
         "object 2: the terrains end inside terrain set 2"},
        {"declared 2^24 + 1 bytes", put32(kTerrainSizes + 4, (1u << 24) + 1),
         "object 2 holds 16777217 bytes of terrains, more than 16777216"},
        {"cut inside", cut(kTerrains + 30), "object 2 ends early: 30 of its " + std::to_string(size) +
                                                " bytes are there"},
        {"twice", [&](std::string& b) { put32(kCount, 4)(b), b += object; },
         "object 3 holds terrain sets a second time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the first test, these cases start from shipped_, terrains included.
        std::string bytes = shipped_;
        c.edit(bytes);
        expect_start(bytes, c.reason);
    }
}

TEST_F(DatafileStart, TheRulesObjectStartsOrExitsWith255AndItsFault) {
    // One more object, "RULES" of type RULE, holding `text`.
    auto with_rules = [](const std::string& text, uint32_t declared = 0) {
        return [=](std::string& b) {
            // Adds one to the count read from its low byte alone, which holds while the count
            // stays below 255.
            put32(kCount, uint32_t(uint8_t(b[kCount + 3]) + 1))(b);
            // The first 21 bytes are the 17-byte NAME property and the type "RULE"; the 8 zero
            // bytes after them are the two sizes, filled next.
            std::string object = std::string("propNAME\0\0\0\5RULESRULE", 21) + std::string(8, '\0') + text;
            // declared 0 means the text's own length; any other value goes in both sizes, so the
            // object holds fewer bytes than it declares.
            put32(21, declared ? declared : uint32_t(text.size()))(object);
            put32(25, declared ? declared : uint32_t(text.size()))(object);
            b += object;
        };
    };
    // A small rules text; the cases change its "*" pattern cell, and "cut short" drops its final
    // "end\n", 4 bytes.
    const std::string rules = "tilemap-rules 1\nlayer \"a\" 16\n  group 1 \"g\"\n    rule 2\n      *\n      tiles 5\nend\n";
    struct Case {
        const char* name;
        Edit edit;
        std::string reason;
    } cases[] = {
        {"rules", with_rules(rules), ""},
        {"an even pattern", with_rules(std::string(rules).replace(rules.find("*"), 1, "* *")),
         "object 3: rules line 5, rule 2: pattern: 2 cells a row, not an odd count of 1..9"},
        {"a value of no layer", with_rules(std::string(rules).replace(rules.find("*"), 1, "4")),
         "object 3: rules line 4: rule layer 1 \"a\" rule 2: pattern row 1 column 1: 4 is no value or group of the layer"},
        {"cut short", with_rules(rules.substr(0, rules.size() - 4)), "object 3: rules: the text ends before its end line"},
        {"twice", both(with_rules(rules), with_rules(rules)), "object 4 holds rules a second time"},
        {"declared 2^24 + 1 bytes", with_rules(rules, (1u << 24) + 1),
         "object 3 holds 16777217 bytes of rules, more than 16777216"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case appends to shipped_, so the rules object is object 3 and a second one object
        // 4.
        std::string bytes = shipped_;
        c.edit(bytes);
        expect_start(bytes, c.reason);
    }
}

TEST_F(DatafileStart, FilesCompressedByAllegrosDatToolStart) {
    // -n0 keeps the sheet before the palette; each result must differ from good_, showing dat
    // rewrote it.
    for (const char* options : {"-n0 -s1 -c1", "-n0 -s1 -c2", "-n0 -c1", "-n0 -c2"}) {
        SCOPED_TRACE(options);
        const std::string bytes = remade_by_dat(options);
        ASSERT_NE(bytes, good_);
        expect_start(bytes, "");
    }
    // Sorted by name, the palette comes first.
    expect_start(remade_by_dat("-c1"), "object 0 is \"PAL \", not a bitmap");
}

TEST_F(DatafileStart, CutCompressedFilesExitWith255AndAReason) {
    for (const char* options : {"-n0 -s1 -c1", "-n0 -s1 -c2"}) {
        const std::string bytes = remade_by_dat(options);
        // Cut points run from inside the header to one byte short; only the message's start and a
        // single line are checked, not the reason.
        for (size_t n : {size_t(3), size_t(20), size_t(100), bytes.size() / 2, bytes.size() - 1}) {
            SCOPED_TRACE(std::string(options) + " cut at " + std::to_string(n));
            write_file(dir_ + "/data.dat", bytes.substr(0, n));
            const Outcome got = start_in(dir_);
            EXPECT_EQ(got.status, 255);
            EXPECT_EQ(got.err.rfind("tilemap: cannot use data.dat: ", 0), 0u) << got.err;
            EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
        }
    }
}

TEST_F(DatafileStart, NoFileAFolderOrAPipeExitWith255AndTheReason) {
    EXPECT_EQ(start_in(dir_).err, "tilemap: cannot use data.dat: cannot open (No such file or directory)\n");
    // A directory named data.dat; it is removed below so the pipe can take its name.
    fs::create_directory(dir_ + "/data.dat");
    EXPECT_EQ(start_in(dir_).err, "tilemap: cannot use data.dat: cannot open (it is a directory)\n");
    fs::remove(dir_ + "/data.dat");
    // A named pipe with nothing writing to it.
    ASSERT_EQ(::mkfifo((dir_ + "/data.dat").c_str(), 0600), 0);
    const Outcome pipe = start_in(dir_);  // returns at once: nothing writes to the pipe
    EXPECT_EQ(pipe.status, 255);
    EXPECT_EQ(pipe.err, "tilemap: cannot use data.dat: cannot open (it is not a regular file)\n");
}

}  // namespace
