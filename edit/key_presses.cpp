/*
 * Derives each frame's presses: a key counts only when held now and not remembered as held at the
 * last frame's end.
 */
#include "edit/key_presses.h"

#include "platform/platform.h"

void note_key_presses(KeyPresses& keys) {
    for (int k = 1; k < KEY_MAX; ++k) keys.pressed[size_t(k)] = platform::key_held(k) && !keys.held_at_end[size_t(k)];
}

void remember_held_keys(KeyPresses& keys) {
    for (int k = 1; k < KEY_MAX; ++k) keys.held_at_end[size_t(k)] = platform::key_held(k);
}
