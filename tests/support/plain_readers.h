// Plain, slow readers that the fast ones must agree with, byte for byte and refusal for
// refusal: a CSV reader on std::from_chars, and nlohmann's own DOM parse of a whole JSON
// text, the "data" values put in the form the gid lists give.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// As decode_layer_data reads CSV: the gids, or false with the same reason.
bool plain_csv(std::string_view text, size_t count, std::vector<uint32_t>& gids, std::string& error);

// A DOM where the value of every "data" key (outside the values it replaces) is an array of
// gids when all its elements are whole numbers 0..2^32-1, the string "not gids" for another
// array, and itself otherwise.
struct PlainJson {
    bool ok = false;
    std::string error;  // as parse_json_with_gid_lists words it
    nlohmann::json doc;
};
PlainJson plain_json(const std::string& text);

// The same form from what parse_json_with_gid_lists gave.
struct GidList;
nlohmann::json with_lists_resolved(const nlohmann::json& doc, const std::vector<GidList>& lists);
