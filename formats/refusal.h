// The one-line reasons that the Tiled readers give for refusing a file.
#pragma once

#include <string>
#include <string_view>
#include <utility>

// Sets `error` and returns false, for `return ok || fail(...)` chains.
inline bool fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// A name from a file in double quotes; control characters become '?' and a very long name is
// cut short, so the reason stays one line.
inline std::string in_quotes(std::string_view name) {
    constexpr size_t kLongest = 80;
    std::string q = "\"";
    for (size_t i = 0; i < name.size() && i < kLongest; ++i)
        q += (unsigned char)name[i] < 0x20 || name[i] == 0x7f ? '?' : name[i];
    return q + (name.size() > kLongest ? "...\"" : "\"");
}
