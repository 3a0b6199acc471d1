#include "edit/file_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/one_line.h"
#include "base/path_name.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "map/map_file.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

// The map now belongs to the file named in the prompt.
void name_map(EditorState& s, Document& d, const char* verb) {
    d.file_name = entry_text;
    note_file_result(s.title, std::string(verb) + " " + entry_text);
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// No file of that name yet, where a save can make one.
bool not_there_yet(const std::string& name) {
    struct stat st;
    if (name.empty() || name.back() == '/' || ::stat(name.c_str(), &st) == 0 || errno != ENOENT) return false;
    return is_folder(folder_of(name));
}

}  // namespace

void save_through_prompt(EditorState& s, Document& d) {
    prompt_file_name(s.keys);
    end_frame_clicks();
    if (stop_requested()) return;
    std::string failure;
    if (!save_map(d.map, entry_text, &failure)) return note_file_result(s.title, failure);
    note_saved(d);
    name_map(s, d, "saved");
}

void load_through_prompt(EditorState& s, Document& d) {
    prompt_file_name(s.keys);
    end_frame_clicks();
    if (stop_requested()) return;
    TileMap loaded;
    std::string failure;
    if (load_map(entry_text, loaded, &failure)) {
        replace_map(d, std::move(loaded));
        name_map(s, d, "loaded");
    } else {
        note_file_result(s.title, failure);
    }
    keep_layer_in_range(s, d.map);
}

bool open_start_map(Document& d, const std::string& name) {
    if (name.size() >= sizeof entry_text) {
        std::fprintf(stderr, "tilemap: cannot load %s: the name is longer than the %d characters "
                     "the file prompt holds\n", quoted_name(name).c_str(), int(sizeof entry_text) - 1);
        return false;
    }
    std::snprintf(entry_text, sizeof entry_text, "%s", name.c_str());
    d.file_name = name;
    if (not_there_yet(name)) {
        std::fprintf(stderr, "tilemap: %s does not exist yet: Ctrl+S will make it\n",
                     quoted_name(name).c_str());
        return true;
    }
    TileMap loaded;
    if (!load_map(name.c_str(), loaded)) return false;
    start_with_map(d, std::move(loaded));
    return true;
}
