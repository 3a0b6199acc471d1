// tilemap-tool export --watch: a new export for every save by the editor's save path, the last
// good one kept through a bad save, and the stop signals.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/atomic_file.h"
#include "formats/tiled/tiled_file.h"
#include "map/map_file.h"
#include "tests/support/same_map.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

// The test's environment, handed to posix_spawn for the shell.
extern char** environ;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // a loaded machine, not a speed goal

// Polls every 10 ms until holds() is true, and returns false once kPatience has passed without it;
// a true result comes as soon as the condition is seen.
bool eventually(const std::function<bool()>& holds) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Counts newline characters, so a line still being written without its newline is not counted yet.
size_t lines_in(const std::string& path) {
    const std::string text = file_text(path);
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Tile i gets index (first + i) % 400 and tile 0's first flag is set; for example, width 6, height
// 2 and first 7 give indices 7 to 18. Different first values keep successive saves apart in the
// comparisons.
TileMap numbered_map(int width, int height, int first) {
    TileMap map;
    map.set_size(2, width, height);
    for (size_t i = 0; i < map.tiles.size(); ++i) map.tiles[i].index = int16_t((first + i) % 400);
    map.tiles[0].flags[0] = true;
    return map;
}

// Runs a watching export in the background, with its standard output in said.txt, one line per
// export, and its standard error in complaints.txt; the JSON at out is read back and compared to
// the expected map.
class WatchExport : public ::testing::Test {
protected:
    ScratchDir dir;
    const std::string data = std::filesystem::absolute("data.dat").string();
    const std::string map = dir / "m.map", out = dir / "m.json";
    const std::string said = dir / "said.txt", complaints = dir / "complaints.txt";
    // -1 while no watcher runs; stop() sets it back so TearDown has nothing to kill.
    pid_t pid = -1;

    // The first export must exist before any test body, since tests count said's lines from 1.
    void SetUp() override {
        ASSERT_TRUE(save_map(numbered_map(4, 3, 0), map.c_str()));
        watch(map);
    }
    // Starts `export --watch NAME` and waits for its first export.
    void watch(const std::string& name) {
        // exec makes the shell replace itself with the tool, so pid is the tool's own and the
        // signals sent by stop() reach it directly.
        const std::string command = "exec '" + std::string(TILEMAP_TOOL_PATH) +
                                    "' export --watch " + q(name) + " -o " + q(out) +
                                    " --data " + q(data) + " >" + q(said) + " 2>" +
                                    q(complaints);
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // One line in said marks the first export; on a timeout the tool's complaints are printed.
        ASSERT_TRUE(eventually([&] { return lines_in(said) == 1; })) << file_text(complaints);
    }
    void TearDown() override {
        // waitpid with WNOHANG returns 0 only while the child still runs; a child that has already
        // ended is reaped by the same call.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Sends the signal, waits for the child to end, and returns the raw wait status for WIFEXITED
    // or WIFSIGNALED.
    int stop(int signal) {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ::testing::AssertionResult exported(const TileMap& want) const {
        TileMap back;
        std::string error;
        if (!read_tiled(file_text(out), TiledFormat::json, dir.path(), back, error))
            return ::testing::AssertionFailure() << error;
        return same_map(back, want);
    }
};

TEST_F(WatchExport, ThreeSavesThreeExportsAndABadSaveKeepsTheLastGood) {
    EXPECT_TRUE(exported(numbered_map(4, 3, 0)));
    for (int save = 1; save <= 3; ++save) {
        // Saves 1 to 3 are 6, 7 and 8 tiles wide and start at 7, 14 and 21, so no two exports
        // match.
        const TileMap next = numbered_map(5 + save, 2, save * 7);
        ASSERT_TRUE(save_map(next, map.c_str()));
        ASSERT_TRUE(eventually([&] { return lines_in(said) == size_t(1 + save); }))
            << file_text(complaints);
        EXPECT_TRUE(exported(next)) << save;
        if (save == 2) {
            std::string error;
            // After save 2's export, junk replaces the map through the same atomic path a real
            // save takes.
            ASSERT_TRUE(write_file_atomically(
                map, [](int fd) { return write_all(fd, "junk\n", 5); }, error));
            // The junk gives one complaint that names the map, and the export of save 2 stays.
            ASSERT_TRUE(eventually([&] { return lines_in(complaints) == 1; }));
            EXPECT_NE(file_text(complaints).find(map), std::string::npos) << file_text(complaints);
            EXPECT_TRUE(exported(next));
        }
    }
    EXPECT_EQ(lines_in(complaints), 1u);
    const std::string first = file_text(said).substr(0, file_text(said).find('\n'));
    EXPECT_EQ(first, "exported " + map + " to " + out);
    const int status = stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whatever moment a stop comes, the export on disk is a whole one: the last or the next.
TEST_F(WatchExport, StopsDuringAnExportLeaveAWholeOne) {
    // 600 by 400 tiles make an export long enough that a stop 5 ms after the save may land during
    // it.
    const TileMap big = numbered_map(600, 400, 3);
    ASSERT_TRUE(save_map(big, map.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int status = stop(SIGINT);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Either whole map is accepted, since the moment the stop lands is not controlled.
    EXPECT_TRUE(exported(big) || exported(numbered_map(4, 3, 0)));
}

TEST_F(WatchExport, AKillLeavesTheLastExportWhole) {
    // SIGKILL cannot be handled, so the file on disk must already be whole at every moment.
    ASSERT_TRUE(save_map(numbered_map(600, 400, 3), map.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int status = stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(exported(numbered_map(600, 400, 3)) || exported(numbered_map(4, 3, 0)));
}

// The map reached through a link in another folder: the editor's save renames the new file
// into the link's target folder.
class WatchThroughLink : public WatchExport {
protected:
    const std::string links = dir / "links", link = links + "/m.map";
    // Replaces the base SetUp: the map lives in real/ and is watched through a relative link in
    // links/, which resolves from the link's own folder.
    void SetUp() override {
        fs::create_directory(dir / "real");
        fs::create_directory(links);
        ASSERT_TRUE(save_map(numbered_map(4, 3, 0), (dir / "real/m.map").c_str()));
        fs::create_symlink("../real/m.map", link);
        watch(link);
    }
};

TEST_F(WatchThroughLink, ASaveIntoTheLinksTargetFolderIsExported) {
    for (int save = 1; save <= 2; ++save) {
        const TileMap next = numbered_map(3 + save, 2, save * 5);
        ASSERT_TRUE(save_map(next, link.c_str()));
        ASSERT_TRUE(eventually([&] { return lines_in(said) == size_t(1 + save); })) << file_text(complaints);
        EXPECT_TRUE(exported(next)) << save;
    }
    // Saving through the link kept it a link rather than replacing it with a plain file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_text(complaints), "");
}

// Re-pointed either way `ln -sf` does it: the map it now names is exported, and its saves.
TEST_F(WatchThroughLink, ALinkMadeToPointElsewhereIsFollowed) {
    // One export comes from SetUp; each pass adds two, one for the re-pointing and one for the
    // save.
    size_t exports = 1;
    for (const bool by_rename : {true, false}) {
        SCOPED_TRACE(by_rename ? "renamed over" : "removed and made again");
        const std::string folder = dir / (by_rename ? "one" : "two");
        fs::create_directory(folder);
        const TileMap there = numbered_map(3, 3, by_rename ? 50 : 60), saved = numbered_map(2, 5, by_rename ? 70 : 80);
        ASSERT_TRUE(save_map(there, (folder + "/m.map").c_str()));
        if (by_rename) {
            // A new link renamed over the old one replaces it in one step.
            fs::create_symlink(folder + "/m.map", links + "/new");
            fs::rename(links + "/new", link);
        } else {
            fs::remove(link);
            fs::create_symlink(folder + "/m.map", link);
        }
        // Re-pointing alone, with no save, must bring a new export.
        ASSERT_TRUE(eventually([&] { return lines_in(said) == exports + 1; })) << file_text(complaints);
        EXPECT_TRUE(exported(there));
        ASSERT_TRUE(save_map(saved, link.c_str()));
        ASSERT_TRUE(eventually([&] { return lines_in(said) == exports + 2; })) << file_text(complaints);
        EXPECT_TRUE(exported(saved));
        exports += 2;
    }
    EXPECT_EQ(file_text(complaints), "");
}

// The folder the link led through goes away with the re-pointing, seen in one batch (the
// watch held stopped meanwhile): the watch follows the link on.
TEST_F(WatchThroughLink, TheFolderALinkNoLongerLeadsThroughMayGo) {
    const std::string folder = dir / "elsewhere";
    fs::create_directory(folder);
    const TileMap there = numbered_map(3, 2, 90), saved = numbered_map(2, 2, 95);
    ASSERT_TRUE(save_map(there, (folder + "/m.map").c_str()));
    // SIGSTOP freezes the watcher, so the re-pointing and the folder removal are both waiting for
    // it when SIGCONT lets it run.
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    fs::create_symlink(folder + "/m.map", links + "/new");
    fs::rename(links + "/new", link);
    fs::remove_all(dir / "real");
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(eventually([&] { return lines_in(said) == 2; })) << file_text(complaints);
    EXPECT_TRUE(exported(there));
    ASSERT_TRUE(save_map(saved, link.c_str()));
    ASSERT_TRUE(eventually([&] { return lines_in(said) == 3; })) << file_text(complaints);
    EXPECT_TRUE(exported(saved));
    EXPECT_EQ(file_text(complaints), "");
}

}  // namespace
