// What the editing tools keep between frames: the tool chosen, the corners of Copy and Fill,
// and what the object tool is doing.
#pragma once

#include <cstdint>

#include "edit/map_edit.h"

enum ToolMode : int32_t {
    Draw = 0, EyeDrop = 1, Copy = 2, Paste = 3, Fill = 4, Solid = 5, Door = 6,
    Bucket = 7,  // chosen by key only, as the tools after it
    Stamp = 8,
    Terrain = 9,
    Object = 10,
};

// The corners of a rectangle, set by two clicks in turn. Copy and Fill each keep their own
// flag of which corner comes next.
struct CornerClicks {
    int32_t x1 = 0, y1 = 0;
    int32_t x2 = 0, y2 = 0;

    // Sets the corner `second_next` names and flips it; true when that was the second.
    bool click(int32_t& second_next, int32_t cx, int32_t cy) {
        const bool second = second_next == 1;
        (second ? x2 : x1) = cx;
        (second ? y2 : y1) = cy;
        second_next = second ? 0 : 1;
        return second;
    }
    CellRect rect() const { return {x1, y1, x2, y2}; }
};

struct Clipboard : CornerClicks {
    int32_t corner_toggle = 0;  // 0: the next Copy click sets the first corner
};

struct FillRegion : CornerClicks {
    int32_t pending = 0;  // 1 once the first corner is set
};

// The object tool: the selected object, and what the left button began in the view.
struct ObjectTool {
    int32_t selected = 0;         // its id; 0 for none
    bool was_down = false;        // the left button, last frame
    bool pressed = false;         // it went down in the view and is still down
    bool moving = false;          // ...on an object, which follows the pointer
    bool drawing = false;         // ...elsewhere, and went further than a click: a rectangle
    int32_t press_x = 0, press_y = 0;  // map pixels where it went down
    double grab_x = 0, grab_y = 0;     // the moved object's top-left then
};
