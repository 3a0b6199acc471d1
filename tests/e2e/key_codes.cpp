// Kept apart from x_session.cpp: the library's header and Xlib's do not mix.
#include <allegro.h>

#include <map>

#include "x_session.h"

namespace e2e {

// Maps an xdotool key name to the library's key code. A single lowercase letter or digit is offset
// from KEY_A or KEY_0, and other names come from the table. A name found nowhere gives 0, which
// key_change takes as having no code, and it then paces by time alone.
int allegro_key(const std::string& name) {
    static const std::map<std::string, int> named = {
        {"Return", KEY_ENTER},     {"Escape", KEY_ESC},           {"Tab", KEY_TAB},
        {"BackSpace", KEY_BACKSPACE}, {"Delete", KEY_DEL},        {"space", KEY_SPACE},
        {"Left", KEY_LEFT},        {"Right", KEY_RIGHT},          {"Up", KEY_UP},
        {"Down", KEY_DOWN},        {"Shift_L", KEY_LSHIFT},       {"Shift_R", KEY_RSHIFT},
        {"Control_L", KEY_LCONTROL}, {"Control_R", KEY_RCONTROL}, {"minus", KEY_MINUS},
        {"equal", KEY_EQUALS},     {"bracketleft", KEY_OPENBRACE}, {"bracketright", KEY_CLOSEBRACE},
        {"period", KEY_STOP},      {"F1", KEY_F1},
    };
    // An uppercase letter is not matched here or in the table, so it gives 0.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return KEY_A + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return KEY_0 + (name[0] - '0');
    const auto it = named.find(name);
    return it == named.end() ? 0 : it->second;
}

}  // namespace e2e
