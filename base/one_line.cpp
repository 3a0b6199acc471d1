#include "base/one_line.h"

#include <cstddef>

namespace {

constexpr size_t kLongestExcerpt = 80;
constexpr char kDelete = 0x7f;

bool is_control(char c) { return (unsigned char)c < 0x20; }

}  // namespace

std::string one_line(std::string text, char stand_in) {
    for (char& c : text)
        if (is_control(c)) c = stand_in;
    return text;
}

std::string quoted_name(const std::string& name) { return "\"" + one_line(name) + "\""; }

std::string quoted_excerpt(std::string_view name) {
    std::string q = "\"";
    for (size_t i = 0; i < name.size() && i < kLongestExcerpt; ++i)
        q += is_control(name[i]) || name[i] == kDelete ? '?' : name[i];
    return q + (name.size() > kLongestExcerpt ? "...\"" : "\"");
}
