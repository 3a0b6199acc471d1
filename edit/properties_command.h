// P and M Prop: the map properties dialog, then the size it shows applied through the write path.
#pragma once

struct EditorState;

void resize_through_dialog(EditorState& state);
