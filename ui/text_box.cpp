/*
 * Draws boxed text for the tiled dialogs. draw_field fills and outlines a rectangle and writes as
 * many leading characters of the text as fit. draw_prompt_box draws a panel with a centred caption
 * and one such field, scrolled so the cursor stays inside it.
 */
#include "ui/text_box.h"

#include <algorithm>

#include "base/interface_colours.h"
#include "base/one_line.h"

void draw_field(BITMAP* target, int x0, int y0, int x1, int y1, const std::string& text, int fill) {
    rectfill(target, x0, y0, x1, y1, fill);
    rect(target, x0, y0, x1, y1, kInk);
    // A field too narrow for any character shows none instead of taking a negative count.
    const size_t fit = size_t(std::max(0, field_chars(x0, x1)));
    const std::string shown = one_line(text.size() > fit ? text.substr(0, fit) : text);
    textout_ex(target, font, shown.c_str(), x0 + kFieldInset, centred_text_top(y0, y1), kInk, -1);
}

namespace {

constexpr int kCaptionBandH = 14;  // the caption's line and a gap below it
constexpr int kFieldH = 15;        // rows of a prompt's field, its outline included
constexpr int kFieldMargin = 4;    // between the box's outline and the field's

}  // namespace

void draw_prompt_box(BITMAP* target, int x, int y, int w, int h, const char* caption, const std::string& text,
                     size_t cursor) {
    rectfill(target, x, y, x + w, y + h, kPanelColour);
    rect(target, x, y, x + w, y + h, kInk);
    textout_centre_ex(target, font, caption, x + w / 2, centred_text_top(y + 1, y + kCaptionBandH - 1), kInk, -1);
    const int x0 = x + kFieldMargin, x1 = x + w - kFieldMargin;
    // Centres the field in the space below the caption band, or puts it right under the band if
    // the box is too short.
    const int y0 = y + kCaptionBandH + std::max(0, (h - kCaptionBandH - kFieldH) / 2), y1 = y0 + kFieldH - 1;
    // One character's width is kept free for the cursor past the last character.
    const size_t fit = size_t(std::max(1, field_chars(x0, x1) - 1));  // and the cursor after them
    cursor = std::min(cursor, text.size());
    // Shows the fit characters before the cursor. With fit 10 and cursor 25, characters 15 to 24
    // show, with the cursor after them.
    const size_t first = cursor > fit ? cursor - fit : 0;
    draw_field(target, x0, y0, x1, y1, text.substr(first, fit), kBackground);
    // The cursor line goes one pixel left of the cell of character cursor - first.
    const int cx = x0 + kFieldInset + kGlyphW * int(cursor - first) - 1;
    vline(target, cx, y0 + 2, y1 - 2, kInk);
}
