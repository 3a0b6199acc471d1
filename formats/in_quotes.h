// A name from a file, fit for a one-line message.
#pragma once

#include <string>
#include <string_view>

// In double quotes; control characters become '?' and a very long name is cut short.
inline std::string in_quotes(std::string_view name) {
    constexpr size_t kLongest = 80;
    std::string q = "\"";
    for (size_t i = 0; i < name.size() && i < kLongest; ++i)
        q += (unsigned char)name[i] < 0x20 || name[i] == 0x7f ? '?' : name[i];
    return q + (name.size() > kLongest ? "...\"" : "\"");
}
