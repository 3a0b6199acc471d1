// The tiled profile's quit. Ctrl+Q or the window's close button ends the editor at once when
// the map has no unsaved changes; with some, the first asks, in the title and in a box over
// the view, and a second while the question stands (kResultSeconds) quits. The recovery copy
// is kept as on every other way out.
#pragma once

#include <allegro.h>

#include "edit/document.h"

struct EditorState;

void ask_to_quit(EditorState& state, const Document& d);
void draw_quit_question(BITMAP* target, const EditorState& state);  // while it stands
