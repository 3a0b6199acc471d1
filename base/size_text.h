// A size in pixels or cells as messages print it.
#pragma once

#include <cstdint>
#include <string>

// "480x256".
inline std::string size_text(int64_t w, int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}
