/*
 * Writes the recovery copy. Only when the map has unsaved changes, keep_unsaved_changes calls
 * flatten_rule_outputs on the map and finds the folder with recovery_folder. write_recovery_file
 * then makes any missing folders, claims a fresh time-stamped name and writes the map there. One
 * line on stderr reports the result either way, and a failed write removes the claimed file.
 */
#include "edit/recovery.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/one_line.h"
#include "edit/map_edit.h"
#include "edit/rule_refresh.h"
#include "map/map_file.h"

namespace {

constexpr int kNameTries = 1000;  // files of one second

std::string home_folder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the password database, and when both are missing the
    // result is an empty string.
    if (home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::string with_errno(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

// Every missing folder along `folder`, each made 0700.
bool make_folders(const std::string& folder, std::string& error) {
    // Makes each prefix in turn, starting after a leading slash: for /x/y it makes /x, then /x/y
    // on the last pass, where slash is npos and the whole path is taken; a part that already
    // exists is not an error.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = with_errno("cannot make the folder", errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat st;
    // mkdir reports EEXIST for an existing path of any kind, so the end is checked to be a folder.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "it is not a folder";
        return false;
    }
    return true;
}

std::string time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// Claims a name no file has yet by creating it empty; the save then replaces only that.
bool claim_name(const std::string& folder, std::string& path, std::string& error) {
    const std::string stem = folder + "/" + time_stamp();
    for (int n = 1; n <= kNameTries; ++n) {
        // Names run stamp.map, stamp-2.map and so on up to kNameTries; O_EXCL makes creation fail
        // when the name exists, so no earlier copy is overwritten.
        path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".map";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // Only a taken name moves on to the next number; any other failure ends the search.
        if (errno != EEXIST) {
            error = with_errno("cannot create the file", errno);
            return false;
        }
    }
    error = "every name for this second is taken";
    return false;
}

}  // namespace

bool recovery_folder(std::string& folder, std::string& error) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        folder = std::string(state) + "/tilemap";
        return true;
    }
    const std::string home = home_folder();
    if (home.empty()) {
        error = "no home folder";
        return false;
    }
    folder = home + "/.local/state/tilemap";
    return true;
}

bool write_recovery_file(const TileMap& map, const std::string& folder, std::string& path,
                         std::string& error) {
    path = folder;
    if (!make_folders(folder, error) || !claim_name(folder, path, error)) return false;
    if (write_map(map, path, error)) return true;
    ::unlink(path.c_str());
    return false;
}

void keep_unsaved_changes(Document& d) {
    if (!unsaved_changes(d)) return;
    std::string folder, path, error;
    flatten_rule_outputs(d.map);
    if (recovery_folder(folder, error) && write_recovery_file(d.map, folder, path, error)) {
        std::fprintf(stderr, "tilemap: unsaved changes kept in %s\n", one_line(path).c_str());
        return;
    }
    std::fprintf(stderr, "tilemap: unsaved changes not kept%s%s: %s\n", path.empty() ? "" : " in ",
                 one_line(path).c_str(), error.c_str());
}
