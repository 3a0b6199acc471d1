/*
 * Collects the files a command reads and will write, then compares outputs by file identity rather
 * than by path, against the reads and against earlier outputs. reads() for a path that file_read
 * cannot identify records nothing. refuse_clashes reports only the first clash.
 */
#include "tools/tilemap_tool/command_files.h"

#include "base/one_line.h"
#include "tools/tilemap_tool/command.h"

void CommandFiles::reads(const std::string& path, const std::string& what) {
    if (const std::optional<FileIdentity> f = file_read(path)) read_.emplace(*f, what);
}

void CommandFiles::writes(const std::string& path, const std::string& what) {
    written_.push_back({path, what});
}

int CommandFiles::refuse_clashes() const {
    std::map<FileIdentity, std::string> written;
    for (const Output& out : written_) {
        const FileIdentity f = file_written(out.path);
        const auto read = read_.find(f);
        if (read != read_.end())
            return report(out.path, "is the same file as " + read->second + "; give another output");
        // The `written` map holds only the outputs before this one, so the message always names
        // the earlier of two clashing outputs.
        const auto [earlier, first] = written.emplace(f, out.what);
        if (!first)
            return report(out.path, "is the same file as " + earlier->second +
                                        ", which this command also writes; give another output");
    }
    return kExitOk;
}

std::string the_input(const std::string& path) { return "the input " + quoted_name(path); }
