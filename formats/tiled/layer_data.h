// A tile layer's gids (row-major, y outer) as Tiled stores them: CSV text, or base64 of
// little-endian uint32s, raw or compressed with zlib or gzip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiled/layer_encoding.h"

class TextOut;

// CSV as TMX holds it: gids joined by ',' and a newline after each row but the last; with
// kOneLine, no newline (the inside of a JSON list). Base64: the bare text.
constexpr int32_t kOneLine = 0;
void put_layer_data(const std::vector<uint32_t>& gids, LayerEncoding encoding, int32_t row_width,
                    TextOut& out);
std::string encode_layer_data(const std::vector<uint32_t>& gids, LayerEncoding encoding,
                              int32_t row_width);

// Exactly `count` gids or a failure; `error` then reads after a layer's name ("has ...").
// White space around CSV numbers and in base64 text is skipped.
bool decode_layer_data(std::string_view text, LayerEncoding encoding, size_t count,
                       std::vector<uint32_t>& gids, std::string& error);

// "has 5 cells where the map has 6"; `more` when only a lower bound of `got` is known.
std::string wrong_cell_count(size_t got, size_t want, bool more = false);

// Tiled's names for an encoding: "csv" or "base64", and a compression: "" (none), "zlib" or
// "gzip". Anything else fails with `error` reading after a layer's name.
bool layer_encoding(std::string_view encoding, std::string_view compression, LayerEncoding& out,
                    std::string& error);
const char* encoding_name(LayerEncoding encoding);
const char* compression_name(LayerEncoding encoding);  // "" when uncompressed
