// The writer every save goes through: links, long names, leftovers of killed saves, the old
// file's owner and mode, and saves cut short by a kill, a full disk or a file size limit.
#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "map/map_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_child.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/syscall_fault.h"

namespace fs = std::filesystem;

namespace {

WriteBody text(const std::string& content) {
    // The lambda keeps its own copy of the content. write_all returns 0 on success or an errno
    // value.
    return [content](int fd) { return write_all(fd, content.data(), content.size()); };
}

// A pid that no process has: a child that has ended and been reaped.
pid_t dead_pid() {
    // The child exits at once and is reaped, so the returned pid names no process unless it is
    // handed out again.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Indexes run from -1 to 598: a remainder of 0 wraps in size_t and converts to -1. Seeds 1 and 2
// give different maps of the same size.
TileMap patterned(int layers, int width, int height, int seed) {
    TileMap map;
    map.set_size(layers, width, height);
    for (size_t i = 0; i < map.tiles.size(); ++i) {
        map.tiles[i].index = int16_t((i * 7 + size_t(seed) * 13) % 600 - 1);
        map.tiles[i].flags[0] = (i + size_t(seed)) % 3 == 0;
    }
    return map;
}

class AtomicFile : public testing::Test {
protected:
    // Every test works in its own scratch folder, and path joins names under it.
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    ScratchDir scratch_{"atomic_file_test"};
    std::string dir_;
};

// ---- links ----

TEST_F(AtomicFile, LinksAreFollowedToTheirEndAndNeverReplaced) {
    // A target starting with '@' is made absolute under the scratch folder, as in "@/real". Other
    // targets stay relative to the link.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link -> where it points
        const char* written;  // the file that gets the new content, or nullptr
        const char* reason;   // "" on success
    } cases[] = {
        {"a link to a file", {{"link", "real"}}, "real", ""},
        {"a chain of links", {{"link", "hop1"}, {"hop1", "hop2"}, {"hop2", "real"}}, "real", ""},
        {"a relative link into another folder", {{"sub/link", "../real"}}, "real", ""},
        {"an absolute link", {{"link", "@/real"}}, "real", ""},
        {"a dangling link creates its target", {{"link", "new"}}, "new", ""},
        {"a dangling link into a missing folder", {{"link", "none/new"}}, nullptr,
         "cannot create a temporary file beside it (No such file or directory)"},
        {"two links in a loop", {{"link", "other"}, {"other", "link"}}, nullptr,
         "cannot follow the link (Too many levels of symbolic links)"},
        {"a link to itself", {{"link", "link"}}, nullptr,
         "cannot follow the link (Too many levels of symbolic links)"},
        {"a link to a folder", {{"link", "sub"}}, nullptr, "it is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(path("sub"));
        write_file(path("real"), "old");
        for (const auto& [link, to] : c.links) {
            const std::string where = to[0] == '@' ? dir_ + (to + 1) : to;
            fs::create_symlink(where, path(link));
        }
        // The save always goes through the first link listed.
        const std::string saved = c.links[0].first;
        std::string error;
        EXPECT_EQ(write_file_atomically(path(saved), text("new"), error), *c.reason == '\0');
        EXPECT_EQ(error, c.reason);
        // Every link is still a link afterwards: only its final target may change.
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(path(link))) << link;
        if (c.written) {
            EXPECT_EQ(read_file(path(c.written)), "new");
        }
        // "real" keeps "old" unless it is the file written.
        if (!c.written || std::string(c.written) != "real") {
            EXPECT_EQ(read_file(path("real")), "old");
        }
        // Whether the save worked or failed, no temporary file is left.
        for (const std::string& name : names_in(dir_))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

// ---- names ----

TEST_F(AtomicFile, EveryNameTheFileSystemTakesCanBeSaved) {
    const std::string e_acute = "\xc3\xa9";
    std::string utf8;
    while (utf8.size() + 2 <= NAME_MAX) utf8 += e_acute;  // 254 bytes of two-byte characters
    // Names from one byte up to NAME_MAX, including lengths where the name plus the temporary
    // suffix no longer fits. There the temporary file's stem must be shortened.
    const std::string names[] = {
        "m",
        std::string(NAME_MAX - 26, 'a'),
        std::string(NAME_MAX - 25, 'b'),
        std::string(244, 'c'),
        std::string(NAME_MAX, 'd'),
        utf8 + "x",
        utf8,
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        std::string temp_seen, error;
        // The check only records the temporary file's name and lets the save go on.
        auto look = [&](const std::string& temp, std::string&) {
            temp_seen = fs::path(temp).filename();
            return true;
        };
        ASSERT_TRUE(write_file_atomically(path(name), text("saved"), error, look)) << error;
        EXPECT_EQ(read_file(path(name)), "saved");
        EXPECT_LE(temp_seen.size(), size_t(NAME_MAX));
        // The shortened stem is cut between characters: what is left of the UTF-8 is whole.
        const std::string stem = temp_seen.substr(0, temp_seen.find(".tmp-"));
        // The stem is a prefix of the saved name.
        EXPECT_EQ(name.compare(0, stem.size(), stem), 0);
        if (stem.size() < name.size()) {
            // The byte after the cut is not a UTF-8 continuation byte (10xxxxxx). In the middle of
            // é, 0xA9 & 0xC0 gives 0x80 and would fail this check.
            EXPECT_NE(uint8_t(name[stem.size()]) & 0xC0, 0x80);
        }
        // Only the saved file remains, with no temporary file.
        EXPECT_EQ(names_in(dir_), std::set<std::string>{name});
        fs::remove(path(name));
    }
    std::string error;
    // One byte over NAME_MAX fails when the target is opened, and nothing is created.
    EXPECT_FALSE(write_file_atomically(path(std::string(NAME_MAX + 1, 'e')), text("x"), error));
    EXPECT_EQ(error, "cannot open it (File name too long)");
    EXPECT_TRUE(names_in(dir_).empty());
}

// ---- leftovers of killed saves ----

TEST_F(AtomicFile, TemporaryFilesOfSavesWhoseProcessIsGoneAreRemovedByTheNextSave) {
    // Temporary files are removed only when they belong to a pid with no process, match the
    // target's stem exactly with "-" and a number after the pid, and are regular files.
    const std::string dead = std::to_string(dead_pid());
    const std::string self = std::to_string(::getpid());
    const std::string long_name(240, 'L');
    const std::string long_stem(NAME_MAX - 26, 'L');
    struct Entry {
        std::string name;
        bool removed;
    } entries[] = {
        {"x.map.tmp-" + dead + "-1", true},
        {"x.map.tmp-" + dead + "-22", true},
        {long_stem + ".tmp-" + dead + "-5", true},  // the stem of the long name below
        {"x.map.tmp-" + self + "-3", false},        // this process: its save may be running
        {"x.map.tmp-1-4", false},                   // init runs
        {"y.map.tmp-" + dead + "-1", false},        // another name
        {"x.mapy.tmp-" + dead + "-1", false},
        {"x.map.tmp-" + dead + "-1.bak", false},
        {"x.map.tmp-" + dead + "-", false},
        {"x.map.tmp-" + dead, false},
        {"x.map.tmp--5", false},
        {"x.map.tmp-+" + dead + "-5", false},
        {"x.map.tmp-99999999999-5", false},
    };
    // Besides the entries that are kept, the two targets and a folder and a link shaped like
    // temporary files must all remain.
    std::set<std::string> kept = {"x.map", long_name, "x.map.tmp-" + dead + "-9",
                                  "x.map.tmp-" + dead + "-8"};
    for (const Entry& e : entries) {
        write_file(path(e.name), "leftover");
        if (!e.removed) kept.insert(e.name);
    }
    fs::create_directory(path("x.map.tmp-" + dead + "-9"));  // only regular files go
    fs::create_symlink("x.map", path("x.map.tmp-" + dead + "-8"));

    // One save for each stem, so the leftovers of both x.map and the long name are examined.
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("x.map"), text("map"), error)) << error;
    ASSERT_TRUE(write_file_atomically(path(long_name), text("map"), error)) << error;
    EXPECT_EQ(names_in(dir_), kept);
}

// ---- what the old file keeps ----

TEST_F(AtomicFile, TheOldFilesModeOwnerAndGroupAreKept) {
    write_file(path("old"), "old");
    // The mode includes the setgid bit, which the new file must keep as well.
    ASSERT_EQ(::chmod(path("old").c_str(), 02640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path("old").c_str(), 4321, 8765), 0);
    }
    std::string error;
    ASSERT_TRUE(write_file_atomically(path("old"), text("new"), error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(path("old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    // Without root the owner cannot have changed, so the remaining checks are skipped.
    if (!root) GTEST_SKIP() << "only root may give a file to another owner";
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
}

// fchmod made to fail in a child.
TEST_F(AtomicFile, AFailedChmodIsReportedAndChangesNothing) {
    write_file(path("old"), "old");
    const int status = in_child([&] {
        // Seventy-seven tells the parent that the filter could not be installed, and the test is
        // then skipped.
        if (!fail_syscall(__NR_fchmod, EPERM)) return 77;
        std::string error;
        if (write_file_atomically(path("old"), text("new"), error)) return complain("saved");
        if (error != "cannot keep the file's permissions (Operation not permitted)")
            return complain(error);
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "no seccomp filters here";
    EXPECT_EQ(status, 0);
    // The failed save leaves the old content and no temporary file.
    EXPECT_EQ(read_file(path("old")), "old");
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"old"});
}

// The target is judged through an O_PATH descriptor: nothing is opened, so a pipe with no
// reader cannot block the save.
TEST_F(AtomicFile, TargetsThatAreNotRegularFilesAreRefusedWithoutOpeningThem) {
    // A fifo and a link to it. Opening either for writing with no reader would block.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_symlink(path("pipe"), path("to-pipe"));
    for (const char* name : {"pipe", "to-pipe"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(write_file_atomically(path(name), text("x"), error));
        EXPECT_EQ(error, "it is not a regular file");
    }
    // No temporary file was created for either name.
    EXPECT_EQ(names_in(dir_), (std::set<std::string>{"pipe", "to-pipe"}));
}

// ---- saves cut short ----

// Kills go on until a quarter of the first 60 have landed inside a save, however slow the
// machine: the moments follow the longest save seen so far, and every kill is checked.
TEST_F(AtomicFile, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewMapAndTheNextSaveTidiesUp) {
    // At least 60 kills, until 15 of them have landed inside a save, with at most 1200 kills in
    // all.
    constexpr int kKills = 60, kInside = kKills / 4, kMostKills = 20 * kKills;
    const TileMap old_map = patterned(2, 300, 300, 1), new_map = patterned(2, 300, 300, 2);
    const std::string target = path("big.map");
    std::string error;
    // The new map is written first to capture its bytes, and the old one after, so the target
    // starts old.
    ASSERT_TRUE(write_map(new_map, target, error)) << error;
    const std::string new_bytes = read_file(target);
    long long longest_save_us = 0;
    // Every save of the old map also updates the longest time seen, which widens the range of kill
    // moments on slow machines.
    const auto timed_old_save = [&] {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = write_map(old_map, target, error);
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        longest_save_us = std::max(longest_save_us, static_cast<long long>(us.count()));
        return saved;
    };
    ASSERT_TRUE(timed_old_save()) << error;
    const std::string old_bytes = read_file(target);
    ASSERT_NE(old_bytes, new_bytes);

    std::mt19937 random(10);
    int kills = 0, inside_a_save = 0;
    for (; kills < kMostKills && (kills < kKills || inside_a_save < kInside); ++kills) {
        SCOPED_TRACE("kill " + std::to_string(kills));
        // The child writes one byte before saving, so the parent's sleep is measured from the
        // child's start.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Buffered output is flushed so the child cannot write a second copy of it.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::write(ready[1], "s", 1) != 1) ::_exit(2);
            std::string child_error;
            ::_exit(write_map(new_map, target, child_error) ? 0 : 1);
        }
        ::close(ready[1]);
        char started;
        ASSERT_EQ(::read(ready[0], &started, 1), 1);
        ::close(ready[0]);
        // Picks a moment from 0 to 1.25 times the longest save, so some kills also fall after the
        // save has ended.
        std::uniform_int_distribution<long long> moment(0, longest_save_us * 5 / 4);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::string now = read_file(target);
        // The target must always be the whole old map or the whole new one.
        ASSERT_TRUE(now == old_bytes || now == new_bytes) << now.size() << " bytes";
        // More than one name means a temporary file was left behind, so the kill landed inside the
        // save.
        if (names_in(dir_).size() > 1) ++inside_a_save;
        // The next save must also remove that leftover, leaving only big.map.
        ASSERT_TRUE(timed_old_save()) << error;
        ASSERT_EQ(names_in(dir_), std::set<std::string>{"big.map"});
    }
    std::cout << kills << " kills, " << inside_a_save << " inside a save\n";
    EXPECT_GE(inside_a_save, kInside) << "too few of " << kills << " kills landed while the file was being written";
}

// A child given a small file size limit, SIGXFSZ left as it comes: the save fails with a
// reason instead of killing the process, and the signal's handling is as before.
TEST_F(AtomicFile, AFileSizeLimitFailsTheSaveAndTheProcessGoesOn) {
    const std::string target = path("old.map");
    std::string error;
    ASSERT_TRUE(write_map(patterned(1, 3, 3, 1), target, error)) << error;
    const std::string old_bytes = read_file(target);
    const int status = in_child([&] {
        // A 64 KiB limit, far below the size of a two-layer 300-by-300 map.
        rlimit limit = {64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return complain("setrlimit failed");
        std::string child_error;
        if (write_map(patterned(2, 300, 300, 2), target, child_error)) return complain("saved");
        if (child_error != "cannot write (File too large)") return complain(child_error);
        struct sigaction now;
        ::sigaction(SIGXFSZ, nullptr, &now);
        // The writer must have put back the default SIGXFSZ action it found.
        return now.sa_handler == SIG_DFL ? 0 : complain("SIGXFSZ handling not restored");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"old.map"});
}

// A private mount namespace (as root, or through a user namespace) with a small tmpfs.
bool mount_small_tmpfs(const std::string& dir) {
    const uid_t uid = ::geteuid();
    // Root can make a mount namespace directly. Otherwise a user namespace maps the current user
    // to 0 inside it.
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        write_file("/proc/self/setgroups", "deny");
        write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    }
    // Making every mount private keeps the tmpfs from appearing outside this process. The 256 KiB
    // size fits the small map but not the large one.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
}

TEST_F(AtomicFile, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    fs::create_directory(path("small"));
    const int status = in_child([&] {
        const std::string dir = path("small");
        // Seventy-seven tells the parent that no mount namespace could be made, and the test is
        // then skipped.
        if (!mount_small_tmpfs(dir)) return 77;
        const std::string target = dir + "/old.map";
        std::string error;
        if (!write_map(patterned(1, 3, 3, 1), target, error)) return complain(error);
        const std::string old_bytes = read_file(target);
        if (write_map(patterned(2, 300, 300, 2), target, error)) return complain("saved");
        if (error != "cannot write (No space left on device)") return complain(error);
        if (read_file(target) != old_bytes) return complain("old file changed");
        if (names_in(dir) != std::set<std::string>{"old.map"}) return complain("leftovers");
        return 0;
    });
    if (status == 77) GTEST_SKIP() << "cannot mount a tmpfs here (no mount namespace)";
    EXPECT_EQ(status, 0);
}

}  // namespace
