/*
 * Maps output names to inherited descriptors by their text alone: fixed names first, then a number
 * after one of three folder prefixes.
 */
#include "base/named_descriptor.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <string_view>

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// N of "HEAD" N, or -1.
int number_after(std::string_view path, std::string_view head) {
    // A prefix with nothing after it names no descriptor.
    if (path.substr(0, head.size()) != head || path.size() == head.size()) return -1;
    int fd = -1;
    const char* end = path.data() + path.size();
    auto [stop, ec] = std::from_chars(path.data() + head.size(), end, fd);
    // Every byte after the prefix must be digits, so "/dev/fd/1x" gives -1.
    return ec == std::errc() && stop == end ? fd : -1;
}

}  // namespace

int named_descriptor(const std::string& path) {
    if (path == "-" || path == "/dev/stdout") return kStandardOutput;
    if (path == "/dev/stderr") return kStandardError;
    for (const std::string& head :
         {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
          "/proc/" + std::to_string(::getpid()) + "/fd/"})
        if (int fd = number_after(path, head); fd >= 0) return fd;
    return -1;
}
