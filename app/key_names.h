// The names the help gives Allegro's key codes, one table as Quake III names its keys
// (cl_keys.c: {"TAB", K_TAB}, ...). Only keys the editor reads need a name.
#pragma once

#include <allegro.h>

struct KeyName {
    int code;          // Allegro KEY_* code
    const char* name;  // as the help and the README write it
};

constexpr KeyName kKeyNames[] = {
    {KEY_A, "A"}, {KEY_B, "B"}, {KEY_C, "C"}, {KEY_D, "D"}, {KEY_E, "E"}, {KEY_F, "F"},
    {KEY_G, "G"}, {KEY_H, "H"}, {KEY_I, "I"}, {KEY_J, "J"}, {KEY_K, "K"}, {KEY_L, "L"},
    {KEY_M, "M"}, {KEY_N, "N"}, {KEY_O, "O"}, {KEY_P, "P"}, {KEY_Q, "Q"}, {KEY_R, "R"},
    {KEY_S, "S"}, {KEY_T, "T"}, {KEY_U, "U"}, {KEY_V, "V"}, {KEY_W, "W"}, {KEY_X, "X"},
    {KEY_Y, "Y"}, {KEY_Z, "Z"},
    {KEY_0, "0"}, {KEY_1, "1"}, {KEY_2, "2"}, {KEY_3, "3"}, {KEY_4, "4"}, {KEY_5, "5"},
    {KEY_6, "6"}, {KEY_7, "7"}, {KEY_8, "8"}, {KEY_9, "9"},
    {KEY_F1, "F1"}, {KEY_F2, "F2"}, {KEY_F3, "F3"}, {KEY_F4, "F4"}, {KEY_F5, "F5"},
    {KEY_F6, "F6"}, {KEY_F7, "F7"}, {KEY_F8, "F8"}, {KEY_F9, "F9"}, {KEY_F10, "F10"},
    {KEY_F11, "F11"}, {KEY_F12, "F12"},
    {KEY_LEFT, "Left"}, {KEY_RIGHT, "Right"}, {KEY_UP, "Up"}, {KEY_DOWN, "Down"},
    {KEY_PGUP, "PgUp"}, {KEY_PGDN, "PgDn"}, {KEY_HOME, "Home"}, {KEY_END, "End"},
    {KEY_ESC, "Escape"}, {KEY_TAB, "Tab"}, {KEY_ENTER, "Enter"}, {KEY_SPACE, "Space"},
    {KEY_BACKSPACE, "Backspace"}, {KEY_DEL, "Delete"}, {KEY_INSERT, "Insert"},
    {KEY_OPENBRACE, "["}, {KEY_CLOSEBRACE, "]"}, {KEY_MINUS, "-"}, {KEY_EQUALS, "="},
    {KEY_COMMA, ","}, {KEY_STOP, "."}, {KEY_SLASH, "/"},
};

// nullptr for a key without a name here.
constexpr const char* key_name(int code) {
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return nullptr;
}
