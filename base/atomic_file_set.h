// Files that belong together, replaced together: each new content goes to a temporary file
// beside its target and is flushed to disk and checked; only when every one is complete are
// they renamed into place, in the order they were added. A failure before that, or a set
// dropped without commit(), removes the temporary files and leaves every old file as it was.
//
// A set of several files is one unit even when the process is killed between its renames: the
// list of its temporary files and targets, a journal (".tilemap-unit-PID-N" in the first
// file's folder), is renamed into place first, and that rename commits the unit. The first
// write of a process into a folder finishes the units whose journals, there, processes gone
// left (a journal still locked by its process is left alone) and removes the journals; one that
// is damaged, or names anything but temporary files of its own process, is removed unfollowed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file.h"

class AtomicFileSet {
public:
    AtomicFileSet();
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // Writes the new content of `path` (as write_file_atomically takes it) to its temporary
    // file; nothing is replaced yet. False with a reason in `error`.
    bool add(const std::string& path, const WriteBody& write, std::string& error,
             const CheckTemp& check = nullptr);
    // Puts every added file in place, the last added last: a map goes last, so that it never
    // names images older than itself. In a set of several files, outputs that are inherited
    // descriptors are written before the files are renamed.
    bool commit(std::string& error);
    // The file, as it was added, that a failed commit() stopped at.
    const std::string& failed() const { return failed_; }

    struct Pending;

private:
    std::vector<std::unique_ptr<Pending>> pending_;
    std::string failed_;
};

// True when `path` may be replaced by rename and take files beside it: a regular file, or a
// name not there yet, links followed. A descriptor, a device, a pipe or a folder sets `error`.
bool takes_files_beside(const std::string& path, std::string& error);
