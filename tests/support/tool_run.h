// tilemap-tool run through the shell, as a user would, with what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_dir.h"

struct ToolRun {
    int status;
    std::string err;  // stderr
    std::string out;  // stdout, unless `args` sends it elsewhere
};

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `before` runs first in the same shell (a ulimit); `out_to` replaces the capture of
// standard output (">>'log'", "| cat >'file'"), leaving `out` empty.
inline ToolRun run_tool(const std::string& args, const std::string& before = "",
                        const std::string& out_to = "") {
    ScratchDir capture;
    const std::string cmd = "(" + before + (before.empty() ? "" : "; ") + "exec '" +
                            TILEMAP_TOOL_PATH + "' " + args + ") 2>'" + (capture / "err") +
                            "' " + (out_to.empty() ? ">'" + (capture / "out") + "'" : out_to);
    const int ws = std::system(cmd.c_str());
    return {WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, file_text(capture / "err"),
            file_text(capture / "out")};
}

inline std::string q(const std::string& s) { return "'" + s + "'"; }

inline bool one_line(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}
