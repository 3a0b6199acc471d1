// A push button: a filled, outlined rectangle with a centred label.
#pragma once

#include <cstdint>

#include "platform/display.h"

struct Button {
    int32_t x = 0, y = 0, w = 0, h = 0;  // covers x..x+w, y..y+h inclusive
    int32_t colour = kPanelColour;
    char label[12] = {};  // at most 11 characters; longer labels are cut

    void init(int32_t x, int32_t y, int32_t w, int32_t h, const char* label);
    void set_label(const char* label);
    void draw(BITMAP* target) const;
    // As draw, with the label centred in the height too, wholly inside the outline.
    void draw_fitted(BITMAP* target) const;
    bool clicked() const;
    int held() const;
};
