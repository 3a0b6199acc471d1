// The tiled profile's Escape in the editor: the tool's action under way ends with nothing
// done, and with none under way Escape does nothing.
#pragma once

struct EditorState;

// A pending first corner of Fill or Copy is dropped, a selection being dragged goes back to
// the one before, an object rectangle being drawn is not placed. The drag or rectangle stays
// ended until the button goes up.
void cancel_pending_action(EditorState& state);
