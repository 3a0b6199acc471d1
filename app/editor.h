// The editor's main routine and its frame.
#pragma once

struct EditorState;

void init_editor_state(EditorState& state);
void run_editor_frame(EditorState& state);
// Returns 1 when the user quits with Escape or a stop signal came; unsaved changes are kept
// in a recovery file first.
int run_editor();
