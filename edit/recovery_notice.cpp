/*
 * Counts the recovery copies made since the editor last started. recovery_copies_since_last_start
 * scans the folder for regular .map files whose modification time is not before the stamp file's,
 * remembers the newest, and then touches the stamp so the next start counts from there.
 * announce_recovery_copies reports the result on stderr and in the title.
 */
#include "edit/recovery_notice.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/one_line.h"
#include "edit/recovery.h"

namespace {

constexpr const char* kStartStamp = ".last-start";  // its time is the last start's
constexpr const char* kCopyEnding = ".map";

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The clock that stamps files is coarse: a copy kept within the tick of a start counts.
bool not_before(const timespec& a, const timespec& b) { return !later(b, a); }

bool is_copy_name(const char* name) {
    const size_t n = std::strlen(name), e = std::strlen(kCopyEnding);
    // Hidden names, the stamp among them, are not copies, and a name needs something before .map.
    return name[0] != '.' && n > e && std::strcmp(name + n - e, kCopyEnding) == 0;
}

// Touches the stamp; a folder that cannot take it only means the next start says more.
void stamp_start(const std::string& stamp) {
    const int fd = ::open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    ::futimens(fd, nullptr);
    ::close(fd);
}

}  // namespace

RecoveryCopies recovery_copies_since_last_start(const std::string& folder) {
    RecoveryCopies found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    const std::string stamp = folder + "/" + kStartStamp;
    struct stat st;
    // With no stamp, since stays at the epoch, so every copy in the folder counts.
    timespec since{0, 0}, newest{0, 0};
    if (::stat(stamp.c_str(), &st) == 0) since = st.st_mtim;
    while (const dirent* e = ::readdir(dir)) {
        if (!is_copy_name(e->d_name)) continue;
        const std::string path = folder + "/" + e->d_name;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !not_before(st.st_mtim, since))
            continue;
        ++found.count;
        // An empty newest takes the first copy found, whatever its time; a later copy then
        // replaces it.
        if (found.newest.empty() || later(st.st_mtim, newest)) {
            found.newest = path;
            newest = st.st_mtim;
        }
    }
    ::closedir(dir);
    // The stamp is touched only after the scan has read its old time.
    stamp_start(stamp);
    return found;
}

void announce_recovery_copies(WindowTitle& title) {
    std::string folder, error;
    if (!recovery_folder(folder, error)) return;
    const RecoveryCopies copies = recovery_copies_since_last_start(folder);
    if (copies.count == 0) return;
    const std::string text =
        copies.count == 1 ? "unsaved work was kept in " + copies.newest
                          : std::to_string(copies.count) +
                                " recovery copies since the last start, the newest " + copies.newest;
    std::fprintf(stderr, "tilemap: %s\n", one_line(text).c_str());
    note_file_result(title, text);
}
