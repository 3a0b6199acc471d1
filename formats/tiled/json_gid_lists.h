// JSON through nlohmann's SAX parser into a DOM, except that the value of a "data" key (a
// Tiled tile layer's gids, millions of them, or their base64) is kept beside the DOM: packed
// into uint32s, or, where a scan of the bytes found it plain, as the text it is written in.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GidList {
    std::vector<uint32_t> gids;
    bool all_gids = true;  // false when some element was not a whole number 0..2^32-1
    // When not empty, the value was not parsed and this is its inside as written: gids
    // between commas (all whole numbers 0..2^32-1, `gids` empty), or, with `string`, a
    // string's text of printable ASCII without escapes.
    std::string_view text;
    bool string = false;
};

// In the DOM such an array is a binary value whose subtype is its place in `lists`. Without
// `quote`, a refusal gives the byte where the text went wrong but none of the text.
bool parse_json_with_gid_lists(const std::string& text, nlohmann::json& doc,
                               std::vector<GidList>& lists, std::string& error,
                               bool quote = true);

// The list a DOM value stands for, or null when it stands for none.
const GidList* gid_list_of(const nlohmann::json& value, const std::vector<GidList>& lists);
