// Reading the fields of Tiled's JSON objects, with one-line reasons that name `what` holds
// them. Optional fields keep their defaults when missing.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// The field `key` of `object`, or null.
const nlohmann::json* json_field(const nlohmann::json& object, const char* key);
bool json_number(const nlohmann::json& object, const std::string& what, const char* key,
                 int64_t& value, std::string& error, bool required = false);
bool json_text(const nlohmann::json& object, const std::string& what, const char* key,
               std::string& value, std::string& error);
bool json_flag(const nlohmann::json& object, const std::string& what, const char* key,
               bool& value, std::string& error);
