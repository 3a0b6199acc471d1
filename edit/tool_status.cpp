#include "edit/tool_status.h"

#include <iterator>

#include "edit/editor_state.h"

namespace {

constexpr const char* kToolNames[] = {"Draw", "Eye Drop", "Copy", "Paste", "Fill", "Solid", "Door", "Bucket", "Stamp"};
constexpr ToolMode kFirstKeyTool = Bucket;  // from here on the tools have no button to show them

void add(std::string& text, const std::string& part) {
    if (!text.empty()) text += ", ";
    text += part;
}

}  // namespace

std::string tool_status(const EditorState& s) {
    std::string text;
    const bool named = s.tool >= kFirstKeyTool;
    if (named && s.tool >= 0 && size_t(s.tool) < std::size(kToolNames)) add(text, kToolNames[s.tool]);
    if (s.brush_size != 1) add(text, "brush " + std::to_string(s.brush_size) + "x" + std::to_string(s.brush_size));
    return text;
}
