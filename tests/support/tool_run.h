// tilemap-tool run through the shell as a user would, its status and output captured.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_dir.h"

// status is the shell's exit status, or -1 when it did not exit normally, for example when a
// signal killed it.
struct ToolRun {
    int status;
    std::string err;  // stderr
    std::string out;  // stdout
};

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline ToolRun run_tool(const std::string& args) {
    ScratchDir capture;
    // The tool path is quoted here but `args` goes in as written, so callers must quote their own
    // paths. Both outputs are read before `capture` goes out of scope.
    const std::string cmd = std::string("'") + TILEMAP_TOOL_PATH + "' " + args + " >'" +
                            (capture / "out") + "' 2>'" + (capture / "err") + "'";
    const int ws = std::system(cmd.c_str());
    return {WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, file_text(capture / "err"),
            file_text(capture / "out")};
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }
