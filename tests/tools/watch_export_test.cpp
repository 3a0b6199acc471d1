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

// Passed to posix_spawn so the shell inherits this process's environment.
extern char** environ;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // a loaded machine, not a speed goal

// Checks holds() every 10 ms, and gives false only after kPatience elapses with it still false.
bool eventually(const std::function<bool()>& holds) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The number of '\n' characters; an unterminated last line is left out.
size_t lines_in(const std::string& path) {
    const std::string text = file_text(path);
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Tile i's index is (first + i) % 400, so first 14, width 7 and height 2 give 14 to 27; tile 0 has
// flag 0 set.
TileMap numbered_map(int width, int height, int first) {
    TileMap map;
    map.set_size(2, width, height);
    for (size_t i = 0; i < map.tiles.size(); ++i) map.tiles[i].index = int16_t((first + i) % 400);
    map.tiles[0].flags[0] = true;
    return map;
}

class WatchExport : public ::testing::Test {
protected:
    ScratchDir dir;
    const std::string data = std::filesystem::absolute("data.dat").string();
    const std::string map = dir / "m.map", out = dir / "m.json";
    const std::string said = dir / "said.txt", complaints = dir / "complaints.txt";
    // The pid of the watching tool, -1 when none is running.
    pid_t pid = -1;

    void SetUp() override {
        ASSERT_TRUE(save_map(numbered_map(4, 3, 0), map.c_str()));
        // exec replaces the shell with the tool, so signals go to the tool; standard output goes
        // to said and standard error to complaints.
        const std::string command = "exec '" + std::string(TILEMAP_TOOL_PATH) +
                                    "' export --watch " + q(map) + " -o " + q(out) +
                                    " --data " + q(data) + " >" + q(said) + " 2>" +
                                    q(complaints);
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // The test starts only after the first export is reported.
        ASSERT_TRUE(eventually([&] { return lines_in(said) == 1; })) << file_text(complaints);
    }
    // Kills and reaps a watcher that is still running; WNOHANG reaps one that has already exited.
    void TearDown() override {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Resets pid so TearDown leaves the reaped child alone, and hands back the status for the WIF
    // macros.
    int stop(int signal) {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ::testing::AssertionResult exported(const TileMap& want) const {
        // The output is parsed as Tiled JSON and compared to want, with the parse error as the
        // failure message.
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
        const TileMap next = numbered_map(5 + save, 2, save * 7);
        ASSERT_TRUE(save_map(next, map.c_str()));
        ASSERT_TRUE(eventually([&] { return lines_in(said) == size_t(1 + save); }))
            << file_text(complaints);
        EXPECT_TRUE(exported(next)) << save;
        if (save == 2) {
            std::string error;
            // A file that is not a map, written as an atomic replace just like a save.
            ASSERT_TRUE(write_file_atomically(
                map, [](int fd) { return write_all(fd, "junk\n", 5); }, error));
            // The bad save gives exactly one line on standard error, and the JSON still holds save
            // 2.
            ASSERT_TRUE(eventually([&] { return lines_in(complaints) == 1; }));
            EXPECT_NE(file_text(complaints).find(map), std::string::npos) << file_text(complaints);
            EXPECT_TRUE(exported(next));
        }
    }
    EXPECT_EQ(lines_in(complaints), 1u);
    const std::string first = file_text(said).substr(0, file_text(said).find('\n'));
    // The report line names the watched map and the output file.
    EXPECT_EQ(first, "exported " + map + " to " + out);
    const int status = stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whatever moment a stop comes, the export on disk is a whole one: the last or the next.
TEST_F(WatchExport, StopsDuringAnExportLeaveAWholeOne) {
    const TileMap big = numbered_map(600, 400, 3);
    ASSERT_TRUE(save_map(big, map.c_str()));
    // 5 ms gives the 600 by 400 export a chance to be under way when SIGINT comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int status = stop(SIGINT);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(exported(big) || exported(numbered_map(4, 3, 0)));
}

TEST_F(WatchExport, AKillLeavesTheLastExportWhole) {
    // No handler runs on SIGKILL, so this checks that a whole export is on disk at every moment.
    ASSERT_TRUE(save_map(numbered_map(600, 400, 3), map.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int status = stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(exported(numbered_map(600, 400, 3)) || exported(numbered_map(4, 3, 0)));
}

}  // namespace
