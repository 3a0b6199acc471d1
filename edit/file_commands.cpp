#include "edit/file_commands.h"

#include "edit/editor_state.h"
#include "map/map_file.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

void save_through_prompt() {
    prompt_file_name();
    end_frame_clicks();
    save_map(entry_text);
}

void load_through_prompt(EditorState& s) {
    prompt_file_name();
    end_frame_clicks();
    load_map(entry_text);
    keep_layer_in_range(s);
}
