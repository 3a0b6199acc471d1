/*
 * Drops pending corners, ends a selection drag, and stops an object rectangle that has not started
 * moving.
 */
#include "edit/cancel_action.h"

#include "edit/editor_state.h"
#include "edit/selection.h"

void cancel_pending_action(EditorState& s) {
    s.fill_region.pending = 0;
    s.clipboard.corner_toggle = 0;
    cancel_selection_drag(s);
    ObjectTool& t = s.object_tool;
    if (t.pressed && !t.moving) t.pressed = t.drawing = false;
}
