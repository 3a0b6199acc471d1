// Save and Load: the file name prompt, then the map file; and the map named at start.
#pragma once

#include <string>

#include "edit/document.h"

struct EditorState;

// Both drop the click still pending from before the prompt, so it cannot act again wherever
// the mouse was moved while typing. A stop request during the prompt skips the file, as does
// Escape in the tiled profile, whose prompt starts with the document's file name. The result
// goes to the window's title.
void save_through_prompt(EditorState& state, Document& d);
void load_through_prompt(EditorState& state, Document& d);
// The tiled profile's Ctrl+S: the document's file written at once, or the prompt when the map
// has no file yet.
void save_to_its_file(EditorState& state, Document& d);

// The map named on the command line, read as Load reads it; the file prompt's text starts as
// `name`. A file not there yet, in a folder that is, leaves the default map, with a line on
// stderr saying that Ctrl+S will make it. False, after the load's one-line reason, for any
// other file that cannot be read.
bool open_start_map(Document& d, const std::string& name);
