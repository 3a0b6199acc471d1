/*
 * Writes a whole buffer to a descriptor, and replaces one file by committing a single-file
 * AtomicFileSet.
 */
#include "base/atomic_file.h"

#include <unistd.h>

#include <cerrno>

#include "base/atomic_file_set.h"

int write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        // An interrupted write is retried; a short write moves past the bytes it wrote.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        p += n;
        size -= size_t(n);
    }
    return 0;
}

bool write_file_atomically(const std::string& path, const WriteBody& write, std::string& error,
                           const CheckTemp& check) {
    AtomicFileSet one;
    return one.add(path, write, error, check) && one.commit(error);
}
