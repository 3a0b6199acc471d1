// Files replaced together: all of them or none, the last added last, and outputs that are
// descriptors the process inherited.
#include "base/atomic_file_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

WriteBody text(const std::string& content) {
    return [content](int fd) { return write_all(fd, content.data(), content.size()); };
}

WriteBody full_disk() {
    return [](int fd) {
        const int written = write_all(fd, "part", 4);
        return written ? written : ENOSPC;
    };
}

class AtomicSet : public testing::Test {
protected:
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
        EXPECT_EQ(names_in(scratch_.path()).size(), 4u);  // the two temporary files beside
    }  // dropped without commit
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
    EXPECT_FALSE(checked.add(path("b"), text("new b"), error,
                             [](const std::string&, std::string& why) { return why = "bad", false; }));
    EXPECT_EQ(error, "bad");
    EXPECT_EQ(read_file(path("a")), "old a");
    EXPECT_EQ(read_file(path("b")), "old b");
}

// Opened for appending, as a shell's >> opens it: the content follows what was there, and a
// failed write adds nothing.
TEST_F(AtomicSet, DescriptorNamesAreWrittenThroughAndNeverReplaced) {
    const int fd = ::open(path("log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write_all(fd, "keep\n", 5), 0);
    for (const std::string& name :
         {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        std::string error;
        AtomicFileSet failing;
        EXPECT_FALSE(failing.add(name, full_disk(), error));
        std::string seen;
        AtomicFileSet unit;
        ASSERT_TRUE(unit.add(name, text("more\n"), error, [&](const std::string& temp, std::string&) {
            seen = read_file(temp);
            return true;
        })) << error;
        EXPECT_EQ(seen, "more\n");
        EXPECT_EQ(read_file(path("log")), name[1] == 'd' ? "keep\n" : "keep\nmore\n");
        ASSERT_TRUE(unit.commit(error)) << error;
    }
    ::close(fd);
    EXPECT_EQ(read_file(path("log")), "keep\nmore\nmore\n");
    EXPECT_EQ(names_in(scratch_.path()), (std::set<std::string>{"a", "b", "log"}));
    std::string error;
    AtomicFileSet closed;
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
        EXPECT_EQ(takes_files_beside(c.name, error), *c.reason == '\0');
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
