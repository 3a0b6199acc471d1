#include "map/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() {  // returns 0 or errno
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }
    void keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

// Saving through a link must update the file it points to, not replace the link.
std::string follow_link(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside the target, so that rename() can replace the target in
// one step. Created with 0666 so the umask gives the usual permissions.
int create_temp(const std::string& target, std::string& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the data is already in place; this only adds durability
    ::fsync(fd);
    ::close(fd);
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

bool fail_errno(std::string& error, const char* what, int err) {
    return fail(error, std::string(what) + " (" + std::strerror(err) + ")");
}

// Checks done before anything is created on disk.
bool check_target(const std::string& target, struct stat& st, bool& exists, std::string& error) {
    if (target.empty()) return fail(error, "no file name given");
    exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(error, "it is a directory");
    // rename() would replace a device or pipe instead of writing into it.
    if (exists && !S_ISREG(st.st_mode)) return fail(error, "it is not a regular file");
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return fail_errno(error, "the file is not writable", errno);
    return true;
}

}  // namespace

int write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        p += n;
        size -= size_t(n);
    }
    return 0;
}

bool write_file_atomically(const std::string& path, const WriteBody& write, std::string& error,
                           const CheckTemp& check) {
    const std::string target = follow_link(path);
    struct stat st;
    bool exists = false;
    if (!check_target(target, st, exists, error)) return false;

    std::string temp_path;
    int fd = create_temp(target, temp_path);
    if (fd < 0) return fail_errno(error, "cannot create a temporary file beside it", errno);
    TempFile temp(fd, temp_path);
    if (exists) ::fchmod(fd, st.st_mode & 07777);  // keep the old permissions

    if (int err = write(fd)) return fail_errno(error, "cannot write", err);
    if (::fsync(fd) != 0) return fail_errno(error, "cannot flush to disk", errno);
    if (int err = temp.close()) return fail_errno(error, "cannot close", err);
    if (check && !check(temp.path(), error)) return false;
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        return fail_errno(error, "cannot replace the file", errno);
    temp.keep();
    sync_dir(dir_of(target));
    return true;
}
