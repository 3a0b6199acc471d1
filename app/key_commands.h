// The editor's keyboard controls: one table of rows, tested every frame in a fixed order. Each
// row names the key it answers, the modifiers it needs or forbids, whether it acts every frame
// the key is held or once per press, any further condition, what it does in a few words, and
// the key profiles it belongs to.
#pragma once

#include <cstddef>
#include <string>

#include "edit/editor_command.h"
#include "ui/key_profile.h"

struct EditorState;

// Modifiers as a row sees them: Ctrl is the left Control key only (right Control is never
// Ctrl, though a row may forbid it); Shift is either Shift key.
enum Modifier : unsigned { kModCtrl = 1, kModShift = 2, kModRightControl = 4 };
constexpr unsigned kModifierStates = 8;  // every combination of the three, as bits

enum class Acts { while_held, once_per_press };

// The profiles a row belongs to, as bits: both, classic's only, or tiled's only.
enum Profiles : unsigned { kClassicKeys = 1, kTiledKeys = 2, kBothProfiles = kClassicKeys | kTiledKeys };
constexpr unsigned profile_bit(KeyProfile p) { return p == KeyProfile::tiled ? kTiledKeys : kClassicKeys; }

// Rows of one key exclude each other within a profile. A row answers its key in a modifier
// state when every modifier it needs is held, none it forbids is, and no other row of the same
// key and profile that needs more (all this one needs and more) is met there too: the row that
// asks for most wins. So S is S without Ctrl beside Ctrl+S, P is P without Shift beside
// Shift+P, Ctrl+Z is without Shift beside Ctrl+Shift+Z, and C with only the right Control held
// still clears. Keys of different rows held together all run, in table order.
struct KeyCommand {
    int key;                           // Allegro KEY_* code
    unsigned needs, forbids;           // Modifier bits that must, and must not, be held
    Acts acts;                         // once per press: platform/key_presses
    bool (*also)(const EditorState&);  // a further condition; nullptr for none
    EditorCommand run;
    const char* help;                  // what it does, for the help screen and --help
    unsigned profiles = kBothProfiles;
};

// One profile's rows, in table order.
struct KeyTable {
    const KeyCommand* const* rows;
    std::size_t count;
    struct Iterator {
        const KeyCommand* const* at;
        const KeyCommand& operator*() const { return **at; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {rows}; }
    Iterator end() const { return {rows + count}; }
};
KeyTable key_commands(KeyProfile keys = KeyProfile::classic);

// The key as the help writes it, with the modifiers the row needs: "Ctrl+Shift+Z", "[", "F1".
std::string key_label(const KeyCommand& row);

// Every row of the state's profile that answers its key, whose key is held (or was pressed
// this frame) and whose further condition holds runs, in table order: a later row overrides
// an earlier one.
void run_key_commands(EditorState& state, Document& d);
