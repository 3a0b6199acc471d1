/*
 * Keeps the fuzz input in one anonymous memory file, reused for every input and opened by name
 * through its /proc/self/fd path. The scratch folder goes on /dev/shm where that folder exists,
 * else in the system's temp folder.
 */
#include "tests/fuzz/fuzz_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::filesystem::path memory_folder() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
}

}  // namespace

FuzzFiles::FuzzFiles()
    : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)), dir_("tilemap-fuzz", memory_folder()) {
    require(fd_ >= 0 && !dir_.path().empty(), "cannot make the fuzz files");
}

FuzzFiles::~FuzzFiles() { ::close(fd_); }

// Truncating first drops the tail of a longer earlier input. An empty input skips pwrite and
// leaves the file empty.
std::string FuzzFiles::input(const uint8_t* data, size_t size) {
    const bool written = ::ftruncate(fd_, 0) == 0 &&
                         (size == 0 || ::pwrite(fd_, data, size, 0) == ssize_t(size));
    require(written, "cannot write the fuzz input");
    return "/proc/self/fd/" + std::to_string(fd_);
}

void require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}
