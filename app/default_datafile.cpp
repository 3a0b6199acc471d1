/*
 * Picks the datafile that is read when --data names none, and finds the running executable's path,
 * which that choice starts from.
 */
#include "app/default_datafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/path_name.h"

#ifndef TILEMAP_INSTALLED_DATAFILE
#error "define TILEMAP_INSTALLED_DATAFILE as the installed datafile's path from the programs' folder"
#endif

std::string default_datafile(const std::string& program) {
    struct stat st;
    // lstat, together with any error but ENOENT, counts a broken link or an unreadable data.dat as
    // present, so its own error is the one reported.
    if (::lstat(kWorkingFolderDatafile, &st) == 0 || errno != ENOENT) return kWorkingFolderDatafile;
    if (program.find('/') == std::string::npos) return kWorkingFolderDatafile;
    const std::string installed = folder_of(program) + "/" + TILEMAP_INSTALLED_DATAFILE;
    if (::stat(installed.c_str(), &st) == 0) return installed;
    return kWorkingFolderDatafile;
}

std::string running_program() {
    std::vector<char> path(256);
    for (;;) {
        // readlink adds no terminator, and a result that fills the buffer may be cut short, so the
        // buffer doubles (256, 512, ...) and the call runs again.
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return "";
        if (size_t(n) < path.size()) return std::string(path.data(), size_t(n));
        path.resize(path.size() * 2);
    }
}
