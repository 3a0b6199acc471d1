/*
 * Identifies files by device and inode from stat or fstat; file_written follows the output's links
 * first and, when nothing is there yet, keys the file by a path instead.
 */
#include "base/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "base/link_chain.h"

namespace {

FileIdentity there(const struct stat& st) {
    FileIdentity f;
    f.there = true;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    return f;
}

}  // namespace

std::optional<FileIdentity> file_read(const std::string& input) {
    struct stat st;
    if (::stat(input.c_str(), &st) != 0) return std::nullopt;
    return there(st);
}

FileIdentity file_written(const std::string& output) {
    std::string target, error;
    int descriptor = -1;
    if (!follow_links(output, target, descriptor, error)) target = output;  // a loop: by name
    struct stat st;
    if ((descriptor >= 0 ? ::fstat(descriptor, &st) : ::stat(target.c_str(), &st)) == 0)
        return there(st);
    FileIdentity f;
    // A descriptor that fstat cannot read is keyed by its /dev/fd name.
    if (descriptor >= 0) return f.path = "/dev/fd/" + std::to_string(descriptor), f;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path where = fs::weakly_canonical(fs::absolute(target, ec), ec);
    // weakly_canonical resolves the part of the path that exists and keeps the rest; on error the
    // followed name is used as it is.
    f.path = ec ? target : where.string();
    return f;
}
