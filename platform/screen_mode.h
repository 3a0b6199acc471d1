// How the screen is shown: full screen at 320x240 as always, or a desktop window that shows the
// same 320x240 frame scaled by whole pixels; and how fast frames may follow each other.
#pragma once

constexpr int kMaxScale = 8;
constexpr int kWindowFps = 60;  // the pace of a window unless told otherwise

struct ScreenMode {
    bool window = false;
    int scale = 0;  // 1..kMaxScale; 0: the largest whose window fits the desktop
    int fps = 0;    // at most this many frames a second; 0: unpaced
};

// The largest scale whose window fits a desktop of w x h, at least 1.
int fitting_scale(int desktop_w, int desktop_h);
