// The object tool's keys: Delete removes the selected object, Enter opens its dialog, and
// Shift+O opens the same dialog for the map's own properties. Each edit is one step.
#pragma once

#include "edit/document.h"

struct EditorState;

void delete_selected_object(EditorState& state, Document& d);
void edit_selected_object(EditorState& state, Document& d);
void edit_map_properties(EditorState& state, Document& d);
