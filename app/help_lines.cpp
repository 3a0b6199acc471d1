/*
 * Builds the help's rows: each key row and toolbar button becomes a name and a description, the
 * names share one column as wide as the longest plus a space, and the descriptions are wrapped to
 * fill the rest of the width.
 */
#include "app/help_lines.h"

#include <algorithm>
#include <cstddef>

#include "app/editor.h"
#include "app/key_commands.h"
#include "app/key_names.h"
#include "edit/toolbar.h"

namespace {

struct Entry {
    std::string name;
    std::string does;
};

// `text` in lines of at most `width` characters, broken between words (a longer word is cut).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> out;
    std::string line;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        // A word ends at a space, at the end of the text or after width characters, so with width
        // 8 "abcdefghij" becomes "abcdefgh" and "ij".
        const std::size_t end = std::min({text.find(' ', at), text.size(), at + width});
        const std::string word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // Even an empty text gives one line, so every entry keeps its name row.
    out.push_back(line);
    return out;
}

}  // namespace

std::vector<std::string> help_lines(int columns, KeyProfile profile) {
    std::vector<Entry> keys, buttons;
    for (const KeyCommand& k : key_commands()) keys.push_back({key_label(k), k.help});
    // Escape is no row of the table, so it is added here.
    keys.push_back({key_name(kQuitKey), kQuitHelp});
    for (const ButtonHelp& b : toolbar_help(profile)) buttons.push_back({b.caption, b.does});

    std::size_t name_w = 0;
    for (const auto* list : {&keys, &buttons})
        for (const Entry& e : *list) name_w = std::max(name_w, e.name.size() + 1);
    constexpr std::size_t kNarrowest = 8;  // characters of words a line, however few `columns`
    // At least kNarrowest columns of text, with a negative column count taken as 0: columns 79 and
    // name_w 20 give 59; columns 10 give 8.
    const std::size_t text_w = std::max(std::size_t(std::max(columns, 0)), name_w + kNarrowest) - name_w;

    std::vector<std::string> lines;
    auto add = [&](const char* heading, const std::vector<Entry>& list) {
        lines.push_back(heading);
        for (const Entry& e : list) {
            bool first = true;
            for (const std::string& part : wrapped(e.does, text_w)) {
                std::string line = first ? e.name : std::string();
                line.resize(name_w, ' ');
                lines.push_back(line + part);
                first = false;
            }
        }
    };
    add("Keys (Ctrl is the left Control key)", keys);
    lines.emplace_back();
    add("Toolbar buttons", buttons);
    return lines;
}
