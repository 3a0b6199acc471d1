/*
 * Buffers a descriptor's bytes and parses signed whole numbers and lines out of them through one
 * shared cursor, p_, into buf_. The inline next in the header handles the common case straight
 * from the buffer and hands anything near a chunk's end, or unusual, to next_slowly. fill slides
 * the unread tail to the buffer's start and reads the next chunk right after it.
 */
#include "map/number_reader.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <algorithm>

NumberReader::NumberReader(int fd) : fd_(fd), buf_(new char[kReadChunk + kLongestNumber]) {
    p_ = end_ = buf_.get();
}

NumberReader::~NumberReader() { ::close(fd_); }

// kept is below want, and the callers here ask for at most kLongestNumber, so the tail plus a full
// chunk fits the kReadChunk + kLongestNumber buffer. A failed read records errno and, like a
// zero-byte read, ends the input; an interrupted read is retried.
bool NumberReader::fill(size_t want) {
    while (size_t(end_ - p_) < want && !eof_) {
        const size_t kept = size_t(end_ - p_);
        std::memmove(buf_.get(), p_, kept);
        p_ = buf_.get();
        end_ = p_ + kept;
        ssize_t n;
        do n = ::read(fd_, buf_.get() + kept, kReadChunk);
        while (n < 0 && errno == EINTR);
        if (n < 0) error_ = errno;
        if (n <= 0) eof_ = true;
        else end_ += n;
    }
    return size_t(end_ - p_) >= want;
}

Got NumberReader::next_slowly(long long lo, long long hi, long long& value) {
    for (;;) {
        while (p_ < end_ && is_space(*p_)) ++p_;
        if (p_ < end_) break;
        if (!fill(1)) return Got::end;
    }
    if (size_t(end_ - p_) < kLongestNumber) fill(kLongestNumber);
    const bool negative = *p_ == '-';
    if (*p_ == '+' || *p_ == '-') ++p_;
    unsigned long long magnitude = 0;
    std::from_chars_result got = std::from_chars(p_, end_, magnitude);
    bool digits = got.ptr != p_;
    if (got.ptr == end_ && !eof_) {  // leading zeros, which may run past any chunk
        for (;;) {
            while (p_ < end_ && *p_ == '0') ++p_, digits = true;
            if (p_ < end_ || !fill(1)) break;
        }
        if (size_t(end_ - p_) < kLongestNumber) fill(kLongestNumber);
        got = std::from_chars(p_, end_, magnitude);
        digits = digits || got.ptr != p_;
    }
    if (!digits) return Got::junk;
    p_ = got.ptr;
    // A negative number may reach 2^63 in magnitude, one past LLONG_MAX; 0ull - magnitude then
    // wraps to the right value, so 9223372036854775808 after a minus becomes LLONG_MIN.
    const unsigned long long limit = negative ? 0ull - (unsigned long long)LLONG_MIN : LLONG_MAX;
    if (got.ec == std::errc::result_out_of_range || magnitude > limit) {
        value = negative ? LLONG_MIN : LLONG_MAX;
        return Got::out_of_range;
    }
    value = negative ? (long long)(0ull - magnitude) : (long long)magnitude;
    if (p_ < end_ && !is_space(*p_)) return Got::junk;  // "7x" or "5.5"
    return value < lo || value > hi ? Got::out_of_range : Got::number;
}

bool NumberReader::next_line(std::string& line, size_t max) {
    line.clear();
    if (p_ == end_ && !fill(1)) return false;
    for (;;) {
        const char* stop = static_cast<const char*>(std::memchr(p_, '\n', size_t(end_ - p_)));
        const char* to = stop ? stop : end_;
        // Keeps at most max + 1 bytes in all: with max 4, "abcdefg" gives "abcde", and the rest is
        // passed over up to the line end.
        line.append(p_, std::min(size_t(to - p_), max + 1 - std::min(line.size(), max + 1)));
        p_ = to;
        if (stop) {
            ++p_;
            return true;
        }
        if (!fill(1)) return true;
    }
}
