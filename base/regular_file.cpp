#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int open_to_read(const std::string& path) {
    // O_NONBLOCK makes opening a pipe return at once, and changes nothing for a regular file.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int open_regular_file(const std::string& path, std::string& error) {
    const int fd = open_to_read(path);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        error = std::string("cannot open (") + std::strerror(errno) + ")";
    else if (S_ISDIR(st.st_mode))
        error = "cannot open (it is a directory)";
    else if (!S_ISREG(st.st_mode))  // a pipe or terminal would block the reader
        error = "cannot open (it is not a regular file)";
    else
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

std::FILE* open_regular_stream(const std::string& path, std::string& error) {
    const int fd = open_regular_file(path, error);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = std::string("cannot open (") + std::strerror(errno) + ")";
        ::close(fd);
    }
    return file;
}
