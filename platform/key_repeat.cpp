/*
 * Records the clock time of each fresh press and reports the key due on that press, and again once
 * the delay since that press has passed.
 */
#include "platform/key_repeat.h"

#include "platform/key_presses.h"
#include "platform/platform.h"

bool KeyRepeat::due(int scancode) {
    if (scancode <= 0 || scancode >= KEY_MAX) return false;
    const double now = platform::seconds();
    if (key_pressed(scancode)) {
        pressed_at_[size_t(scancode)] = now;
        return true;
    }
    return now - pressed_at_[size_t(scancode)] >= kKeyRepeatDelay;
}
