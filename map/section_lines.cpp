/*
 * Writes and reads the one-line records of the map file's later sections. put_string writes a
 * quoted field that Fields::string reads back. Fields walks a line from left to right, takes one
 * space before each field after the first, and counts fields so that a refusal can name one.
 * next_text_line finds a section's header, and opens_section and check_section_header judge it.
 * SectionLines then reads the lines after the header, numbers them, and turns faults into messages
 * in the caller's error string.
 */
#include "map/section_lines.h"

#include <algorithm>
#include <charconv>

#include "base/one_line.h"
#include "base/refusal.h"

namespace {

constexpr auto is_space = NumberReader::is_space;

bool blank(const std::string& line) { return std::all_of(line.begin(), line.end(), is_space); }

// Drops the white space at the end of a line: the CR of a CR LF line end, or what a text
// editor left. A raw CR is never inside quotes (it is written \r), and every record ends in a
// field that is not white space. A line cut at kMaxSectionLine keeps all it has, so that
// whatever came after the cut is refused rather than lost.
void drop_white_end(std::string& line) {
    if (line.size() <= kMaxSectionLine)
        while (!line.empty() && is_space(line.back())) line.pop_back();
}

}  // namespace

void put_string(std::string& out, const std::string& s) {
    // The leading space separates this field from the one before, as Fields::start expects.
    out += ' ';
    out += '"';
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '"';
}

// ---- Fields ----

bool Fields::start() {
    // taken_ counts every field tried, even one that then fails, so bad_field names the field that
    // was being read.
    if (taken_++ > 0) {
        if (rest_.empty() || rest_[0] != ' ') return false;
        rest_.remove_prefix(1);
    }
    return true;
}

bool Fields::word(std::string_view& w) {
    if (!start()) return false;
    const size_t end = rest_.find(' ');
    w = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    // An empty word is refused, as from two spaces in a row or a space at the line's end.
    return !w.empty();
}

bool Fields::number(double& v) {
    std::string_view w;
    if (!word(w)) return false;
    const std::from_chars_result got = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be the number. A trailing byte, as in "3x", or a value out of range,
    // fails.
    return got.ptr == w.data() + w.size() && got.ec == std::errc();
}

bool Fields::integer(int32_t& v) {
    std::string_view w;
    if (!word(w)) return false;
    const std::from_chars_result got = std::from_chars(w.data(), w.data() + w.size(), v);
    return got.ptr == w.data() + w.size() && got.ec == std::errc();
}

bool Fields::string(std::string& s) {
    if (!start() || rest_.empty() || rest_[0] != '"') return false;
    s.clear();
    size_t i = 1;
    for (; i < rest_.size() && rest_[i] != '"'; ++i) {
        char c = rest_[i];
        if ((unsigned char)c < 0x20) return false;  // raw control characters are escaped
        if (c == '\\') {
            if (++i == rest_.size()) return false;
            switch (rest_[i]) {
                case '\\': c = '\\'; break;
                case '"': c = '"'; break;
                case 't': c = '\t'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                default: return false;
            }
        }
        s += c;
    }
    // A line that ends with no closing quote is refused. After the quote, rest_ resumes at the
    // next separator.
    if (i == rest_.size()) return false;
    rest_.remove_prefix(i + 1);
    return true;
}

// ---- headers ----

bool next_text_line(NumberReader& in, std::string& line) {
    do
        if (!in.next_line(line, kMaxSectionLine)) return false;
    while (blank(line));
    drop_white_end(line);
    return true;
}

bool opens_section(std::string_view line, std::string_view word) {
    // The word must be followed by white space or the line's end, so a longer word with the same
    // start does not open the section.
    return line.substr(0, word.size()) == word && (line.size() == word.size() || is_space(line[word.size()]));
}

bool check_section_header(std::string_view line, std::string_view word, const char* section, std::string& error) {
    const std::string header = std::string(word) + " 1";
    if (line == header) return true;
    const bool spaced = line.size() > word.size() + 1 && line[word.size()] == ' ';
    const std::string_view version = spaced ? line.substr(word.size() + 1) : std::string_view();
    constexpr size_t kShownDigits = 20;
    // Only digits after the space are read as another version, shown cut to 20 digits. Any other
    // mismatch is reported as a malformed header.
    if (!version.empty() && std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail(error, std::string("the ") + section + " section is version " +
                               std::string(version.substr(0, kShownDigits)) +
                               (version.size() > kShownDigits ? "..." : "") + "; this build reads version 1");
    return fail(error, std::string(section) + " section line 1: the header " + quoted_excerpt(line) + " is not \"" +
                           header + "\"");
}

// ---- SectionLines ----

bool SectionLines::next() {
    if (!in_.next_line(line_, kMaxSectionLine)) return false;
    drop_white_end(line_);
    ++number_;
    return true;
}

bool SectionLines::refuse(const std::string& why) {
    return fail(error_, std::string(section_) + " section line " + std::to_string(number_) + ": " + why);
}

bool SectionLines::bad_field(const Fields& f, const char* name) {
    return refuse("field " + std::to_string(f.taken()) + " (" + name + ") is malformed");
}

bool SectionLines::at_end(const Fields& f) {
    // f.taken() + 1 names the field the extra text would be, since no field was tried for it.
    return f.done() || refuse("field " + std::to_string(f.taken() + 1) + ": text after the last field");
}

bool SectionLines::ends_early() {
    return fail(error_, std::string(section_) + " section ends early, before its end line");
}
