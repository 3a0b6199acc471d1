// The numbers of a map file, read from a descriptor in large chunks and parsed in place with
// std::from_chars, accepting what formatted extraction of a long long in the classic locale
// accepts: any white space between, an optional + or -, any number of leading zeros.
#pragma once

#include <cstddef>
#include <memory>

enum class Got { number, end, junk, out_of_range };

constexpr size_t kReadChunk = size_t(1) << 20;

class NumberReader {
public:
    explicit NumberReader(int fd);  // closes fd when done
    ~NumberReader();
    NumberReader(const NumberReader&) = delete;
    NumberReader& operator=(const NumberReader&) = delete;

    // The next number if it lies in lo..hi. A number must end at white space or the end of
    // the file ("7x" is junk); one too big for long long reads as out of range with `value`
    // at LLONG_MAX or LLONG_MIN.
    Got next(long long lo, long long hi, long long& value);
    int error() const { return error_; }  // errno of a failed read, or 0

private:
    bool fill(size_t want);  // at least `want` bytes from p_ on, unless the file ends first

    int fd_;
    std::unique_ptr<char[]> buf_;
    const char *p_, *end_;
    bool eof_ = false;
    int error_ = 0;
};
