// Keys that act once per press, not every frame they are held: a latch a key.
#pragma once

// True on the first frame the key is seen down. Ask once a frame per key.
bool key_pressed_once(int scancode);
