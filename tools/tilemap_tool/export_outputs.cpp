/*
 * Adds every output to one AtomicFileSet and commits them together, stopping at the first writer
 * that fails. The failure prefers the writer's own detail over the set's generic error.
 */
#include "tools/tilemap_tool/export_outputs.h"

#include "base/atomic_file_set.h"

bool write_outputs(const std::vector<OutputFile>& files, ExportFailure& failure) {
    AtomicFileSet unit;
    for (const OutputFile& f : files) {
        std::string detail, error;
        if (unit.add(f.path, [&](int fd) { return f.write(fd, detail); }, error)) continue;
        failure = {f.path, detail.empty() ? error : detail};
        return false;  // the unit, dropped, removes what it wrote
    }
    std::string error;
    // A failed commit is charged to the file that unit.failed() names.
    if (!unit.commit(error)) return failure = {unit.failed(), error}, false;
    return true;
}
