// A gid in decimal, as the layers of a text document hold millions of them: the small ones,
// which are nearly all of them, copied from a table.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace gid_text {

constexpr uint32_t kTabled = 10000;

struct Table {
    std::array<std::array<char, 4>, kTabled> text{};
    std::array<uint8_t, kTabled> length{};
};

constexpr Table make_table() {
    Table t;
    for (uint32_t n = 0; n < kTabled; ++n) {
        const uint8_t length = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
        t.length[n] = length;
        for (uint32_t rest = n, i = length; i-- > 0; rest /= 10) t.text[n][i] = char('0' + rest % 10);
    }
    return t;
}

inline constexpr Table kTable = make_table();

}  // namespace gid_text

// Writes `gid` at `at`, which has room for ten characters; returns their end.
inline char* put_gid(uint32_t gid, char* at) {
    if (gid >= gid_text::kTabled) return std::to_chars(at, at + 10, gid).ptr;
    std::memcpy(at, gid_text::kTable.text[gid].data(), 4);
    return at + gid_text::kTable.length[gid];
}
