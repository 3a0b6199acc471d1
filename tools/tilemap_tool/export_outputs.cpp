#include "tools/tilemap_tool/export_outputs.h"

#include "base/atomic_file.h"

bool write_outputs(const std::vector<OutputFile>& files, ExportFailure& failure) {
    for (const OutputFile& f : files) {
        std::string detail, error;
        if (write_file_atomically(f.path, [&](int fd) { return f.write(fd, detail); }, error))
            continue;
        failure = {f.path, detail.empty() ? error : detail};
        return false;
    }
    return true;
}
