// Base64 (RFC 4648, with padding) as Tiled's layer data uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t base64_size(size_t bytes) { return (bytes + 2) / 3 * 4; }
// Writes base64_size(size) characters at `out`; returns their end.
char* write_base64(const uint8_t* bytes, size_t size, char* out);
void append_base64(const uint8_t* bytes, size_t size, std::string& out);

// White space anywhere is skipped (TMX indents its data); anything else outside the alphabet,
// or bad padding, fails; padding may be left out. At most `limit` bytes are kept: more returns
// false with `too_long`.
bool decode_base64(std::string_view text, size_t limit, std::vector<uint8_t>& bytes,
                   bool& too_long);
