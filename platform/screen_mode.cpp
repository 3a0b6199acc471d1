/*
 * Divides each desktop side by the frame's side, takes the smaller result, and clamps it to
 * 1..kMaxScale.
 */
#include "platform/screen_mode.h"

#include <algorithm>

#include "base/sizes.h"

int fitting_scale(int desktop_w, int desktop_h) {
    return std::clamp(std::min(desktop_w / kScreenW, desktop_h / kScreenH), 1, kMaxScale);
}
