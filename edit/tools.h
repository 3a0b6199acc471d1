// The editing tools that act on the map from the view area.
#pragma once

#include "edit/document.h"
#include "edit/tool_state.h"

struct EditorState;

void select_tool(EditorState& state, ToolMode t);
void handle_view_mouse(EditorState& state, Document& d);
