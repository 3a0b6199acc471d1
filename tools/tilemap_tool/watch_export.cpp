// Export on every save: inotify on the map's folder, since the editor saves by renaming a new
// file into place; the stop signals arrive through a signalfd, so an export is never cut.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/one_line.h"
#include "base/path_name.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/export_runs.h"

namespace {

constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void export_and_say(const ExportRun& run) {
    if (export_once(run) != kExitOk) return;
    std::printf("exported %s to %s\n", one_line(run.map).c_str(), one_line(run.out).c_str());
    std::fflush(stdout);
}

enum class Events { none, saved, folder_gone };

// Drains the inotify queue: did the map's file change, or the folder go away?
Events read_events(int fd, const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    Events seen = Events::none;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return seen;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask & kFolderGone) return Events::folder_gone;
            if ((e->mask & kSaveEvents) && e->len && name == e->name) seen = Events::saved;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

}  // namespace

int export_on_every_save(const ExportRun& run) {
    if (int refused = refuse_outputs(run)) return refused;  // a clash never goes away
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0)
        return report(run.map, std::string("cannot wait for signals (") + std::strerror(errno) + ")");
    const Fd signals(signalfd(-1, &stops, SFD_CLOEXEC));
    const Fd saves(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    const std::string folder = folder_of(run.map);
    if (signals.get() < 0 || saves.get() < 0 ||
        inotify_add_watch(saves.get(), folder.c_str(), kSaveEvents | IN_DELETE_SELF | IN_MOVE_SELF) < 0)
        return report(folder, std::string("cannot watch the folder (") + std::strerror(errno) + ")");
    const std::string name = file_name_of(run.map);
    export_and_say(run);
    for (;;) {
        pollfd fds[2] = {{signals.get(), POLLIN, 0}, {saves.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return report(folder, std::string("cannot watch the folder (") + std::strerror(errno) + ")");
        }
        if (fds[0].revents) return kExitOk;
        const Events e = read_events(saves.get(), name);
        if (e == Events::folder_gone) return report(folder, "the folder went away; no longer watching");
        if (e == Events::saved) export_and_say(run);
    }
}
