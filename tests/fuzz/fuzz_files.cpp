#include "tests/fuzz/fuzz_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

FuzzFiles::FuzzFiles() : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tilemap-fuzz-XXXXXX").string();
    require(fd_ >= 0 && ::mkdtemp(pattern.data()) != nullptr, "cannot make the fuzz files");
    dir_ = pattern;
}

FuzzFiles::~FuzzFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    ::close(fd_);
}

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
