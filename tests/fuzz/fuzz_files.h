// The fuzz input as a file that the code under test opens by name, and a scratch folder for
// what it writes; on a memory file system where there is one, so that saves stay cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/scratch_dir.h"

class FuzzFiles {
public:
    FuzzFiles();
    ~FuzzFiles();
    FuzzFiles(const FuzzFiles&) = delete;
    FuzzFiles& operator=(const FuzzFiles&) = delete;

    // A path ("/proc/self/fd/N") whose file now holds exactly these bytes.
    std::string input(const uint8_t* data, size_t size);
    std::string scratch(const std::string& name) const { return dir_ / name; }

private:
    int fd_ = -1;
    ScratchDir dir_;
};

// Ends the process with `what` on stderr unless `ok`: libFuzzer reports it as a finding.
void require(bool ok, const std::string& what);
