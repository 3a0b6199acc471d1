// The object tool's keys: Delete removes the selected object, Enter opens its dialog, and
// Shift+O opens the same dialog for the map's own properties. Each edit is one step.
#pragma once

struct EditorState;

void delete_selected_object(EditorState& state);
void edit_selected_object(EditorState& state);
void edit_map_properties(EditorState& state);
