/*
 * Runs the editor: run_editor opens any MAP, loads the datafile, shows the welcome screen, then
 * calls run_editor_frame until editor_ends says stop, and afterwards keeps unsaved changes in a
 * recovery file and frees the caches and the datafile. Each frame first takes its input between
 * begin_key_frame and end_key_frame, then draws the map, markers, objects and overlays into buffer
 * and presents it, so the picture shows the frame's own changes.
 */
#include "app/editor.h"

#include <optional>
#include <string>
#include <utility>

#include "app/key_commands.h"
#include "app/startup.h"
#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/grid_tools.h"
#include "edit/map_edit.h"
#include "edit/object_tool.h"
#include "edit/quit_question.h"
#include "edit/recovery.h"
#include "edit/recovery_notice.h"
#include "edit/rule_refresh.h"
#include "edit/terrain_tool.h"
#include "edit/tool_status.h"
#include "edit/toolbar.h"
#include "edit/tools.h"
#include "edit/view_guides.h"
#include "edit/view_navigation.h"
#include "platform/display.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "render/flipped_tile.h"
#include "render/map_view.h"
#include "render/terrain_target.h"
#include "render/object_view.h"
#include "render/zoomed_tiles.h"
#include "ui/minimaps.h"
#include "ui/mouse_clicks.h"
#include "ui/welcome.h"

const int kQuitKey = KEY_ESC;
const char* const kQuitHelp = "quit; unsaved changes are kept in a recovery file first";

namespace {

// Tested before every frame. Classic ends on Escape held, tiled on a quit Ctrl+Q confirmed;
// both on a stop request, but tiled asks about a close with unsaved changes first.
bool editor_ends(EditorState& s, const Document& d) {
    // Classic quits on Escape held, with no question, whether or not there are unsaved changes.
    if (s.keys == KeyProfile::classic) return platform::key_held(kQuitKey) || stop_requested();
    // A close request from the window goes through ask_to_quit, which may set quitting.
    if (take_window_close()) ask_to_quit(s, d);
    return s.quitting || stop_requested();
}

}  // namespace

void init_editor_state(EditorState& state, const TileMap& map) {
    state = EditorState();
    fit_view_to_toolbar(state, map);
    forget_key_presses();
    // The wheel's current position becomes the starting point, so a turn made before now is not
    // read as one.
    state.wheel_z = platform::mouse_z();
}

void run_editor_frame(EditorState& s, Document& d) {
    begin_key_frame();
    poll_mouse_clicks();
    if (s.show_toolbar) handle_toolbar(s, d);
    handle_view_navigation(s, d.map);
    handle_view_mouse(s, d);
    run_key_commands(s, d);
    end_key_frame();
    set_tool_colours(s);
    // Zoom is brought into range after the commands and before the drawing below, which uses it.
    keep_zoom_in_range(s, d.map);

    const TileMap& map = d.map;
    const int z = s.zoom;
    clear_to_color(buffer, kBackground);
    const GridLook look{&d.rules, editor_palette(), s.show_values};
    const std::optional<size_t> grid = current_grid_place(s, map);
    // Draws all layers, or else the current rule grid with its look, or else only the current
    // layer.
    if (s.draw_all_layers)
        draw_layers(buffer, map, tile_sheet(), s.sx, s.sy, z, look);
    else if (grid)
        draw_rule_layer(buffer, map, *grid, tile_sheet(), s.sx, s.sy, z, look);
    else
        draw_layer(buffer, map, tile_sheet(), s.sx, s.sy, s.current_layer, z);
    draw_solid_markers(buffer, map, s.sx, s.sy, z);
    if (s.keys == KeyProfile::tiled) draw_door_markers(buffer, map, s.sx, s.sy, z);
    if (s.show_grid) draw_grid(buffer, map, z);
    // Brought up to date with the document's object changes before the objects are drawn from it.
    s.object_index.refresh(map, d.object_changes);
    const bool objects = s.tool == ToolMode::Object;
    // The selection is highlighted only with the object tool; 0 passes none.
    draw_objects(buffer, map, s.object_index, s.sx, s.sy, s.view_w, s.view_h, objects ? s.object_tool.selected : 0, z);
    if (objects) draw_object_tool(buffer, s);
    // The pointer in map pixels is the scroll plus its screen position times the zoom, e.g. sx 64,
    // mouse_x 10 and z 2 give 84, which is then snapped to the nearest grid point.
    if (s.tool == ToolMode::Terrain)
        draw_terrain_target(buffer, map.tile_size, s.sx, s.sy,
                            nearest_grid_point(s.sx + platform::mouse_x() * z, map.tile_size),
                            nearest_grid_point(s.sy + platform::mouse_y() * z, map.tile_size), z);
    draw_view_guides(buffer, s, map);
    if (s.show_toolbar) draw_toolbar(buffer, s, map);
    draw_quit_question(buffer, s);

    // std::exchange empties the note as it is shown, so each note appears once.
    if (!d.rules_note.empty()) note_file_result(s.title, std::exchange(d.rules_note, std::string()));
    s.title.status = tool_status(s, map);
    show_title(s.title, d.file_name, unsaved_changes_shown(d));
    present_frame();
    end_frame_clicks();
}

int run_editor(Document& d, const EditorOptions& options) {
    EditorState state;
    init_editor_state(state, d.map);
    state.guides = options.guides;
    state.keys = options.keys;
    if (!options.map.empty()) {
        // MAP is read before startup, so a bad one ends the program with kExitUsage.
        if (!open_start_map(d, options.map)) return kExitUsage;
        fit_view_to_toolbar(state, d.map);  // the view beside the toolbar follows the map's tile size
    }
    d.terrains = startup(options);
    take_datafile_rules(d);
    announce_recovery_copies(state.title);
    show_title(state.title, d.file_name, false);
    place_minimaps();
    layout_toolbar(state.toolbar);
    show_welcome();
    forget_key_presses();  // Enter that left the welcome screen is no press
    state.wheel_z = platform::mouse_z();  // nor is a turn of the wheel there
    while (!editor_ends(state, d)) run_editor_frame(state, d);
    keep_unsaved_changes(d);
    forget_flipped_tiles();
    forget_zoomed_tiles();
    unload_datafile(datafile);
    datafile = nullptr;
    // Every way out of the loop returns 1.
    return 1;
}
