/*
 * Drives NumberReader over text held in a memfd. Each word must be classed as a number, junk, out
 * of range or the end, wherever it falls against the kReadChunk-sized reads. A failed read must
 * end the numbers, with its errno kept in error().
 */
#include "map/number_reader.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

// A descriptor holding `text`, read from its start.
int text_fd(const std::string& text) {
    const int fd = memfd_create("numbers", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    // write leaves the offset at the end, so it is moved back for the reader to start at the first
    // byte.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

// Each word placed so that it starts a few bytes before the end of the first chunk, or at its
// very end, then again in the middle of a chunk: the answer is the same wherever it falls.
TEST(NumberReader, ReadsWhatStreamExtractionReadsWhereverAChunkEnds) {
    const std::string zeros(3 * kReadChunk, '0');
    const struct { std::string word; Got got; long long value; } cases[] = {
        {"123", Got::number, 123},
        {"-45", Got::number, -45},
        {"+7", Got::number, 7},
        {"-0", Got::number, 0},
        {"0", Got::number, 0},
        {zeros, Got::number, 0},
        {zeros + "5", Got::number, 5},
        {"-" + zeros + "42", Got::number, -42},
        {"7x", Got::junk, 0},
        {"5.5", Got::junk, 0},
        {"x", Got::junk, 0},
        {"+-5", Got::junk, 0},
        {"-", Got::junk, 0},
        {"+", Got::junk, 0},
        {"2147483648", Got::out_of_range, 2147483648},
        {"-2147483649", Got::out_of_range, -2147483649},
        {"9223372036854775807", Got::out_of_range, LLONG_MAX},
        {"-9223372036854775808", Got::out_of_range, LLONG_MIN},
        {"9223372036854775808", Got::out_of_range, LLONG_MAX},
        {"-9223372036854775809", Got::out_of_range, LLONG_MIN},
        {"99999999999999999999x", Got::out_of_range, LLONG_MAX},
        {zeros + "99999999999999999999999999", Got::out_of_range, LLONG_MAX},
    };
    for (const auto& c : cases)
        for (const size_t before_end : {size_t(1), size_t(2), size_t(5), size_t(21), size_t(22), size_t(23),
                                        size_t(0), kReadChunk / 2}) {
            SCOPED_TRACE(c.word.substr(0, 30) + " starting " + std::to_string(before_end) + " before a chunk's end");
            // kReadChunk - before_end spaces put the word before_end bytes before the first
            // chunk's end. For before_end 2, "-45" has "-4" in one chunk and "5" in the next; 0
            // starts the word at the second chunk, and kReadChunk / 2 puts it well inside the
            // first.
            NumberReader in(text_fd(std::string(kReadChunk - before_end, ' ') + c.word + "\t\r\n1 "));
            long long value = 0;
            ASSERT_EQ(in.next(INT32_MIN, INT32_MAX, value), c.got);
            if (c.got == Got::junk) continue;
            // For out_of_range the value still holds what was read, held at LLONG_MAX or LLONG_MIN
            // once it passes 64 bits.
            EXPECT_EQ(value, c.value);
            if (c.got != Got::number) continue;
            ASSERT_EQ(in.next(INT32_MIN, INT32_MAX, value), Got::number);
            EXPECT_EQ(value, 1);
            // error() stays 0 when the end is simply the end of the file.
            EXPECT_EQ(in.next(INT32_MIN, INT32_MAX, value), Got::end);
            EXPECT_EQ(in.error(), 0);
        }
}

TEST(NumberReader, ANumberMayEndTheFile) {
    NumberReader in(text_fd("  \v\f-12"));
    long long value = 0;
    ASSERT_EQ(in.next(-100, 100, value), Got::number);
    EXPECT_EQ(value, -12);
    EXPECT_EQ(in.next(-100, 100, value), Got::end);
}

TEST(NumberReader, AFailedReadEndsTheNumbersAndIsKept) {
    // read() on a directory fails with EISDIR; next must report the end, and error() must keep
    // that errno.
    NumberReader in(open("/", O_RDONLY | O_DIRECTORY));  // read() on a directory: EISDIR
    long long value = 0;
    EXPECT_EQ(in.next(0, 1, value), Got::end);
    EXPECT_EQ(in.error(), EISDIR);
}
