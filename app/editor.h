// The editor's main routine and its frame.
#pragma once

struct EditorState;

void init_editor_state(EditorState& state);
void run_editor_frame(EditorState& state);
int run_editor();  // returns 1 when the user quits with Escape
