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

// Writes the files as one unit: each to its temporary file first, and only when all are
// complete they are renamed into place in order, the last (the map's document) last. A failure
// leaves every old file of the unit as it was.
bool write_outputs(const std::vector<OutputFile>& files, ExportFailure& failure);
