// Tiled's compressed layer data: written by ISA-L, the fastest deflate; read by libdeflate,
// the fastest checked inflate, where the stream is whole and sound, and by zlib where it is
// not, for zlib's reasons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Compression { zlib, gzip };

std::vector<uint8_t> compress_bytes(const uint8_t* bytes, size_t size, Compression kind);

enum class Inflated { ok, corrupt, too_long };

// Takes a stream of `kind` only: one zlib stream with nothing after it, or gzip members one
// after another. At most `limit` bytes come out; a stream that holds more stops there as
// too_long. On corrupt, `error` gets the reason.
Inflated inflate_bytes(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                       std::vector<uint8_t>& out, std::string& error);
// The same by zlib alone, as inflate_bytes reads what libdeflate does not take.
Inflated inflate_with_zlib(const std::vector<uint8_t>& in, Compression kind, size_t limit,
                           std::vector<uint8_t>& out, std::string& error);
