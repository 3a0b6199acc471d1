// Names and messages kept on one line, so that each report is exactly one line of text.
#pragma once

#include <string>
#include <string_view>

// `text` with its control characters (below 0x20) as `stand_in`.
std::string one_line(std::string text, char stand_in = '?');
// `name` in double quotes, on one line.
std::string quoted_name(const std::string& name);
// A name read from a file in double quotes: control characters and DEL become '?', and a
// name of more than 80 bytes is cut short with "...".
std::string quoted_excerpt(std::string_view name);
// `text` with each byte that is not part of well-formed UTF-8 written as \xNN, for a message
// quoting text that no one has checked.
std::string utf8_escaped(std::string_view text);
