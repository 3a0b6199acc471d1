// Tiled's own programs, and tilemap-tool, run as judges: only their exit status counts.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/tool_run.h"

inline int run_quietly(const std::string& cmd) {
    const int ws = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

inline int tool(const std::string& args) { return run_quietly(q(TILEMAP_TOOL_PATH) + " " + args); }

// tmxrasterizer or tiled, without a display.
inline int tiled(const std::string& program, const std::string& args) {
    return run_quietly("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp " + program + " " + args);
}
