// The two kinds of mouse input every screen uses: a held test and a click event raised when
// the left button goes up.
#pragma once

struct MouseClickState {
    bool prev_down = false;  // left level as last adopted
    bool changed = false;    // the last poll saw a level other than prev_down
    bool clicked = false;    // the click event; cleared at the end of every frame
    bool down = false;       // left level seen by the last poll
};

extern MouseClickState mouse_clicks;

void poll_mouse_clicks();
void reset_mouse_clicks();
void end_frame_clicks();  // clears the click event once the frame has been presented
// 0 outside (edges inside), else 1 for the left button, 2 for the right with left up, else 0.
int mouse_held_in(int top, int bottom, int left, int right);
bool mouse_clicked_in(int top, int bottom, int left, int right);
