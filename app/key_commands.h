// The editor's keyboard controls, tested every frame in a fixed order.
#pragma once

#include "edit/document.h"

struct EditorState;

void run_key_commands(EditorState& state, Document& d);
