// The datafile the editor takes without --data: the working folder's data.dat first, then the
// one installed with the program, found from the program's folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/default_datafile.h"
#include "tests/support/scratch_dir.h"

namespace {

// What the working folder's data.dat is: absent, a regular file, or a symlink to a file that does
// not exist.
enum class Here { nothing, file, dangling_link };

// For the program prefix/bin/tilemap, the expected installed file is
// prefix/share/tilemap/data.dat. A dangling link still counts as the working folder's data.dat,
// and an empty program name means the installed file is not chosen.
TEST(DefaultDatafile, TheWorkingFoldersDataDatWinsThenTheInstalledOne) {
    const struct {
        Here here;
        bool installed;
        bool program_known;
        bool installed_chosen;
    } cases[] = {
        {Here::nothing, true, true, true},        {Here::file, true, true, false},
        {Here::dangling_link, true, true, false}, {Here::nothing, false, true, false},
        {Here::nothing, true, false, false},
    };
    const std::string back = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "here " << int(c.here) << ", installed " << c.installed
                                        << ", program known " << c.program_known);
        ScratchDir prefix;
        ASSERT_FALSE(prefix.path().empty());
        std::filesystem::create_directories(prefix / "work");
        std::filesystem::create_directories(prefix / "bin");
        std::filesystem::create_directories(prefix / "share/tilemap");
        if (c.installed) std::ofstream(prefix / "share/tilemap/data.dat") << "any";
        if (c.here == Here::file) std::ofstream(prefix / "work/data.dat") << "any";
        if (c.here == Here::dangling_link) std::filesystem::create_symlink(prefix / "gone.dat", prefix / "work/data.dat");
        // The folder is restored right after the call, before any expectation, so no case leaves
        // the process in a scratch folder.
        ASSERT_EQ(chdir((prefix / "work").c_str()), 0);
        const std::string got = default_datafile(c.program_known ? prefix / "bin/tilemap" : "");
        ASSERT_EQ(chdir(back.c_str()), 0);
        if (c.installed_chosen) {
            // equivalent compares the files rather than their spellings, since the path in got may
            // be written differently.
            EXPECT_TRUE(std::filesystem::equivalent(got, prefix / "share/tilemap/data.dat")) << got;
        } else {
            EXPECT_EQ(got, "data.dat");
        }
    }
}

TEST(DefaultDatafile, TheRunningProgramIsThisTestsExecutable) {
    const std::string program = running_program();
    // On Linux /proc/self/exe links to the running executable, so equivalent checks that the file
    // is the same rather than comparing the spelling.
    EXPECT_TRUE(std::filesystem::equivalent(program, "/proc/self/exe")) << program;
}

}  // namespace
