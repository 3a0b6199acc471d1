// Save and Load: the file name prompt, then the map file.
#pragma once

struct EditorState;

// Both drop the click still pending from before the prompt, so it cannot act again wherever
// the mouse was moved while typing. A stop request during the prompt skips the file.
void save_through_prompt(EditorState& state);
void load_through_prompt(EditorState& state);
