// The lines of the map file's sections after the cells (layers, objects): a header line
// "WORD VERSION", then one record a line, fields split by one space, strings in double quotes
// with \\ \" \t \n \r escaped and every other byte as it is, up to an end line. Lines may end
// in LF or CR LF after any white space. A refusal names the section, its line (the header is
// line 1) and the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/number_reader.h"

constexpr size_t kMaxSectionLine = 16384;  // above the longest record the limits allow

// ' "s"' with s escaped.
void put_string(std::string& out, const std::string& s);

// The fields of one line, taken from the left.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}
    int taken() const { return taken_; }
    bool done() const { return rest_.empty(); }

    bool word(std::string_view& w);
    bool number(double& v);
    bool integer(int32_t& v);
    bool string(std::string& s);
    // What is left of the line, its fields then taken in one go by a caller's loop: `count`
    // fields, `used` bytes.
    std::string_view rest() const { return rest_; }
    void took(size_t used, int count) { rest_.remove_prefix(used), taken_ += count; }

private:
    bool start();  // one space before every field but the first

    std::string_view rest_;
    int taken_ = 0;
};

// The next line that is not blank, its white end dropped (see drop_white_end); false at the
// end of the file.
bool next_text_line(NumberReader& in, std::string& line);
// Whether `line` starts with the word `word`, as a section's header of whatever version.
bool opens_section(std::string_view line, std::string_view word);
// Whether `line` is "WORD 1"; else false with why: another version, or a malformed header.
// `section` names it in the reason ("objects").
bool check_section_header(std::string_view line, std::string_view word, const char* section, std::string& error);

// A section's lines after its header, counted, and its refusals.
class SectionLines {
public:
    SectionLines(NumberReader& in, const char* section, std::string& error)
        : in_(in), section_(section), error_(error) {}

    bool next();  // false at the end of the file
    const std::string& line() const { return line_; }
    int64_t number() const { return number_; }

    bool refuse(const std::string& why);  // "SECTION section line N: why"
    bool bad_field(const Fields& f, const char* name);
    bool at_end(const Fields& f);  // refuses text after the last field
    bool ends_early();

private:
    NumberReader& in_;
    const char* section_;
    std::string& error_;
    std::string line_;
    int64_t number_ = 1;  // of the line read last; the header, read before, is line 1
};
