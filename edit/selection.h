// The tiled profile's rectangle select and clipboard, as Tiled has them: R's drag selects a
// block of cells (the copy tool's corners), Ctrl+C takes its cells as they are then, and
// Ctrl+V makes them the brush, which the stamp lays where a click or a drag puts it. B paints
// with that brush: the stamp while it is the copied block, else Draw with the current tile.
#pragma once

#include <cstdint>

#include "edit/document.h"

struct EditorState;

// One frame of the copy tool's mouse: a left press in the view (`pressed_in_view`) begins a
// drag, which sets the corners from that cell to the pointer's, kept inside the map, until the
// button goes up.
void select_frame(EditorState& state, const TileMap& map, bool pressed_in_view, int32_t cx, int32_t cy);
// Ends a drag under way with the selection as it was before it.
void cancel_selection_drag(EditorState& state);

void copy_selection(EditorState& state, const Document& d);
void paste_as_stamp(EditorState& state);
void choose_brush(EditorState& state);
