// What the window's title says of the tools: the name of a tool chosen by one of the newer
// keys and a brush larger than one cell. Empty when neither, so the title stays as it was.
#pragma once

#include <string>

struct EditorState;

std::string tool_status(const EditorState& state);
