/*
 * Buffer flushing for TextOut and its two destinations, a string and a descriptor.
 */
#include "base/text_out.h"

#include "base/atomic_file.h"

void TextOut::put_long(std::string_view s) {
    drain_buffer();
    // A piece that fits the emptied buffer is kept there; a bigger one goes straight to the
    // destination.
    if (s.size() <= kBufferSize) {
        std::memcpy(buffer_, s.data(), s.size());
        used_ = s.size();
    } else if (!error_) {
        error_ = drain(s.data(), s.size());
    }
}

void TextOut::drain_buffer() {
    // After an error, buffered bytes are dropped.
    if (used_ && !error_) error_ = drain(buffer_, used_);
    used_ = 0;
}

int TextOut::finish() {
    drain_buffer();
    return error_;
}

int StringOut::drain(const char* data, size_t size) {
    text_.append(data, size);
    return 0;
}

int FdOut::drain(const char* data, size_t size) { return write_all(fd_, data, size); }
