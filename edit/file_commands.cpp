#include "edit/file_commands.h"

#include <utility>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

void save_through_prompt(EditorState& s) {
    prompt_file_name();
    end_frame_clicks();
    if (stop_requested()) return;
    if (save_map(entry_text)) note_saved(s.history);
}

void load_through_prompt(EditorState& s) {
    prompt_file_name();
    end_frame_clicks();
    if (stop_requested()) return;
    TileMap loaded;
    if (load_map(entry_text, loaded)) replace_map(s.history, std::move(loaded));
    keep_layer_in_range(s);
}
