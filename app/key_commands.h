// The editor's keyboard controls: one table of rows, tested every frame in a fixed order. Each
// row names the key it answers, the modifiers it needs or forbids, whether it acts every frame
// the key is held or once per press, any further condition, and what it does in a few words.
#pragma once

#include <cstddef>
#include <string>

#include "edit/editor_command.h"

struct EditorState;

// Modifiers as a row sees them: Ctrl is the left Control key only (right Control is never
// Ctrl, though a row may forbid it); Shift is either Shift key.
enum Modifier : unsigned { kModCtrl = 1, kModShift = 2, kModRightControl = 4 };
constexpr unsigned kModifierStates = 8;  // every combination of the three, as bits

enum class Acts { while_held, once_per_press };

// Rows of one key exclude each other. A row answers its key in a modifier state when every
// modifier it needs is held, none it forbids is, and no other row of the same key that needs
// more (all this one needs and more) is met there too: the row that asks for most wins. So S
// is S without Ctrl beside Ctrl+S, P is P without Shift beside Shift+P, Ctrl+Z is without
// Shift beside Ctrl+Shift+Z, and C with only the right Control held still clears. Keys of
// different rows held together all run, in table order.
struct KeyCommand {
    int key;                           // Allegro KEY_* code
    unsigned needs, forbids;           // Modifier bits that must, and must not, be held
    Acts acts;                         // once per press: platform/key_presses
    bool (*also)(const EditorState&);  // a further condition; nullptr for none
    EditorCommand run;
    const char* help;                  // what it does, for the help screen and --help
};

struct KeyTable {
    const KeyCommand* rows;
    std::size_t count;
    const KeyCommand* begin() const { return rows; }
    const KeyCommand* end() const { return rows + count; }
};
KeyTable key_commands();  // the rows, in table order

// The key as the help writes it, with the modifiers the row needs: "Ctrl+Shift+Z", "[", "F1".
std::string key_label(const KeyCommand& row);

// Every row that answers its key, whose key is held (or was pressed this frame) and whose
// further condition holds runs, in table order: a later row overrides an earlier one.
void run_key_commands(EditorState& state, Document& d);
