// Files replaced together: all of them or none, the last added last, and outputs that are
// descriptors the process inherited.
#include "base/atomic_file_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/file_bytes.h"
#include "tests/support/in_child.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

WriteBody text(const std::string& content) {
    // The lambda captures the content by value, so the string outlives this call. The result is
    // write_all's: 0 on success or an errno value.
    return [content](int fd) { return write_all(fd, content.data(), content.size()); };
}

WriteBody full_disk() {
    return [](int fd) {
        // Four bytes really reach the descriptor first, so a failure comes after a partial write.
        // If that write fails, its own errno is reported instead of ENOSPC.
        const int written = write_all(fd, "part", 4);
        return written ? written : ENOSPC;
    };
}

bool has_journal(const std::string& dir) {
    // Journals start with ".tilemap-unit-". A name that also contains ".tmp-" is the temporary
    // file a journal is written through, and it is not counted.
    for (const std::string& name : names_in(dir))
        if (name.rfind(".tilemap-unit-", 0) == 0 && name.find(".tmp-") == std::string::npos) return true;
    return false;
}

// A pid that no process has: a child that has ended and been reaped.
pid_t dead_pid() {
    // The child exits at once and waitpid reaps it, so no process has this pid unless the system
    // hands it out again.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class AtomicSet : public testing::Test {
protected:
    // Every test starts with "a" and "b" holding their old content in a fresh scratch folder.
    void SetUp() override {
        write_file(path("a"), "old a");
        write_file(path("b"), "old b");
    }
    std::string path(const std::string& name) const { return scratch_ / name; }
    ScratchDir scratch_{"atomic_set_test"};
};

TEST_F(AtomicSet, NothingIsReplacedUntilCommitAndThenAllIs) {
    std::string error;
    {
        AtomicFileSet unit;
        ASSERT_TRUE(unit.add(path("a"), text("new a"), error)) << error;
        ASSERT_TRUE(unit.add(path("b"), text("new b"), error)) << error;
        EXPECT_EQ(read_file(path("a")), "old a");
        // a, b and one temporary file for each of the two adds.
        EXPECT_EQ(names_in(scratch_.path()).size(), 4u);  // the two temporary files beside
    }  // dropped without commit
    // Dropping an uncommitted unit removes its temporary files and replaces nothing.
    EXPECT_EQ(read_file(path("a")), "old a");
    EXPECT_EQ(names_in(scratch_.path()), (std::set<std::string>{"a", "b"}));

    AtomicFileSet unit;
    ASSERT_TRUE(unit.add(path("a"), text("new a"), error)) << error;
    ASSERT_TRUE(unit.add(path("c"), text("new c"), error)) << error;
    ASSERT_TRUE(unit.commit(error)) << error;
    EXPECT_EQ(read_file(path("a")), "new a");
    EXPECT_EQ(read_file(path("c")), "new c");
    EXPECT_EQ(names_in(scratch_.path()), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(AtomicSet, AFailureOfAnyFileLeavesEveryOldFile) {
    struct Case {
        const char* name;
        bool first_fails;
        const char* reason;
    } cases[] = {{"the last file", false, "cannot write (No space left on device)"},
                 {"the first file", true, "cannot write (No space left on device)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtomicFileSet unit;
        std::string error;
        // When the first add fails, the second is never tried. The reason is the same whichever
        // file fails.
        const bool first = unit.add(path("a"), c.first_fails ? full_disk() : text("new a"), error);
        EXPECT_EQ(first, !c.first_fails);
        if (first) {
            EXPECT_FALSE(unit.add(path("b"), full_disk(), error));
        }
        EXPECT_EQ(error, c.reason);
    }
    AtomicFileSet checked;
    std::string error;
    ASSERT_TRUE(checked.add(path("a"), text("new a"), error));
    // The last argument is a check run on the temporary file. The comma operator sets why to "bad"
    // and yields false, which fails the add with that reason.
    EXPECT_FALSE(checked.add(path("b"), text("new b"), error,
                             [](const std::string&, std::string& why) { return why = "bad", false; }));
    EXPECT_EQ(error, "bad");
    // "a" was added successfully, but without a commit neither file changes.
    EXPECT_EQ(read_file(path("a")), "old a");
    EXPECT_EQ(read_file(path("b")), "old b");
}

// Opened for appending, as a shell's >> opens it: the content follows what was there, and a
// failed write adds nothing.
TEST_F(AtomicSet, DescriptorNamesAreWrittenThroughAndNeverReplaced) {
    // O_APPEND makes every write go to the end, so the unit's content follows "keep" instead of
    // overwriting it.
    const int fd = ::open(path("log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write_all(fd, "keep\n", 5), 0);
    // Two names for the same open descriptor, through /dev/fd and through /proc/self/fd.
    for (const std::string& name :
         {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        std::string error;
        AtomicFileSet failing;
        EXPECT_FALSE(failing.add(name, full_disk(), error));
        std::string seen;
        AtomicFileSet unit;
        // The check sees a temporary file holding only the new content, even though the target is
        // a descriptor.
        ASSERT_TRUE(unit.add(name, text("more\n"), error, [&](const std::string& temp, std::string&) {
            seen = read_file(temp);
            return true;
        })) << error;
        EXPECT_EQ(seen, "more\n");
        // Before this commit the log holds only what earlier commits wrote: "keep" on the /dev/fd
        // pass, and "keep" plus that pass's "more" on the /proc pass. The failed add wrote
        // nothing.
        EXPECT_EQ(read_file(path("log")), name[1] == 'd' ? "keep\n" : "keep\nmore\n");
        ASSERT_TRUE(unit.commit(error)) << error;
    }
    ::close(fd);
    EXPECT_EQ(read_file(path("log")), "keep\nmore\nmore\n");
    // No temporary file is left beside the log.
    EXPECT_EQ(names_in(scratch_.path()), (std::set<std::string>{"a", "b", "log"}));
    std::string error;
    AtomicFileSet closed;
    // With the descriptor closed, the add fails at once with EBADF's message.
    EXPECT_FALSE(closed.add("/dev/fd/" + std::to_string(fd), text("x"), error));
    EXPECT_EQ(error, "cannot write (Bad file descriptor)");
}

// A pipe whose reader has gone fails the write with a reason; the process goes on.
TEST_F(AtomicSet, APipeWithoutAReaderFailsTheWrite) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::string error;
    AtomicFileSet unit;
    // The add only stages the content. The write to the pipe happens at commit, which fails with
    // EPIPE, and the test process keeps running to check the error.
    ASSERT_TRUE(unit.add("/dev/fd/" + std::to_string(ends[1]), text("lost"), error)) << error;
    EXPECT_FALSE(unit.commit(error));
    EXPECT_EQ(error, "cannot write (Broken pipe)");
    ::close(ends[1]);
}

TEST_F(AtomicSet, OnlyRegularFilesAndNewNamesTakeFilesBeside) {
    fs::create_symlink(path("a"), path("link"));
    fs::create_symlink("/dev/stdout", path("to-stdout"));
    struct Case {
        std::string name;
        const char* reason;  // "" when it takes them
    } cases[] = {{path("a"), ""},
                 {path("new"), ""},
                 {path("link"), ""},
                 {"-", "it is a descriptor, not a regular file"},
                 {"/dev/stdout", "it is a descriptor, not a regular file"},
                 {"/dev/fd/1", "it is a descriptor, not a regular file"},
                 {"/proc/self/fd/1", "it is a descriptor, not a regular file"},
                 {path("to-stdout"), "it is a descriptor, not a regular file"},
                 {"/dev/null", "it is not a regular file"},
                 {scratch_.path(), "it is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // An empty reason marks a name that takes files beside it. Links are judged by what they
        // point to, so a link to "a" is taken and a link to /dev/stdout is refused.
        EXPECT_EQ(takes_files_beside(c.name, error), *c.reason == '\0');
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace

namespace {

// The three files written as one unit in the kill test.
const char* const kUnit[] = {"a", "b", "c"};

// Joins the three contents with ';' so one comparison checks the whole unit, for example "old
// a;old b;old c;".
std::string unit_state(const std::string& dir) {
    std::string state;
    for (const char* name : kUnit) state += read_file(dir + "/" + name) + ";";
    return state;
}

// A child writing the unit's new content is killed before its Nth fsync, rename or unlink, for
// every N until one run goes through. The next write in the folder finds all of the old files
// or all of the new, the new exactly when the journal's rename had happened; and the unit
// written again leaves nothing beside its files.
TEST_F(AtomicSet, AUnitKilledAtAnyStepIsWhollyOldOrWhollyNewOnceTheNextWriteRecovers) {
    const std::string all_old = "old a;old b;old c;", all_new = "new a;new b;new c;";
    int kills = 0, committed = 0;
    // TILEMAP_KILL_AT_CALL makes the child be killed before its step-th fsync, rename or unlink.
    // Step grows until a run finishes unkilled.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before call " + std::to_string(step));
        ASSERT_LT(step, 100) << "the unit's write never went through";
        const std::string dir = path("step-" + std::to_string(step));
        fs::create_directory(dir);
        for (const char* name : kUnit) write_file(dir + "/" + name, std::string("old ") + name);
        // Each step works in its own folder, so no step sees another step's leftovers.
        const int status = in_child([&] {
            ::setenv("TILEMAP_KILL_AT_CALL", std::to_string(step).c_str(), 1);
            AtomicFileSet unit;
            std::string error;
            for (const char* name : kUnit)
                if (!unit.add(dir + "/" + name, text(std::string("new ") + name), error)) return 1;
            return unit.commit(error) ? 0 : 1;
        });
        if (status == 0) {
            EXPECT_EQ(unit_state(dir), all_new);
            EXPECT_EQ(names_in(dir), (std::set<std::string>{"a", "b", "c"}));
            break;
        }
        // in_child reports a signal death as 128 plus the signal number, so this confirms the kill
        // and not an ordinary failure.
        ASSERT_EQ(status, 128 + SIGKILL);
        ++kills;
        // A journal left behind means the kill came after the commit point, so recovery must
        // complete the unit.
        const bool journaled = has_journal(dir);
        committed += journaled;

        std::string error;
        {
            // Adding any file in the folder runs recovery of the folder's journals. Dropping the
            // unit then leaves "other" unwritten.
            AtomicFileSet next;  // another file's write in the folder, dropped
            ASSERT_TRUE(next.add(dir + "/other", text("other"), error)) << error;
        }
        EXPECT_EQ(unit_state(dir), journaled ? all_new : all_old);
        EXPECT_FALSE(has_journal(dir));

        // Writing the unit again after recovery must still work and must leave only a, b and c.
        AtomicFileSet again;
        for (const char* name : kUnit)
            ASSERT_TRUE(again.add(dir + "/" + name, text(std::string("new ") + name), error)) << error;
        ASSERT_TRUE(again.commit(error)) << error;
        EXPECT_EQ(names_in(dir), (std::set<std::string>{"a", "b", "c"}));
    }
    std::cout << kills << " kills, " << committed << " after the commit point\n";
    // Before each rename of the files and the journal's removal, and before their syncs.
    EXPECT_GE(committed, 4);
    EXPECT_GE(kills - committed, 4);  // before each file's sync and the journal's rename
}

// A file's identity as a journal gives it: DEV:INO, and for a target SIZE:SEC:NSEC too.
std::string identity(const std::string& path, bool whole) {
    struct stat st;
    // lstat describes a link itself and not its target. A missing file gives "-", the mark a
    // journal uses for a target that did not exist.
    if (::lstat(path.c_str(), &st) != 0) return "-";
    std::string id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    if (whole)
        id += ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + ":" +
              std::to_string(st.st_mtim.tv_nsec);
    return id;
}

// Journals left by a process gone, in a folder beside "a": one is followed only when it is
// whole, names temporary files of its own process there by name and identity, and finds each
// target as the commit left it (a file changed since keeps its change); the rest are removed
// and never followed.
TEST_F(AtomicSet, DamagedOrForeignJournalsAreRemovedUnfollowed) {
    // A pid with no process, so a journal named after it is treated as left by a process that is
    // gone.
    const std::string dead = std::to_string(dead_pid());
    const std::string temp = "a.tmp-" + dead + "-1";
    // Ends every field with a NUL. Going by the cases, the fields are: magic, folder, temporary
    // name, target name, temporary identity, target identity or "-", and "end".
    auto journal = [](std::initializer_list<std::string> fields) {
        std::string text;
        for (const std::string& f : fields) text += f + '\0';
        return text;
    };
    const std::string magic = "tilemap unit 1";
    struct Case {
        const char* name;
        std::string text;
        bool followed;
    } cases[] = {
        {"a journal of ours", journal({magic, ".", temp, "a", "@temp", "@a", "end"}), true},
        {"a journal of ours naming a new target", journal({magic, ".", "new.tmp-" + dead + "-1", "new", "@new", "-", "end"}), true},
        {"garbage", "\x7f\x01garbage", false},
        {"empty", "", false},
        {"no end", journal({magic, ".", temp, "a", "@temp", "@a"}), false},
        {"another magic", journal({"tilemap unit 9", ".", temp, "a", "@temp", "@a", "end"}), false},
        {"the old layout", journal({magic, ".", temp, "a", "end"}), false},
        {"another process's temporary file", journal({magic, ".", "a.tmp-1-1", "a", "@temp", "@a", "end"}), false},
        {"a temporary file of another name", journal({magic, ".", temp, "b", "@temp", "-", "end"}), false},
        {"another temporary file by its name", journal({magic, ".", temp, "a", "1:2", "@a", "end"}), false},
        {"a target changed since", journal({magic, ".", temp, "a", "@temp", "1:2:3:4:5", "end"}), false},
        {"a target made since", journal({magic, ".", temp, "a", "@temp", "-", "end"}), false},
        {"a target outside", journal({magic, ".", "..", "a", "@temp", "@a", "end"}), false},
        {"a path for a name", journal({magic, ".", "sub/" + temp, "a", "@temp", "@a", "end"}), false},
        {"a relative folder", journal({magic, "sub", temp, "a", "@temp", "@a", "end"}), false},
        {"a target that is a folder", journal({magic, ".", "d.tmp-" + dead + "-1", "d", "@temp", "-", "end"}), false},
        {"a temporary file that is a link", journal({magic, ".", "l.tmp-" + dead + "-1", "l", "@temp", "-", "end"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = path(std::string("case ") + c.name);
        fs::create_directories(dir + "/sub");
        fs::create_directory(dir + "/d");
        write_file(dir + "/a", "old a");
        write_file(dir + "/" + temp, "planted");
        write_file(dir + "/sub/" + temp, "planted");
        write_file(dir + "/new.tmp-" + dead + "-1", "planted");
        write_file(dir + "/d.tmp-" + dead + "-1", "planted");
        fs::create_symlink("a", dir + "/l.tmp-" + dead + "-1");
        const std::string name = ".tilemap-unit-" + dead + "-1";
        // The identities the journal gives: the planted file's, and a's as it is now.
        std::string journal_text = c.text;
        // Replaces every marker with the identity the file has now. The temporary file is recorded
        // by device and inode only, and "a" additionally by size and modification time.
        for (const auto& [mark, file, whole] : {std::tuple{"@temp", temp, false}, {"@new", "new.tmp-" + dead + "-1", false}, {"@a", std::string("a"), true}})
            for (size_t at; (at = journal_text.find(mark)) != std::string::npos;)
                journal_text.replace(at, std::strlen(mark), identity(dir + "/" + file, whole));
        write_file(dir + "/" + name, journal_text);
        // The journal's own temporary file, left as if the journal write was cut short.
        write_file(dir + "/" + name + ".tmp-" + dead + "-1", "its temporary file");
        std::string error;
        AtomicFileSet next;
        // The add in the same folder runs recovery on the planted journal.
        ASSERT_TRUE(next.add(dir + "/other", text("other"), error)) << error;
        const bool new_target = std::string(c.name).find("new target") != std::string::npos;
        // A journal that is followed renames the planted temporary file over its target, so "a"
        // reads "planted". Every other case keeps "old a".
        EXPECT_EQ(read_file(dir + "/a"), c.followed && !new_target ? "planted" : "old a");
        if (new_target) {
            EXPECT_EQ(read_file(dir + "/new"), "planted");
        }
        // The fixture's "a", one folder up, is untouched, so no case reached outside its own
        // folder.
        EXPECT_EQ(read_file(path("a")), "old a");
        EXPECT_FALSE(fs::exists(dir + "/" + name));
        EXPECT_FALSE(fs::exists(dir + "/" + name + ".tmp-" + dead + "-1"));
        // Whether followed or not, the journal and its temporary file are gone, the folder "d"
        // stays a folder and the planted file in "sub" is untouched.
        EXPECT_TRUE(fs::is_directory(dir + "/d"));
        EXPECT_EQ(read_file(dir + "/sub/" + temp), "planted");
    }
}

// A journal whose process may be alive, or that is locked, is being committed, and one of
// another user is theirs: left alone.
TEST_F(AtomicSet, JournalsOfLiveProcessesAreLeftAlone) {
    const std::string dead = std::to_string(dead_pid());
    const struct {
        std::string owner;
        bool locked, another_user;
    } cases[] = {{"1", false, false}, {dead, true, false}, {dead, false, true}};  // init runs
    for (const auto& [owner, locked, another_user] : cases) {
        SCOPED_TRACE(owner + (locked ? " locked" : "") + (another_user ? " of another user" : ""));
        if (another_user && ::geteuid() != 0) {
            std::cout << "not tried: a journal of another user, which only root can make\n";
            continue;
        }
        const std::string dir = path("owner-" + owner + (locked ? "-locked" : "") + (another_user ? "-user" : ""));
        fs::create_directory(dir);
        write_file(dir + "/a", "old a");
        const std::string temp = "a.tmp-" + owner + "-1", name = ".tilemap-unit-" + owner + "-1";
        write_file(dir + "/" + temp, "new a");
        // The literal holds NUL bytes, so its length is given: "tilemap unit 1" is 14 bytes, and
        // the NUL, ".", NUL make 17.
        write_file(dir + "/" + name, std::string("tilemap unit 1\0.\0", 17) + temp + '\0' + "a" + '\0' +
                                         identity(dir + "/" + temp, false) + '\0' +
                                         identity(dir + "/a", true) + '\0' + "end" + '\0');
        if (another_user) {
            // Gives the journal to another user, which needs root, as the skip above allows for.
            ASSERT_EQ(::chown((dir + "/" + name).c_str(), 65534, 65534), 0);
        }
        // An exclusive flock on the journal stands for a commit in progress in another process.
        const int held = ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (locked) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        std::string error;
        AtomicFileSet next;
        ASSERT_TRUE(next.add(dir + "/other", text("other"), error)) << error;
        ::close(held);
        // Recovery left each journal in place and did not touch "a".
        EXPECT_EQ(read_file(dir + "/a"), "old a");
        EXPECT_TRUE(fs::exists(dir + "/" + name));
    }
}

}  // namespace
