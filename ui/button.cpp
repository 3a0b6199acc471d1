/*
 * Button methods keep the rectangle and label given at init, paint them into a target bitmap, and
 * test the shared mouse state. The tests use the same inclusive edges that draw outlines, so the
 * area that takes a click matches the box on screen.
 */
#include "ui/button.h"

#include <cstring>

#include "ui/mouse_clicks.h"
#include "ui/text_box.h"

void Button::init(int32_t x_, int32_t y_, int32_t w_, int32_t h_, const char* text) {
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    set_label(text);
}

void Button::set_label(const char* text) {
    // strncpy does not terminate a label it cuts, so the next line ends it by hand. "Add objects"
    // (11 characters) just fits.
    std::strncpy(label, text, sizeof label - 1);
    label[sizeof label - 1] = '\0';
}

void Button::draw(BITMAP* target) const {
    rectfill(target, x, y, x + w, y + h, colour);
    rect(target, x, y, x + w, y + h, kInk);
    textprintf_centre_ex(target, font, x + w / 2, y + h / 2, kInk, -1, "%s", label);
}

void Button::draw_fitted(BITMAP* target) const {
    rectfill(target, x, y, x + w, y + h, colour);
    rect(target, x, y, x + w, y + h, kInk);
    textprintf_centre_ex(target, font, x + w / 2, centred_text_top(y + 1, y + h - 1), kInk, -1, "%s", label);
}

bool Button::clicked() const { return mouse_clicked_in(y, y + h, x, x + w); }

int Button::held() const { return mouse_held_in(y, y + h, x, x + w); }
