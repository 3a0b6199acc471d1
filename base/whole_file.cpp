/*
 * Reads a file whole after judging the opened descriptor: a file that is not regular, or is over
 * `limit`, is refused without reading.
 */
#include "base/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/regular_file.h"

WholeFile read_whole_file(const std::string& path, long long limit, std::string& text) {
    WholeFile got;
    const int fd = open_to_read(path);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        got.fault = WholeFileFault::cannot_open;
        // errno is taken before close can change it.
        got.open_error = errno;
        if (fd >= 0) ::close(fd);
        return got;
    }
    // Recorded for every fault past opening, so callers can report the size.
    got.size = st.st_size;
    if (!S_ISREG(st.st_mode)) {
        got.fault = WholeFileFault::not_regular;
    } else if (st.st_size > limit) {
        got.fault = WholeFileFault::too_big;
    } else {
        text.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, &text[done], text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // End of file, as when the file shrank, or a failed read stops the loop; `complete`
            // then comes out false.
            if (n <= 0) break;
            done += size_t(n);
        }
        text.resize(done);
        got.complete = done == size_t(st.st_size);
    }
    ::close(fd);
    return got;
}
