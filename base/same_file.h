// Whether an output would overwrite an input, or another output, judged by device and inode
// where the file is there, not by name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <tuple>

// One file: its device and inode when it is there, else the path where it would be made.
struct FileIdentity {
    bool there = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string path;

    bool operator<(const FileIdentity& o) const {
        return std::tie(there, dev, ino, path) < std::tie(o.there, o.dev, o.ino, o.path);
    }
};

// The file a read of `input` opens, links followed; none when it is not there.
std::optional<FileIdentity> file_read(const std::string& input);
// The file a write to `output` lands on: links followed as a save follows them, a
// descriptor's name ("-", /dev/stdout, /dev/fd/N) by the file behind the descriptor, and a
// name not there yet by where it would be made (its folder's real path and its own name).
FileIdentity file_written(const std::string& output);
