#include "base/atomic_file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "base/fd.h"
#include "base/link_chain.h"
#include "base/path_name.h"
#include "base/refusal.h"

namespace {

constexpr size_t kTempSuffixMax = 26;    // ".tmp-", a pid and "-N" at their widest: 5 + 10 + 1 + 10
constexpr size_t kCopyChunk = 1 << 16;
constexpr std::string_view kJournalHead = ".tilemap-unit-";  // then PID "-" N
constexpr std::string_view kJournalMagic = "tilemap unit 1";
constexpr size_t kJournalMax = 1 << 20;   // far beyond the names of any unit we write

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int dir, std::string name, int fd) : dir_(dir), name_(std::move(name)), fd_(fd) {}
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlinkat(dir_, name_.c_str(), 0);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    int close() {  // returns 0 or errno
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }
    void keep() { name_.clear(); }

private:
    int dir_ = -1;
    std::string name_;
    int fd_ = -1;
};

// While it lives, a write that would raise `number` fails with an errno instead: past
// RLIMIT_FSIZE (SIGXFSZ) with EFBIG, like a full disk; into a pipe whose reader has gone
// (SIGPIPE) with EPIPE.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int number) : number_(number) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(number_, &ignore, &old_);
    }
    ~IgnoredSignal() { ::sigaction(number_, &old_, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int number_;
    struct sigaction old_;
};

// A folder we may write but not list still takes the file; only the tidying and the final
// flush of the folder need it readable.
int open_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// The start of the temporary names of `name`, short enough for the whole to fit NAME_MAX,
// never cut inside a UTF-8 character.
std::string temp_stem(const std::string& name) {
    if (name.size() + kTempSuffixMax <= NAME_MAX) return name;
    size_t n = NAME_MAX - kTempSuffixMax;
    while (n > 0 && (uint8_t(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

// The pid in "HEAD" PID "-" N, or 0 when `entry` is not such a name.
pid_t temp_owner(std::string_view entry, std::string_view head) {
    if (entry.substr(0, head.size()) != head) return 0;
    const char* p = entry.data() + head.size();
    const char* end = entry.data() + entry.size();
    unsigned pid = 0, n = 0;
    auto got_pid = std::from_chars(p, end, pid);
    if (got_pid.ec != std::errc() || got_pid.ptr == p || got_pid.ptr == end || *got_pid.ptr != '-')
        return 0;
    auto got_n = std::from_chars(got_pid.ptr + 1, end, n);
    if (got_n.ec != std::errc() || got_n.ptr == got_pid.ptr + 1 || got_n.ptr != end) return 0;
    return pid <= unsigned(INT_MAX) ? pid_t(pid) : 0;
}

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool regular_at(int dir, const std::string& name) {
    struct stat st;
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// A listing of the folder `dir` opens, or null.
DIR* open_listing(int dir) {
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* listing = ::fdopendir(fd);
    if (!listing) ::close(fd);
    return listing;
}

// Removes the temporary files that killed saves of the same name left behind.
void remove_stale_temps(int dir, const std::string& stem) {
    DIR* listing = open_listing(dir);
    if (!listing) return;
    const std::string head = stem + ".tmp-";
    while (const dirent* e = ::readdir(listing)) {
        const pid_t pid = temp_owner(e->d_name, head);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (!process_gone(pid)) continue;  // its save may still be running
        if (regular_at(dir, e->d_name)) ::unlinkat(dir, e->d_name, 0);
    }
    ::closedir(listing);
}

// A new file beside the target, so that rename() can replace the target in
// one step. Created with 0666 so the umask gives the usual permissions.
int create_temp(int dir, const std::string& stem, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Looks at the file being replaced through an O_PATH descriptor, which opens no device or
// pipe. `exists` stays false for a new file.
bool inspect_target(int dir, const std::string& name, struct stat& st, bool& exists,
                    std::string& error) {
    Fd fd(::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT || fail_errno(error, "cannot open it", errno);
    if (::fstat(fd.get(), &st) != 0) return fail_errno(error, "cannot open it", errno);
    if (S_ISDIR(st.st_mode)) return fail(error, "it is a directory");
    // rename() would replace a device, pipe or link instead of writing into it.
    if (!S_ISREG(st.st_mode)) return fail(error, "it is not a regular file");
    if (::faccessat(fd.get(), "", W_OK, AT_EMPTY_PATH) != 0)
        return fail_errno(error, "the file is not writable", errno);
    exists = true;
    return true;
}

// Where the process may not give the file the old owner, the group alone may still be kept;
// failing both, the new file stays ours.
void keep_owner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    const int group_kept = ::fchown(fd, uid_t(-1), old.st_gid);
    (void)group_kept;
}

// Copies all of `from` (from its start) to `to`; 0 or errno.
int copy_all(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0) return errno;
    char chunk[kCopyChunk];
    for (;;) {
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (int err = write_all(to, chunk, size_t(n))) return err;
    }
}

// ---- the journal of a unit of several files ----
//
// ".tilemap-unit-PID-N" in the folder of the unit's first file: kJournalMagic, then for each
// file its folder ("." for the journal's own, else an absolute path), temporary name, name,
// the temporary file's identity and the target's as the commit found it, then "end"; each
// field ended by a NUL. Only a temporary file of that identity is renamed, and only over a
// target still as it was: a file changed since the kill keeps its change.

struct JournalEntry {
    std::string folder, temp, name, temp_id, target_id;
};

// "DEV:INO" of a temporary file; "-" for no file, else "DEV:INO:SIZE:SEC:NSEC" of a target.
std::string file_identity(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}
std::string target_identity(int dir, const std::string& name) {
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "-";
    return file_identity(st) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + ":" + std::to_string(st.st_mtim.tv_nsec);
}

bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The entries of a journal that process `owner` wrote, or nothing when `text` is not one: each
// temporary name must be one that process gave its target.
std::optional<std::vector<JournalEntry>> parse_journal(const std::string& text, pid_t owner) {
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) return std::nullopt;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 7 || (fields.size() - 2) % 5 != 0 || fields.front() != kJournalMagic ||
        fields.back() != "end")
        return std::nullopt;
    std::vector<JournalEntry> entries;
    for (size_t i = 1; i + 1 < fields.size(); i += 5) {
        JournalEntry e{fields[i], fields[i + 1], fields[i + 2], fields[i + 3], fields[i + 4]};
        if (e.folder != "." && e.folder[0] != '/') return std::nullopt;
        if (!plain_name(e.temp) || !plain_name(e.name)) return std::nullopt;
        if (temp_owner(e.temp, temp_stem(e.name) + ".tmp-") != owner) return std::nullopt;
        entries.push_back(std::move(e));
    }
    return entries;
}

enum class RollForward { done, not_ours, later };

// Finishes the renames of a committed unit. The whole is judged before anything moves: every
// temporary file still there must be ours, the very file the journal names, and its target
// one or no file. A target changed since the commit keeps its change; its new content is
// dropped.
RollForward roll_forward(int journal_dir, const std::vector<JournalEntry>& entries) {
    std::vector<Fd> dirs(entries.size());
    std::vector<bool> left(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        dirs[i].reset(e.folder == "." ? ::openat(journal_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                      : ::open(e.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirs[i].get() < 0) {
            if (errno == ENOENT) continue;  // the folder went, and its files with it
            return RollForward::later;
        }
        struct stat st;
        if (::fstatat(dirs[i].get(), e.temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return RollForward::later;
            continue;  // renamed before the kill
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || file_identity(st) != e.temp_id)
            return RollForward::not_ours;
        if (::fstatat(dirs[i].get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            return RollForward::not_ours;
        left[i] = true;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!left[i]) continue;
        const JournalEntry& e = entries[i];
        const bool unchanged = target_identity(dirs[i].get(), e.name) == e.target_id;
        if (!unchanged ? ::unlinkat(dirs[i].get(), e.temp.c_str(), 0) != 0 && errno != ENOENT
                       : ::renameat(dirs[i].get(), e.temp.c_str(), dirs[i].get(), e.name.c_str()) != 0)
            return RollForward::later;
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (left[i]) ::fsync(dirs[i].get());
    return RollForward::done;
}

// A journal that its process, gone, left: its unit finished, then the journal removed; one
// damaged, or naming files not of its unit, removed unfollowed. A journal still locked is
// being committed, and one of another user is theirs: both are left alone.
void recover_journal(int dir, const std::string& name, pid_t owner) {
    Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st, now;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    // Another recovery may have finished and removed it while this one waited.
    if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != st.st_ino ||
        now.st_dev != st.st_dev)
        return;
    std::string text;
    char chunk[4096];
    for (ssize_t n; text.size() <= kJournalMax && (n = ::read(fd.get(), chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        text.append(chunk, size_t(n));
    }
    const auto entries = text.size() <= kJournalMax ? parse_journal(text, owner) : std::nullopt;
    if (entries && roll_forward(dir, *entries) == RollForward::later) return;
    ::unlinkat(dir, name.c_str(), 0);
    ::fsync(dir);
}

// The journals' own temporary files, "JOURNAL.tmp-PID-N", of processes gone.
bool stale_journal_temp(const std::string& entry) {
    const size_t tmp = entry.find(".tmp-");
    if (tmp == std::string::npos) return false;
    const std::string journal = entry.substr(0, tmp);
    if (temp_owner(journal, kJournalHead) <= 0) return false;
    const pid_t pid = temp_owner(entry, journal + ".tmp-");
    return pid > 0 && pid != ::getpid() && process_gone(pid);
}

// Once per process for each folder, before the first file is written there: the units that
// processes killed after their commit point left in it are finished.
void recover_units(int dir, const std::string& dir_name) {
    static std::set<std::string> scanned;
    if (!scanned.insert(dir_name).second) return;
    DIR* listing = open_listing(dir);
    if (!listing) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(listing))
        if (std::string_view(e->d_name).substr(0, kJournalHead.size()) == kJournalHead)
            names.push_back(e->d_name);
    ::closedir(listing);
    for (const std::string& name : names) {
        const pid_t owner = temp_owner(name, kJournalHead);
        if (owner > 0 && (owner == ::getpid() || process_gone(owner)))
            recover_journal(dir, name, owner);
        else if (stale_journal_temp(name) && regular_at(dir, name))
            ::unlinkat(dir, name.c_str(), 0);
    }
}

}  // namespace

// A file renamed into place, or the content for an inherited descriptor, held in memory until
// the set is committed so that a failed set writes nothing there.
struct AtomicFileSet::Pending {
    std::string path;  // as added
    Fd dir;
    std::string folder, temp_name, name;
    std::optional<TempFile> temp;
    int descriptor = -1;
    Fd content;
};

AtomicFileSet::AtomicFileSet() = default;
AtomicFileSet::~AtomicFileSet() = default;

namespace {

bool add_for_descriptor(AtomicFileSet::Pending& p, const WriteBody& write, std::string& error,
                        const CheckTemp& check) {
    if (::fcntl(p.descriptor, F_GETFL) < 0) return fail_errno(error, "cannot write", errno);
    p.content.reset(::memfd_create("output", MFD_CLOEXEC));
    if (p.content.get() < 0) return fail_errno(error, "cannot write", errno);
    if (int err = write(p.content.get())) return fail_errno(error, "cannot write", err);
    return !check || check("/proc/self/fd/" + std::to_string(p.content.get()), error);
}

bool commit_to_descriptor(AtomicFileSet::Pending& p, std::string& error) {
    IgnoredSignal no_sigxfsz(SIGXFSZ), no_sigpipe(SIGPIPE);
    if (int err = copy_all(p.content.get(), p.descriptor))
        return fail_errno(error, "cannot write", err);
    struct stat st;
    if (::fstat(p.descriptor, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(p.descriptor) != 0)
        return fail_errno(error, "cannot flush to disk", errno);
    return true;
}

}  // namespace

bool AtomicFileSet::add(const std::string& path, const WriteBody& write, std::string& error,
                        const CheckTemp& check) {
    if (path.empty()) return fail(error, "no file name given");
    IgnoredSignal no_sigxfsz(SIGXFSZ);
    auto p = std::make_unique<Pending>();
    p->path = path;
    std::string target;
    if (!follow_links(path, target, p->descriptor, error)) return false;
    if (p->descriptor >= 0) {
        if (!add_for_descriptor(*p, write, error, check)) return false;
        pending_.push_back(std::move(p));
        return true;
    }
    const std::string dir_name = folder_of(target);
    const std::string name = file_name_of(target);

    p->dir.reset(open_dir(dir_name));
    const int dir = p->dir.get();
    if (dir < 0) return fail_errno(error, "cannot create a temporary file beside it", errno);
    if (name.empty()) return fail(error, "it is a directory");  // "folder/"
    recover_units(dir, dir_name);
    // Judged before anything is created, so that a link to a device leaves its folder alone.
    struct stat old;
    bool exists = false;
    if (!inspect_target(dir, name, old, exists, error)) return false;
    const std::string stem = temp_stem(name);
    remove_stale_temps(dir, stem);

    std::string temp_name;
    int fd = create_temp(dir, stem, temp_name);
    if (fd < 0) return fail_errno(error, "cannot create a temporary file beside it", errno);
    TempFile& temp = p->temp.emplace(dir, temp_name, fd);
    if (exists) {
        keep_owner(fd, old);
        // after fchown, which clears the set-id bits
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail_errno(error, "cannot keep the file's permissions", errno);
    }

    if (int err = write(fd)) return fail_errno(error, "cannot write", err);
    if (::fsync(fd) != 0) return fail_errno(error, "cannot flush to disk", errno);
    if (int err = temp.close()) return fail_errno(error, "cannot close", err);
    if (check && !check(dir_name + "/" + temp_name, error)) return false;
    p->folder = dir_name;
    p->temp_name = temp_name;
    p->name = name;
    pending_.push_back(std::move(p));
    return true;
}

namespace {

bool same_folder(int a, int b) {
    struct stat sa, sb;
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The commit point of a unit of several files: its journal renamed into place. It is held
// locked until removed, so that no other process finishes the unit while this one does.
class Journal {
public:
    bool write(const std::vector<std::unique_ptr<AtomicFileSet::Pending>>& files, std::string& error) {
        const AtomicFileSet::Pending* first = nullptr;
        std::string text = std::string(kJournalMagic) + '\0';
        std::vector<int> folders;
        for (const auto& p : files) {
            if (p->descriptor >= 0) continue;
            if (!first) first = p.get();
            std::string folder = ".";
            if (!same_folder(p->dir.get(), first->dir.get())) {
                char absolute[PATH_MAX];
                if (!::realpath(p->folder.c_str(), absolute)) return fail_errno(error, kCannot, errno);
                folder = absolute;
            }
            struct stat temp;
            if (::fstatat(p->dir.get(), p->temp_name.c_str(), &temp, AT_SYMLINK_NOFOLLOW) != 0)
                return fail_errno(error, kCannot, errno);
            text += folder + '\0' + p->temp_name + '\0' + p->name + '\0' + file_identity(temp) + '\0' +
                    target_identity(p->dir.get(), p->name) + '\0';
            if (std::none_of(folders.begin(), folders.end(), [&](int d) { return same_folder(d, p->dir.get()); }))
                folders.push_back(p->dir.get());
        }
        text += std::string("end") + '\0';
        dir_ = first->dir.get();
        static unsigned counter = 0;
        name_ = std::string(kJournalHead) + std::to_string(::getpid()) + "-" + std::to_string(++counter);

        IgnoredSignal no_sigxfsz(SIGXFSZ);
        std::string temp_name;
        const int fd = create_temp(dir_, name_, temp_name);
        if (fd < 0) return fail_errno(error, kCannot, errno);
        fd_.reset(fd);
        TempFile temp(dir_, temp_name, -1);
        if (::flock(fd, LOCK_EX) != 0) return fail_errno(error, kCannot, errno);
        if (int err = write_all(fd, text.data(), text.size())) return fail_errno(error, kCannot, err);
        if (::fsync(fd) != 0) return fail_errno(error, kCannot, errno);
        for (int folder : folders) ::fsync(folder);  // the temporary files' names, before the journal's
        if (::renameat(dir_, temp_name.c_str(), dir_, name_.c_str()) != 0)
            return fail_errno(error, kCannot, errno);
        temp.keep();
        ::fsync(dir_);
        return true;
    }
    // Once every file is in place and the renames are durable.
    void remove() { ::unlinkat(dir_, name_.c_str(), 0); }

private:
    static constexpr const char* kCannot = "cannot write the list of the files replaced together";
    int dir_ = -1;
    std::string name_;
    Fd fd_;
};

}  // namespace

bool AtomicFileSet::commit(std::string& error) {
    const auto renamed = [](const auto& p) { return p->descriptor < 0; };
    const bool journaled = std::count_if(pending_.begin(), pending_.end(), renamed) > 1;
    Journal journal;
    if (journaled) {
        // Inherited descriptors cannot be part of the unit: they take their content before it.
        for (auto& p : pending_)
            if (p->descriptor >= 0 && !commit_to_descriptor(*p, error)) return failed_ = p->path, false;
        if (!journal.write(pending_, error)) {  // in the folder of the first file renamed
            failed_ = (*std::find_if(pending_.begin(), pending_.end(), renamed))->path;
            return false;
        }
    }
    for (auto& p : pending_) {
        failed_ = p->path;
        if (p->descriptor >= 0) {
            if (!journaled && !commit_to_descriptor(*p, error)) return false;
            continue;
        }
        if (::renameat(p->dir.get(), p->temp_name.c_str(), p->dir.get(), p->name.c_str()) != 0) {
            // Past the commit point the unit stands: the next write in its folder finishes it.
            if (journaled)
                for (auto& q : pending_)
                    if (q->temp) q->temp->keep();
            return fail_errno(error, "cannot replace the file", errno);
        }
        p->temp->keep();
    }
    // The data is already in place; this only makes the renames durable.
    for (auto& p : pending_)
        if (p->descriptor < 0) ::fsync(p->dir.get());
    if (journaled) journal.remove();
    pending_.clear();
    failed_.clear();
    return true;
}

bool takes_files_beside(const std::string& path, std::string& error) {
    std::string target;
    int descriptor = -1;
    if (!follow_links(path, target, descriptor, error)) return false;
    if (descriptor >= 0) return fail(error, "it is a descriptor, not a regular file");
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return true;  // a new name
    if (S_ISDIR(st.st_mode)) return fail(error, "it is a directory");
    return S_ISREG(st.st_mode) || fail(error, "it is not a regular file");
}
