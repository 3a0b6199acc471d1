// The loader library's checked datafile load: damaged copies of the default data.dat refused
// with the editor's own reason, the default loaded, and reason buffers of any size.
#include "tests/support/tool_test.h"
#include "tilemap/tilemap_allegro.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "formats/datafile/check.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_child.h"

namespace {

// Where fields of the default data.dat lie.
constexpr size_t kCount = 8;
// Byte offsets into the default datafile. Each is the spot that one case below overwrites, so the
// reader's check for that field is the one that fires.
constexpr size_t kType0 = 29;
constexpr size_t kDepth = 41;
constexpr size_t kWidth = 43;
constexpr size_t kHeight = 45;
// The second object's type lies past the first object, whose pixel data (480x256 at one byte each)
// starts after the two-byte height at 45.
constexpr size_t kType1 = 47 + 480 * 256 + 19;

// Writes the low `bytes` bytes of v at `at`, most significant byte first. For example, put(b, 43,
// 479, 2) stores 0x01 then 0xDF. at + bytes must lie inside b.
void put(std::string& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = char(v >> (8 * (bytes - 1 - i)));
}

class TmLoadDatafile : public ToolTest {
protected:
    // Each damaged file starts from the good bytes of `data`. `edit` changes one thing, and the
    // result is saved under `dir` with its path returned, so each case differs from a loadable
    // file in a single field.
    std::string write(const std::string& name, const std::function<void(std::string&)>& edit) {
        std::string bytes = read_file(data);
        edit(bytes);
        write_file(dir / name, bytes);
        return dir / name;
    }
};

TEST_F(TmLoadDatafile, RefusesADamagedDatafileWithTheEditorsReason) {
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir / "missing.dat", "cannot open"},
        {dir.path(), "cannot open"},
        {write("text.dat", [](std::string& b) { b = "not a datafile\n"; }), "not an Allegro datafile"},
        {write("empty.dat", [](std::string& b) { b.clear(); }), "not an Allegro datafile"},
        {write("cut.dat", [](std::string& b) { b.resize(kWidth + 1000); }), "object 0 ends early"},
        {write("cut1.dat", [](std::string& b) { b.resize(kType1 + 100); }), "object 1"},
        {write("data0.dat", [](std::string& b) { put(b, kType0, 0x44415441, 4); }), "not a bitmap"},
        {write("narrow.dat", [](std::string& b) { put(b, kWidth, 479, 2); }), "is 479x256"},
        {write("short.dat", [](std::string& b) { put(b, kHeight, 255, 2); }), "is 480x255"},
        {write("big.dat", [](std::string& b) { put(b, kWidth, 481, 2); }), "too few for 481x256"},
        {write("depth.dat", [](std::string& b) { put(b, kDepth, 16, 2); }), "colour depth 16"},
        {write("data1.dat", [](std::string& b) { put(b, kType1, 0x44415441, 4); }), "not a palette"},
        {write("one.dat", [](std::string& b) { put(b, kCount, 1, 4); }), "holds 1 object"},
    };
    // The editor's own checked load gives the reference reason. The library call must return null
    // with that exact text, so the two can never drift apart.
    for (const auto& c : cases) {
        std::string editor;
        EXPECT_EQ(load_checked_datafile(c.path.c_str(), editor), nullptr) << c.path;
        char why[256];
        // Filling the buffer with 'x' first means a reason that was never written, or never
        // terminated, fails the comparison below instead of passing by chance.
        std::memset(why, 'x', sizeof why);
        EXPECT_EQ(tm_load_datafile(c.path.c_str(), why, sizeof why), nullptr) << c.path;
        EXPECT_EQ(std::string(why), editor) << c.path;
        EXPECT_NE(editor.find(c.says), std::string::npos) << c.path << ": " << editor;
        EXPECT_EQ(editor.find('\n'), std::string::npos) << editor;
    }
}

TEST_F(TmLoadDatafile, LoadsTheDefaultDatafile) {
    char why[8] = "kept";
    DATAFILE* loaded = tm_load_datafile(data.c_str(), why, sizeof why);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded[0].type, DAT_BITMAP);
    const BITMAP* sheet = static_cast<const BITMAP*>(loaded[0].dat);
    // bitmap_color_depth takes a non-const BITMAP*, hence the cast.
    EXPECT_EQ(bitmap_color_depth(const_cast<BITMAP*>(sheet)), 8);
    EXPECT_EQ(sheet->w, 480);
    EXPECT_EQ(sheet->h, 256);
    EXPECT_EQ(loaded[1].type, DAT_PALETTE);
    EXPECT_STREQ(why, "kept");
    // The caller owns the loaded datafile and must free it with unload_datafile.
    unload_datafile(loaded);
}

// The reason cut to fit and terminated; a buffer of none left alone.
TEST_F(TmLoadDatafile, AReasonBufferOfAnySize) {
    const std::string path = write("text.dat", [](std::string& b) { b = "junk"; });
    std::string editor;
    ASSERT_EQ(load_checked_datafile(path.c_str(), editor), nullptr);
    // The sizes run from 0 up to one more than the reason's length. At size 8, why holds the first
    // 7 characters and a terminator. At editor.size(), the last character is dropped. At
    // editor.size() + 1, the whole reason fits.
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(8), editor.size(), editor.size() + 1}) {
        char why[128];
        std::memset(why, 'x', sizeof why);
        EXPECT_EQ(tm_load_datafile(path.c_str(), why, size), nullptr);
        if (size > 0) {
            EXPECT_EQ(std::string(why), editor.substr(0, size - 1)) << size;
        }
        // The byte just past the length handed over must still be 'x'. For size 0 this is why[0],
        // so nothing may be written at all.
        EXPECT_EQ(why[size], 'x') << size;
    }
    // With no buffer, or no path either, the call still returns null rather than writing through a
    // null pointer.
    EXPECT_EQ(tm_load_datafile(path.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(tm_load_datafile(nullptr, nullptr, 0), nullptr);
}

// Before allegro_init, or at another colour depth, a refusal rather than a crash or a sheet of
// the wrong depth.
TEST(TmLoadDatafileAllegro, NeedsAllegroStartedAtDepth8) {
    const std::string data = std::filesystem::absolute("data.dat").string();
    // Each body changes Allegro's global state, so it runs through in_child and passes only when
    // it returns 0. complain gives any other result, carrying the message.
    EXPECT_EQ(in_child([&] {
                  // A non-null system_driver means Allegro is installed. Shutting it down first
                  // makes the loader meet an Allegro that is not started.
                  if (system_driver) allegro_exit();
                  char why[128] = "";
                  if (tm_load_datafile(data.c_str(), why, sizeof why)) return complain("loaded");
                  return std::string(why) == "Allegro is not started (allegro_init)" ? 0 : complain(why);
              }),
              0);
    EXPECT_EQ(in_child([&] {
                  // SYSTEM_NONE starts Allegro without a display, so only the colour depth can
                  // cause the refusal.
                  if (!system_driver && install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
                      return complain("no Allegro");
                  set_color_depth(16);
                  char why[128] = "";
                  if (tm_load_datafile(data.c_str(), why, sizeof why)) return complain("loaded at 16");
                  return std::string(why) == "the colour depth is 16; the sheet is loaded at 8 "
                                             "(set_color_depth(8) first)"
                             ? 0
                             : complain(why);
              }),
              0);
}

}  // namespace
