#include "map/number_reader.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// A sign, 20 digits (more overflow whatever follows) and the character after them.
constexpr size_t kLongestNumber = 22;

// White space of the classic locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

NumberReader::NumberReader(int fd) : fd_(fd), buf_(new char[kReadChunk + kLongestNumber]) {
    p_ = end_ = buf_.get();
}

NumberReader::~NumberReader() { ::close(fd_); }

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

Got NumberReader::next(long long lo, long long hi, long long& value) {
    for (;;) {
        while (p_ < end_ && is_space(*p_)) ++p_;
        if (p_ < end_) break;
        if (!fill(1)) return Got::end;
    }
    fill(kLongestNumber);
    const bool negative = *p_ == '-';
    if (*p_ == '+' || *p_ == '-') ++p_;
    bool digits = false;  // leading zeros, which may run past any chunk
    for (;;) {
        while (p_ < end_ && *p_ == '0') ++p_, digits = true;
        if (p_ < end_ || !fill(1)) break;
    }
    fill(kLongestNumber);
    unsigned long long magnitude = 0;
    const auto [ptr, ec] = std::from_chars(p_, end_, magnitude);
    if (ptr == p_ && !digits) return Got::junk;
    p_ = ptr;
    const unsigned long long limit = negative ? 0ull - (unsigned long long)LLONG_MIN : LLONG_MAX;
    if (ec == std::errc::result_out_of_range || magnitude > limit) {
        value = negative ? LLONG_MIN : LLONG_MAX;
        return Got::out_of_range;
    }
    value = negative ? (long long)(0ull - magnitude) : (long long)magnitude;
    if (p_ < end_ && !is_space(*p_)) return Got::junk;  // "7x" or "5.5"
    return value < lo || value > hi ? Got::out_of_range : Got::number;
}
