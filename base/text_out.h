// Text written in pieces to where it goes, through one buffer: a big document is never held
// whole. A failure of the destination is kept and later pieces are dropped.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TextOut {
public:
    TextOut() = default;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    virtual ~TextOut() = default;

    void put(std::string_view s) {
        if (s.size() > kBufferSize - used_) return put_long(s);
        std::memcpy(buffer_ + used_, s.data(), s.size());
        used_ += s.size();
    }
    void put(char c) {
        if (used_ == kBufferSize) drain_buffer();
        buffer_[used_++] = c;
    }
    // For loops that write straight into the buffer: room for `n` bytes (at most 64 KiB) at
    // the returned place, then wrote() with the end of what went there.
    char* room(size_t n) {
        if (kBufferSize - used_ < n) drain_buffer();
        return buffer_ + used_;
    }
    void wrote(const char* end) { used_ = size_t(end - buffer_); }
    void put_number(uint64_t n) {
        if (kBufferSize - used_ < kMostDigits) drain_buffer();
        used_ = size_t(std::to_chars(buffer_ + used_, buffer_ + kBufferSize, n).ptr - buffer_);
    }
    // Hands on what is buffered; returns 0 or the first errno of the destination.
    int finish();

protected:
    // Takes `size` bytes; returns 0 or an errno.
    virtual int drain(const char* data, size_t size) = 0;

private:
    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr size_t kMostDigits = 20;  // of a uint64_t
    void put_long(std::string_view s);
    void drain_buffer();

    char buffer_[kBufferSize];
    size_t used_ = 0;
    int error_ = 0;
};

class StringOut : public TextOut {
public:
    explicit StringOut(std::string& text) : text_(text) {}

private:
    int drain(const char* data, size_t size) override;
    std::string& text_;
};

class FdOut : public TextOut {
public:
    explicit FdOut(int fd) : fd_(fd) {}

private:
    int drain(const char* data, size_t size) override;
    int fd_;
};
