#include "base/same_file.h"

#include <sys/stat.h>

#include "base/named_descriptor.h"

bool same_file(const std::string& input, const std::string& output) {
    struct stat in, out;
    if (::stat(input.c_str(), &in) != 0) return false;
    const int fd = named_descriptor(output);
    if ((fd >= 0 ? ::fstat(fd, &out) : ::stat(output.c_str(), &out)) != 0) return false;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
