// Lines of text in boxes, as the dialogs of the tiled profile draw them: centred in the box's
// height and inset from its edges, so no glyph touches an outline, and a field outlined whether
// or not it holds text, so an empty value still shows as an empty box.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <string>

constexpr int kGlyphW = 8, kGlyphH = 8;  // the built-in font
constexpr int kFieldInset = 3;           // the outline and two pixels before a field's text

// The top row of a line of the font centred in rows y0..y1.
constexpr int centred_text_top(int y0, int y1) { return y0 + (y1 - y0 + 1 - kGlyphH) / 2; }
// The characters a field from x0 to x1 shows.
constexpr int field_chars(int x0, int x1) { return (x1 - x0 + 1 - 2 * kFieldInset) / kGlyphW; }

// The field x0..x1, y0..y1 (inclusive) filled with `fill` and outlined in ink, with as much of
// `text` (one line) as fits from its start.
void draw_field(BITMAP* target, int x0, int y0, int x1, int y1, const std::string& text, int fill);

// A prompt's box at (x, y), w x h as the outline goes (x..x + w): `caption` centred at its top,
// and below it a field with `text` and a cursor before its character `cursor`; a text longer
// than the field shows the part around the cursor.
void draw_prompt_box(BITMAP* target, int x, int y, int w, int h, const char* caption, const std::string& text,
                     size_t cursor);
