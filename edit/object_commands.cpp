/*
 * Runs the object dialog for the selected object or for the map's own properties, and hands what
 * it returns to the map's write path, so each edit the dialog reports is one undoable step.
 */
#include "edit/object_commands.h"

#include <string>

#include "edit/editor_state.h"
#include "edit/map_edit.h"
#include "ui/object_dialog.h"

void delete_selected_object(EditorState& s, Document& d) {
    delete_object(d, s.object_tool.selected);
    s.object_tool.selected = 0;
}

void edit_selected_object(EditorState& s, Document& d) {
    const MapObject* o = find_object(d.map, s.object_tool.selected);
    if (!o) return;
    const int32_t id = o->id;
    run_object_dialog("Object " + std::to_string(id), true, {o->name, o->type, o->properties},
                      [&](const ObjectFields& f) {
                          // The object is looked up again by its id because find_object's pointer
                          // is valid only until the map changes, so the one taken before the
                          // dialog is not reused; an object gone by then is left untouched.
                          const MapObject* now = find_object(d.map, id);
                          if (!now) return;
                          MapObject changed = *now;
                          changed.name = f.name;
                          changed.type = f.type;
                          changed.properties = f.properties;
                          set_object(d, changed);
                      },
                      s.keys);
}

void edit_map_properties(EditorState& s, Document& d) {
    run_object_dialog("Map properties", false, {"", "", d.map.properties},
                      [&](const ObjectFields& f) { set_map_properties(d, f.properties); }, s.keys);
}
