// Export on every save: inotify on the map's folder, since the editor saves by renaming a new
// file into place. A map reached through links is saved in the folder of the file they end at,
// so that folder is watched, and each link's own, to follow a link made to point elsewhere.
// The stop signals arrive through a signalfd, so an export is never cut.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fd.h"
#include "base/link_chain.h"
#include "base/one_line.h"
#include "base/path_name.h"
#include "tools/tilemap_tool/command.h"
#include "tools/tilemap_tool/export_runs.h"

namespace {

constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kLinkMade = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kLinkGone = IN_DELETE | IN_MOVED_FROM;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr uint32_t kWatched = kSaveEvents | kLinkMade | kLinkGone | IN_DELETE_SELF | IN_MOVE_SELF;

// A name the map is reached through: a link of its chain, or the file the chain ends at.
struct Name {
    std::string folder, name;
    bool link = false;
    int watch = -1;
    bool operator==(const Name& o) const { return folder == o.folder && name == o.name && link == o.link; }
};

std::vector<Name> names_of(const std::string& map) {
    std::vector<Name> chain;
    std::string at = map;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::string next, error;
        if (!link_target(at, next, error) || next.empty()) break;
        chain.push_back({folder_of(at), file_name_of(at), true});
        at = next;
    }
    chain.push_back({folder_of(at), file_name_of(at), false});
    return chain;
}

// A new inotify descriptor on the folders of `chain`; on failure, -1 and the folder in `failed`.
int watch_folders(std::vector<Name>& chain, std::string& failed) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return failed = chain.back().folder, -1;
    for (Name& n : chain) {
        n.watch = inotify_add_watch(fd, n.folder.c_str(), kWatched);
        if (n.watch < 0) {
            const int e = errno;
            close(fd);
            errno = e;
            return failed = n.folder, -1;
        }
    }
    return fd;
}

int cannot_watch(const std::string& folder) {
    return report(folder, std::string("cannot watch the folder (") + std::strerror(errno) + ")");
}

// Watches the folders of the map's names, again until they hold still once their watches are
// in place, so that no change of them and no save is missed between. `changed` tells whether
// they did; the status is kExitOk or the failure's.
int follow_names(const std::string& map, std::vector<Name>& chain, Fd& saves, bool& changed) {
    changed = false;
    for (std::vector<Name> now = names_of(map); now != chain; now = names_of(map)) {
        std::string failed;
        const int fd = watch_folders(now, failed);
        if (fd < 0) return cannot_watch(failed);
        saves.reset(fd);
        chain = std::move(now);
        changed = true;
    }
    return kExitOk;
}

void export_and_say(const ExportRun& run) {
    if (export_once(run) != kExitOk) return;
    std::printf("exported %s to %s\n", one_line(run.map).c_str(), one_line(run.out).c_str());
    std::fflush(stdout);
}

struct Events {
    bool saved = false, renamed = false;  // renamed: a name of the chain made or removed
    const Name* gone = nullptr;  // a folder that went away
};

// Drains the inotify queue: was the map's file written, a link of its chain changed, or a
// folder taken away?
Events read_events(int fd, const std::vector<Name>& chain) {
    alignas(inotify_event) char buffer[4096];
    Events seen;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return seen;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            for (const Name& name : chain) {
                if (e->wd != name.watch) continue;
                if (e->mask & kFolderGone) return seen.gone = &name, seen;
                if (!e->len || name.name != e->name) continue;
                seen.renamed |= (e->mask & (kLinkMade | kLinkGone)) != 0;
                seen.saved |= (e->mask & (name.link ? kLinkMade : kSaveEvents)) != 0;
            }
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
    if (signals.get() < 0) return cannot_watch(folder_of(run.map));
    std::vector<Name> chain;
    Fd saves(-1);
    bool changed;
    if (int failed = follow_names(run.map, chain, saves, changed)) return failed;
    export_and_say(run);
    for (;;) {
        pollfd fds[2] = {{signals.get(), POLLIN, 0}, {saves.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return cannot_watch(chain.back().folder);
        }
        if (fds[0].revents) return kExitOk;
        const Events e = read_events(saves.get(), chain);
        if (e.gone) {
            // A folder the link no longer leads through may go; the map's own may not.
            const std::string gone = e.gone->folder;
            const std::vector<Name> now = names_of(run.map);
            if (std::any_of(now.begin(), now.end(), [&](const Name& n) { return n.folder == gone; }))
                return report(gone, "the folder went away; no longer watching");
        }
        if (!e.saved && !e.renamed && !e.gone) continue;
        if (int failed = follow_names(run.map, chain, saves, changed)) return failed;
        if (e.saved || (changed && chain.size() > 1)) export_and_say(run);  // or a link made anew
    }
}
