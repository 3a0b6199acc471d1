// zlib's deflate and inflate for Tiled's compressed layer data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Compression { zlib, gzip };

std::vector<uint8_t> compress_bytes(const uint8_t* bytes, size_t size, Compression kind);

enum class Inflated { ok, corrupt, too_long };

// Takes a zlib or a gzip stream alike. At most `limit` bytes come out; a stream that holds
// more stops there as too_long. On corrupt, `error` gets zlib's reason.
Inflated inflate_bytes(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out,
                       std::string& error);
