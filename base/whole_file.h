// A whole file in memory, when it is a regular file of at most a given size.
#pragma once

#include <string>

enum class WholeFileFault { none, cannot_open, not_regular, too_big };

struct WholeFile {
    WholeFileFault fault = WholeFileFault::none;
    int open_error = 0;      // errno, for cannot_open
    long long size = 0;      // as the opened file gave it
    bool complete = false;   // all `size` bytes were read
};

// Opened without blocking and judged on the descriptor, so a pipe swapped in cannot hang the
// caller. `text` gets what could be read: at most `size` bytes, fewer when the file shrank or
// a read failed.
WholeFile read_whole_file(const std::string& path, long long limit, std::string& text);
