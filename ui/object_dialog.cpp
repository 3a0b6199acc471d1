/*
 * Runs the object dialog as a frame loop over a private Dialog that owns its own copy of the
 * fields. Each frame polls clicks, then handles the name and class buttons, Add, Up, Down and the
 * property rows in that order, and then draws, presents and ends the frame's clicks. Each accepted
 * edit goes through apply, which sets the status line and passes the whole field set to the
 * caller's `changed` callback. A refused edit only sets the status. The key profile picks one of
 * two layouts: the classic one draws plain text, and the tiled one draws every field as a box.
 */
#include "ui/object_dialog.h"

#include <algorithm>

#include "base/one_line.h"
#include "map/object_checks.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "ui/button.h"
#include "ui/long_text_prompt.h"
#include "ui/mouse_clicks.h"
#include "ui/text_box.h"

namespace {

// Passed to platform::pause at the end of each frame of run.
constexpr long kFramePause = 1000000;
// Rows end above this y. rows() counts how many whole rows fit between top_ and it.
constexpr int kListBottom = 196;
constexpr int kCharW = 8;
constexpr int kStatusY = 204;

// The property list's rows and columns; a column's clicks land from its x to 4 pixels before the
// next column's, on the top row_h - 1 rows of a row.
struct ListLayout {
    // top_with_name and top_without_name are the y of the first row, with or without the name and
    // class lines above the list.
    int row_h, top_with_name, top_without_name;
    int name_x, type_x, value_x, remove_x, right;
};
// With a name the first row is at y 50, so (196 - 50) / 12 = 12 rows show. Without one it is at y
// 20, giving 14 rows. The tiled list gives (196 - 62) / 14 = 9 rows or (196 - 32) / 14 = 11.
constexpr ListLayout kClassicList = {12, 50, 20, 5, 95, 140, 305, 315};
// Rows a box high under a line naming the columns, the type's column as wide as "string".
constexpr ListLayout kTiledList = {14, 62, 32, 5, 102, 159, 304, 315};
constexpr int kHeaderAbove = 11;  // the column names' line, over the first row
constexpr int kTiledFieldX = 59;  // the name's and class's boxes, right of their buttons
constexpr int kButtonW = 50;

// Keeps the first width / 8 bytes and flattens them with one_line. For example, a width of 310
// keeps at most 38 characters.
std::string cut(const std::string& text, int width) {
    const size_t fit = size_t(width / kCharW);
    return one_line(text.size() > fit ? text.substr(0, fit) : text);
}

// A value of the type its property has just taken, when the old one is not.
std::string default_value(PropertyType type) {
    switch (type) {
        case PropertyType::Int:
        case PropertyType::Float: return "0";
        case PropertyType::Bool: return "false";
        default: return "";
    }
}

// Holds the dialog's copy of the fields and its scroll, status and buttons. Between frames the
// copy is the only state that edits change, and a copy of it is handed out after each change.
class Dialog {
public:
    Dialog(const std::string& title, bool with_name, ObjectFields fields,
           const std::function<void(const ObjectFields&)>& changed, KeyProfile keys)
        : title_(title), with_name_(with_name), fields_(std::move(fields)), changed_(changed), keys_(keys),
          tiled_(keys == KeyProfile::tiled), l_(tiled_ ? kTiledList : kClassicList) {
        // The list starts lower when the name and class lines are shown above it.
        top_ = with_name ? l_.top_with_name : l_.top_without_name;
        // In the tiled profile the name's and class's buttons reach over their boxes, and the
        // buttons below are tall enough for their labels.
        const int field_w = tiled_ ? l_.right - 5 : kButtonW, button_h = tiled_ ? 16 : 14;
        // The name and class buttons sit at y 14 and 32. In the tiled profile they span 310
        // pixels, and draw_named_field draws only their first 50 as a label.
        name_.init(5, 14, field_w, 14, "Name");
        class_.init(5, 32, field_w, 14, "Class");
        add_.init(5, 220, kButtonW, button_h, "Add");
        up_.init(100, 220, 40, button_h, "Up");
        down_.init(150, 220, 40, button_h, "Down");
        close_.init(265, 220, kButtonW, button_h, "Close");
    }

    // Clicks are polled before any handler and ended only after drawing. A click is therefore seen
    // by every handler in the same frame and by none in the next.
    void run() {
        bool open = true;
        while (open && !stop_requested()) {
            poll_mouse_clicks();
            if (keys_ == KeyProfile::tiled)
                platform::drop_queued_keys();  // typed with no prompt open
            if (with_name_ && name_.clicked()) edit_name(fields_.name, "Name", "name");
            if (with_name_ && class_.clicked()) edit_name(fields_.type, "Class", "class");
            if (add_.clicked()) add();
            // Up moves back one page and stops at the first property. With 12 rows, first_ 5
            // becomes 0.
            if (up_.clicked()) first_ = std::max(0, first_ - rows());
            // Down moves forward a page only if a property lies past the current page.
            if (down_.clicked() && first_ + rows() < int(fields_.properties.size())) first_ += rows();
            rows_clicked();
            if (close_.clicked()) open = false;
            draw();
            present_frame();
            end_frame_clicks();
            platform::pause(kFramePause);
        }
    }

private:
    // The number of property rows a page shows, taken from the layout and whether the name lines
    // are on.
    int rows() const { return (kListBottom - top_) / l_.row_h; }

    // In the tiled profile the click that opened it acts on no button the pointer moved to.
    bool prompt(const char* caption, std::string& text, size_t max) {
        const bool typed = long_text_prompt(caption, text, max, keys_);
        if (keys_ == KeyProfile::tiled) end_frame_clicks();
        return typed;
    }

    // Every accepted edit ends here, so the callback sees each change as soon as it is made.
    void apply(const std::string& done) {
        status_ = done;
        changed_(fields_);
    }

    void edit_name(std::string& field, const char* caption, const char* what) {
        std::string text = field, error;
        // A cancelled prompt or unchanged text does nothing: no status change and no callback.
        if (!prompt(caption, text, kMaxNameBytes) || text == field) return;
        if (!check_name(text, what, error)) {
            status_ = error;
            return;
        }
        field = text;
        apply(std::string(what) + " set");
    }

    // Adds an empty property unless the list already holds kMaxProperties, then scrolls so the new
    // last row is shown.
    void add() {
        if (fields_.properties.size() >= kMaxProperties) {
            status_ = "at most " + std::to_string(kMaxProperties) + " properties";
            return;
        }
        fields_.properties.push_back({});
        // Scrolls to the last page. With 15 properties and 12 rows, first_ becomes 3, so rows 3 to
        // 14 show and the new property is at the bottom.
        first_ = std::max(0, int(fields_.properties.size()) - rows());
        apply("property added");
    }

    void rows_clicked() {
        for (int r = 0; r < rows() && first_ + r < int(fields_.properties.size()); ++r) {
            // bottom is y + row_h - 2, so the last pixel row of each row takes no click.
            const int y = top_ + r * l_.row_h, bottom = y + l_.row_h - 2;
            const size_t i = size_t(first_ + r);
            Property& p = fields_.properties[i];
            // The else-if chain lets one click act on at most one column of a row.
            if (mouse_clicked_in(y, bottom, l_.name_x, l_.type_x - 4)) {
                std::string text = p.name, error;
                if (prompt("Property name", text, kMaxNameBytes) && text != p.name) {
                    if (!check_name(text, "property name", error)) status_ = error;
                    else p.name = text, apply("name set");
                }
            } else if (mouse_clicked_in(y, bottom, l_.type_x, l_.value_x - 4)) {
                // Steps the type to the next one in PropertyType order and wraps from File back to
                // the first.
                const PropertyType next = PropertyType((int(p.type) + 1) % (int(PropertyType::File) + 1));
                std::string value, error;
                // Keeps the old value when canonical_value accepts it under the new type.
                // Otherwise it uses that type's default.
                p.value = canonical_value(next, p.value, value, error) ? value : default_value(next);
                p.type = next;
                apply("type set");
            } else if (mouse_clicked_in(y, bottom, l_.value_x, l_.remove_x - 4)) {
                edit_value(p);
            } else if (mouse_clicked_in(y, bottom, l_.remove_x, l_.right)) {
                // Returns right after erasing, because the loop's bound and the reference p no
                // longer match the vector.
                fields_.properties.erase(fields_.properties.begin() + std::ptrdiff_t(i));
                // Keeps first_ on an existing property. For example, if one property is left,
                // first_ becomes 0.
                first_ = std::min(first_, std::max(0, int(fields_.properties.size()) - 1));
                apply("property removed");
                return;
            }
        }
    }

    // Prompts with the current value and stores the canonical form of the typed text. The callback
    // runs only when that form differs from the stored value.
    void edit_value(Property& p) {
        std::string text = p.value, value, error;
        const std::string caption = std::string("Value (") + property_type_name(p.type) + ")";
        if (!prompt(caption.c_str(), text, kMaxValueBytes)) return;
        if (!canonical_value(p.type, text, value, error)) {
            status_ = error;
            return;
        }
        if (value == p.value) return;
        p.value = value;
        apply("value set");
    }

    void draw() const {
        // The tiled profile draws its boxes instead; everything below is the classic layout.
        if (tiled_) return draw_boxes();
        clear_to_color(buffer, kBackground);
        textout_ex(buffer, font, cut(title_, 310).c_str(), 5, 3, kInk, -1);
        if (with_name_) {
            name_.draw(buffer);
            class_.draw(buffer);
            // The name and class text go right of their 50-pixel buttons, at x 60, cut to 250
            // pixels.
            textout_ex(buffer, font, cut(fields_.name, 250).c_str(), 60, 18, kInk, -1);
            textout_ex(buffer, font, cut(fields_.type, 250).c_str(), 60, 36, kInk, -1);
        }
        for (int r = 0; r < rows() && first_ + r < int(fields_.properties.size()); ++r) {
            const Property& p = fields_.properties[size_t(first_ + r)];
            const int y = top_ + r * l_.row_h;
            // An empty name shows as "-". Each column's text is cut 6 pixels short of the next
            // column: 84 pixels, or 10 characters, for a classic name.
            textout_ex(buffer, font, cut(p.name.empty() ? "-" : p.name, l_.type_x - l_.name_x - 6).c_str(), l_.name_x, y, kInk, -1);
            textout_ex(buffer, font, property_type_name(p.type), l_.type_x, y, kInk, -1);
            textout_ex(buffer, font, cut(p.value, l_.remove_x - l_.value_x - 6).c_str(), l_.value_x, y, kInk, -1);
            textout_ex(buffer, font, "x", l_.remove_x, y, kInk, -1);
        }
        textout_ex(buffer, font, cut(status_, 310).c_str(), 5, kStatusY, kInk, -1);
        add_.draw(buffer);
        up_.draw(buffer);
        down_.draw(buffer);
        close_.draw(buffer);
    }

    // A button's label in its own box, and the rest of its row the box of `value`.
    static void draw_named_field(const Button& b, const std::string& value) {
        // Draws a copy narrowed to 50 pixels as the label. The button itself keeps its full width
        // for clicks.
        Button label = b;
        label.w = kButtonW;
        label.draw_fitted(buffer);
        // The value's box runs from x 59 to the button's right edge. The value's box and the
        // button share a right edge and the same rows, so a click on the box also lands on the
        // button.
        draw_field(buffer, kTiledFieldX, b.y, b.x + b.w, b.y + b.h, value, kBackground);
    }

    // The tiled profile's dialog: every field a box where its clicks land.
    void draw_boxes() const {
        clear_to_color(buffer, kBackground);
        textout_ex(buffer, font, cut(title_, 310).c_str(), 5, 3, kInk, -1);
        if (with_name_) {
            draw_named_field(name_, fields_.name);
            draw_named_field(class_, fields_.type);
        }
        // The column names go kHeaderAbove pixels above the first row.
        const int head = top_ - kHeaderAbove;
        textout_ex(buffer, font, "Name", l_.name_x + kFieldInset, head, kInk, -1);
        textout_ex(buffer, font, "Type", l_.type_x + kFieldInset, head, kInk, -1);
        textout_ex(buffer, font, "Value", l_.value_x + kFieldInset, head, kInk, -1);
        for (int r = 0; r < rows() && first_ + r < int(fields_.properties.size()); ++r) {
            const Property& p = fields_.properties[size_t(first_ + r)];
            const int y = top_ + r * l_.row_h, bottom = y + l_.row_h - 2;
            draw_field(buffer, l_.name_x, y, l_.type_x - 4, bottom, p.name, kBackground);
            draw_field(buffer, l_.type_x, y, l_.value_x - 4, bottom, property_type_name(p.type), kPanelColour);
            draw_field(buffer, l_.value_x, y, l_.remove_x - 4, bottom, p.value, kBackground);
            rectfill(buffer, l_.remove_x, y, l_.right, bottom, kPanelColour);
            rect(buffer, l_.remove_x, y, l_.right, bottom, kInk);
            // Centres the "x" across the remove column's inclusive x range.
            textout_centre_ex(buffer, font, "x", (l_.remove_x + l_.right + 1) / 2, centred_text_top(y, bottom),
                              kInk, -1);
        }
        textout_ex(buffer, font, cut(status_, 310).c_str(), 5, kStatusY, kInk, -1);
        for (const Button* b : {&add_, &up_, &down_, &close_}) b->draw_fitted(buffer);
    }

    std::string title_;
    bool with_name_;
    ObjectFields fields_;
    // Refers to the caller's callback. The Dialog exists only within run_object_dialog's call.
    const std::function<void(const ObjectFields&)>& changed_;
    KeyProfile keys_;
    bool tiled_;
    ListLayout l_;
    int top_ = 0;
    int first_ = 0;  // the first property shown
    std::string status_;
    Button name_, class_, add_, up_, down_, close_;
};

}  // namespace

void run_object_dialog(const std::string& title, bool with_name, ObjectFields fields,
                       const std::function<void(const ObjectFields&)>& changed, KeyProfile keys) {
    // Keys pressed in the editor wait in the queue; here they would be typed into the first
    // prompt, so they are dropped.
    platform::drop_queued_keys();
    // The temporary Dialog takes the fields by move and lives until run returns.
    Dialog(title, with_name, std::move(fields), changed, keys).run();
}
