// What one command reads and writes, judged together before anything is written: no output
// may be a file the command reads, a file its inputs name (tilesets, images), or another of
// its outputs. Judged by the files themselves, through links and descriptors.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/same_file.h"

class CommandFiles {
public:
    // `what` names the file in a refusal, as in "the input \"a.tmx\"". A file not there is
    // not read, so it takes nothing from an output.
    void reads(const std::string& path, const std::string& what);
    void writes(const std::string& path, const std::string& what);
    // kExitOk, or kExitFailed after one line naming the first output that would overwrite a
    // file read or written before it.
    int refuse_clashes() const;

private:
    struct Output {
        std::string path, what;
    };
    std::map<FileIdentity, std::string> read_;  // what each file read is
    std::vector<Output> written_;
};

// "the input \"PATH\"".
std::string the_input(const std::string& path);
