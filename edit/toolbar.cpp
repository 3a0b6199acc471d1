#include "edit/toolbar.h"

#include "edit/editor_state.h"
#include "edit/file_commands.h"
#include "edit/properties_command.h"
#include "map/scroll.h"
#include "map/tile_map.h"
#include "map/tile_sheet.h"
#include "platform/display.h"
#include "render/minimap.h"
#include "ui/minimaps.h"
#include "ui/tile_picker.h"

namespace {

constexpr int kPreviewGap = 6;  // between the Tile button and the current tile

void toggle_draw_layers(EditorState& s) {
    s.draw_all_layers = !s.draw_all_layers;
    s.toolbar.btnDrawLayers.init(s.toolbar.btnDrawLayers.x, s.toolbar.btnDrawLayers.y,
                                 s.toolbar.btnDrawLayers.w, s.toolbar.btnDrawLayers.h,
                                 s.draw_all_layers ? "All" : "Current");
}

void next_layer(EditorState& s) {
    s.current_layer += 1;
    if (s.current_layer > tile_map.layers - 1) s.current_layer = 0;
}

void draw_side_minimap(const EditorState& s) {
    draw_minimap(side_minimap, buffer, tile_map, tile_sheet(), s.draw_all_layers, s.current_layer);
    draw_viewport(side_minimap, buffer, tile_map, float(s.sx), float(s.sy));
}

}  // namespace

void layout_toolbar(Toolbar& b) {
    b.btnSelectTile.init(247, 78, 37, 17, "Tile");
    b.btnMapProperties.init(247, 98, 53, 17, "M Prop");
    b.btnLayer.init(247, 118, 48, 17, "Layer");
    b.btnDrawLayers.init(247, 140, 70, 17, "All");
    b.btnLoad.init(247, 160, 50, 19, "Load");
    b.btnSave.init(247, 183, 50, 19, "Save");
    b.btnScrollUp.init(280, 210, 10, 10, "");
    b.btnScrollDown.init(280, 225, 10, 10, "");
    b.btnScrollLeft.init(267, 217, 10, 10, "");
    b.btnScrollRight.init(293, 217, 10, 10, "");
    b.btnEyeDropTool.init(50, 195, 68, 17, "Eye Drop");
    b.btnCopyTool.init(2, 195, 40, 17, "Copy");
    b.btnPasteTool.init(2, 220, 40, 17, "Paste");
    b.btnFillTool.init(50, 220, 40, 17, "FILL");
    b.btnSolidTool.init(100, 220, 10, 17, "S");
    b.btnDoor.init(120, 195, 50, 17, "Door");
}

void handle_toolbar(EditorState& s) {
    Toolbar& b = s.toolbar;
    const int ts = tile_map.tile_size;
    if (b.btnSelectTile.clicked()) s.current_tile = pick_tile();
    if (b.btnMapProperties.clicked()) resize_through_dialog(s);
    if (b.btnDrawLayers.clicked()) toggle_draw_layers(s);
    if (b.btnScrollUp.clicked()) scroll_step(&s.sx, &s.sy, kScrollUp, ts);
    if (b.btnScrollDown.clicked()) scroll_step(&s.sx, &s.sy, kScrollDown, ts);
    if (b.btnScrollLeft.clicked()) scroll_step(&s.sx, &s.sy, kScrollLeft, ts);
    if (b.btnScrollRight.clicked()) scroll_step(&s.sx, &s.sy, kScrollRight, ts);
    if (b.btnLayer.clicked()) next_layer(s);
    if (b.btnEyeDropTool.clicked()) select_tool(s, EyeDrop);
    if (b.btnCopyTool.clicked()) select_tool(s, Copy);
    if (b.btnPasteTool.clicked()) select_tool(s, Paste);
    if (b.btnFillTool.clicked()) select_tool(s, Fill);
    if (b.btnSolidTool.clicked()) select_tool(s, Solid);
    if (b.btnDoor.clicked()) select_tool(s, Door);
    if (b.btnLoad.clicked()) load_through_prompt(s);
    if (b.btnSave.clicked()) save_through_prompt(s);
    scroll_from_mouse(side_minimap, &s.sx, &s.sy);
}

void set_tool_colours(EditorState& s) {
    Toolbar& b = s.toolbar;
    struct {
        ToolMode tool;
        Button& button;
    } const tools[] = {{EyeDrop, b.btnEyeDropTool}, {Copy, b.btnCopyTool}, {Paste, b.btnPasteTool},
                       {Fill, b.btnFillTool},       {Solid, b.btnSolidTool}, {Door, b.btnDoor}};
    for (const auto& t : tools) t.button.colour = s.tool == t.tool ? kBackground : kPanelColour;
}

void draw_toolbar(const EditorState& s) {
    const Toolbar& b = s.toolbar;
    const int ts = tile_map.tile_size;
    rectfill(buffer, 0, 241 - 3 * ts, kScreenW, kScreenH, kPanelColour);
    rectfill(buffer, 321 - 5 * ts, 0, kScreenW, kScreenH, kPanelColour);

    b.btnSelectTile.draw();
    if (s.current_tile >= 0) {  // masked_blit clips a tile that lies partly or wholly off the sheet
        const SheetRect src = tile_source_rect(s.current_tile, ts);
        masked_blit(tile_sheet(), buffer, src.left, src.top, b.btnSelectTile.x + b.btnSelectTile.w + kPreviewGap,
                    b.btnSelectTile.y, ts, ts);
    }
    b.btnMapProperties.draw();
    b.btnLayer.draw();
    textprintf_ex(buffer, font, 300, b.btnLayer.y + 7, kInk, -1, "%d", s.current_layer);

    for (const Button* button : {&b.btnDrawLayers, &b.btnScrollUp, &b.btnScrollDown, &b.btnScrollLeft,
                                 &b.btnScrollRight, &b.btnLoad, &b.btnSave, &b.btnEyeDropTool, &b.btnCopyTool,
                                 &b.btnPasteTool, &b.btnFillTool, &b.btnSolidTool, &b.btnDoor})
        button->draw();
    draw_side_minimap(s);
}
