// The files one export writes, and writing them.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Where an export gave up: the file it names and why.
struct ExportFailure {
    std::string file, reason;
};

struct OutputFile {
    std::string path;
    // Writes the content to `fd`; returns 0 or an errno, with `error` set when it knows more.
    std::function<int(int fd, std::string& error)> write;
};

// Writes the files in order, each replaced in one step; stops at the first that fails, which
// is left as it was. This is the one place a map's outputs are written, so that all of them
// can later go in one step together.
bool write_outputs(const std::vector<OutputFile>& files, ExportFailure& failure);
