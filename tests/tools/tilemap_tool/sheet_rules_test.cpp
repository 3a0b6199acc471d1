// The rules file beside the sheet image: `sheet` takes it into the datafile, `sheet --extract`
// writes it back byte for byte, and a bad one is refused on one line with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/datafile/reader.h"
#include "map/rule_text.h"
#include "tests/support/tool_run.h"
#include "tests/support/tool_test.h"

namespace {

class SheetRules : public ToolTest {
protected:
    void SetUp() override { ASSERT_EQ(run_tool("sheet --extract " + q(data) + " -o " + q(png)).status, 0); }
    const std::string png = dir / "sheet.png", rules = dir / "sheet.rules";
};

const char kRules[] =
    "tilemap-rules 1\n"
    "layer \"walls\" 16\n"
    "  value 1 \"wall\" #ffffff\n"
    "  group 10 \"edges\"\n"
    "    rule 11\n"
    "       .  1  .\n"
    "      -1  1  *\n"
    "       . -*  .\n"
    "      tiles 30\n"
    "      chance 0.5\n"
    "end\n";

TEST_F(SheetRules, TheRulesBesideTheImageGoIntoTheDatafileAndComeBackByteForByte) {
    ASSERT_FALSE(std::filesystem::exists(rules));  // the default art has none
    std::ofstream(rules) << kRules;
    const std::string dat = dir / "ruled.dat", again = dir / "again.dat", out = dir / "out";
    const std::string png2 = out + "/sheet.png";
    std::filesystem::create_directory(out);
    ASSERT_EQ(run_tool("sheet " + q(png) + " -o " + q(dat)).status, 0);
    TileArt art;
    RuleLayers expected;
    std::string error;
    ASSERT_TRUE(read_tile_art_datafile(dat, art, error)) << error;
    ASSERT_TRUE(read_rule_layers_text(kRules, expected, error)) << error;
    EXPECT_TRUE(art.rules == expected);
    ASSERT_EQ(run_tool("sheet --extract " + q(dat) + " -o " + q(png2)).status, 0);
    EXPECT_EQ(file_text(out + "/sheet.rules"), kRules);
    ASSERT_EQ(run_tool("sheet " + q(png2) + " -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(dat));

    // Named, or left out: without rules the datafile is the default's, byte for byte.
    std::filesystem::copy_file(png, dir / "lone.png");
    ASSERT_EQ(run_tool("sheet " + q(dir / "lone.png") + " --rules " + q(rules) + " --terrains " + q(dir / "sheet.tsx") +
                       " -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(dat));
    ASSERT_EQ(run_tool("sheet " + q(png) + " --no-rules -o " + q(again)).status, 0);
    EXPECT_TRUE(file_text(again) == file_text(data));
}

TEST_F(SheetRules, ABadRulesFileIsRefusedOnOneLineAndNothingIsWritten) {
    const std::string out = dir / "kept.dat";
    std::ofstream(out) << "old";
    std::string even = kRules;
    even.replace(even.find("       .  1  ."), 14, "1 1");
    std::string huge = "tilemap-rules 1\nlayer \"a\" 16\ngroup 1 \"g\"\n";
    for (int i = 0; i < 20000; ++i) huge += "rule " + std::to_string(i) + "\n.\n";
    std::filesystem::create_directory(dir / "folder.rules");
    struct Case {
        const char* name;
        std::string text, args, reason;
        int status;
    } cases[] = {
        {"an even pattern", even, "", "sheet.rules: rules line 6, rule 11: pattern: 2 cells a row, not an odd count of 1..9", 1},
        {"a tile past the sheet", std::string(kRules).replace(std::string(kRules).find("tiles 30"), 8, "tiles 480"), "",
         "sheet.rules: rules line 5: rule layer 1 \"walls\" rule 11: tiles 1: tile 480 is past the sheet at tile size 16", 1},
        {"20000 rules", huge, "", "sheet.rules: rules line 32772, layer \"a\": more than 16384 rules in all layers", 1},
        {"a folder", kRules, "--rules " + q(dir / "folder.rules"), "folder.rules: not a regular file", 1},
        {"none there", kRules, "--rules " + q(dir / "none.rules"), "none.rules: No such file or directory", 1},
        {"both", kRules, "--rules " + q(rules) + " --no-rules", "give --rules or --no-rules, not both", 2},
        {"extracting", kRules, "--extract --no-rules", "--rules and --no-rules are for making a datafile", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(rules, std::ios::trunc) << c.text;
        const ToolRun r = run_tool("sheet " + q(c.args.find("--extract") == 0 ? data : png) + " " + c.args + " -o " + q(out));
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(file_text(out), "old");
    }
}

}  // namespace
