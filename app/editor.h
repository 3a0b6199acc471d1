// The editor's main routine and its frame.
#pragma once

#include "app/editor_options.h"
#include "edit/document.h"

struct EditorState;

// In the classic profile Escape ends the editor: tested before every frame, it is no row of the
// key table, and the help lists it with what it does. The tiled profile's Ctrl+Q is a row.
extern const int kQuitKey;
extern const char* const kQuitHelp;

void init_editor_state(EditorState& state, const TileMap& map);
void run_editor_frame(EditorState& state, Document& d);
// Edits `d`, which the caller owns and may look at afterwards. Returns 1 when the user quits
// with Escape (tiled: Ctrl+Q), the window's close button or a stop signal; unsaved changes are
// kept in a recovery file first. A MAP that cannot be read ends it with kExitUsage before the screen
// opens.
int run_editor(Document& d, const EditorOptions& options = EditorOptions());
