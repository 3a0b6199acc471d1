/*
 * Turns the file name prompt into a map save or load and reports the outcome in the window title.
 * Both prompted commands start from the document's file name and drop the click left pending. They
 * touch the file only when a name was typed and no stop was requested. A successful save marks the
 * document saved and gives the map its name, while a load replaces the map and then clamps the
 * current layers to it.
 */
#include "edit/file_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/one_line.h"
#include "base/path_name.h"
#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "edit/rule_refresh.h"
#include "map/map_file.h"
#include "platform/stop_signal.h"
#include "ui/mouse_clicks.h"
#include "ui/text_entry.h"

namespace {

// The map now belongs to the file `name`.
void name_map(EditorState& s, Document& d, const char* verb, const std::string& name) {
    d.file_name = name;
    note_file_result(s.title, std::string(verb) + " " + name);
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// No file of that name yet, where a save can make one.
bool not_there_yet(const std::string& name) {
    struct stat st;
    // Short-circuiting means errno is read only after stat failed, so an existing file, a name
    // ending in '/' and any error other than ENOENT all count as not makeable.
    if (name.empty() || name.back() == '/' || ::stat(name.c_str(), &st) == 0 || errno != ENOENT) return false;
    // The containing folder must already exist, because a save does not create it.
    return is_folder(folder_of(name));
}

// The prompt, then the click pending from before it dropped. False for Escape or a stop.
bool file_name_typed(const EditorState& s, std::string& name) {
    const bool typed = prompt_file_name(s.keys, name);
    end_frame_clicks();
    return typed && !stop_requested();
}

void save_named(EditorState& s, Document& d, const std::string& name) {
    std::string failure;
    flatten_rule_outputs(d.map);
    // A failed save leaves the file name and the saved mark as they were, and only the reason
    // reaches the title.
    if (!save_map(d.map, name.c_str(), &failure)) return note_file_result(s.title, failure);
    note_saved(d);
    name_map(s, d, "saved", name);
}

}  // namespace

void save_through_prompt(EditorState& s, Document& d) {
    std::string name = d.file_name;
    if (file_name_typed(s, name)) save_named(s, d, name);
}

void save_to_its_file(EditorState& s, Document& d) {
    if (d.file_name.empty()) return save_through_prompt(s, d);
    // This is a copy because save_named assigns its name argument into d.file_name, which must not
    // alias it.
    const std::string name = d.file_name;
    save_named(s, d, name);
}

void load_through_prompt(EditorState& s, Document& d) {
    std::string name = d.file_name;
    if (!file_name_typed(s, name)) return;
    TileMap loaded;
    std::string failure;
    if (load_map(name.c_str(), loaded, &failure)) {
        replace_map(d, std::move(loaded));
        name_map(s, d, "loaded", name);
    } else {
        note_file_result(s.title, failure);
    }
    // This runs after a failed load as well as a successful one.
    keep_layer_in_range(s, d.map);
}

bool open_start_map(Document& d, const std::string& name) {
    // entry_text also holds the terminator, so the name must be at least one character shorter
    // than the buffer.
    if (name.size() >= sizeof entry_text) {
        std::fprintf(stderr, "tilemap: cannot load %s: the name is longer than the %d characters "
                     "the file prompt holds\n", quoted_name(name).c_str(), int(sizeof entry_text) - 1);
        return false;
    }
    std::snprintf(entry_text, sizeof entry_text, "%s", name.c_str());
    d.file_name = name;
    // The name is kept even when no file exists yet, so the first Ctrl+S writes there without a
    // prompt.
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
