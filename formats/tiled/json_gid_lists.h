// JSON through nlohmann's SAX parser into a DOM, except that an array under the key "data"
// (a Tiled tile layer's gids, millions of them) is packed into uint32s beside the DOM.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct GidList {
    std::vector<uint32_t> gids;
    bool all_gids = true;  // false when some element was not a whole number 0..2^32-1
};

// In the DOM such an array is a binary value whose subtype is its place in `lists`. Without
// `quote`, a refusal gives the byte where the text went wrong but none of the text.
bool parse_json_with_gid_lists(const std::string& text, nlohmann::json& doc,
                               std::vector<GidList>& lists, std::string& error,
                               bool quote = true);

// The list a DOM value stands for, or null when it stands for none.
const GidList* gid_list_of(const nlohmann::json& value, const std::vector<GidList>& lists);
