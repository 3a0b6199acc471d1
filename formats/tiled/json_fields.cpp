/*
 * Looks up one field of a Tiled JSON object and checks its type, failing with a one-line reason
 * that names `what` and the key. A missing optional field leaves `value` as it was.
 */
#include "formats/tiled/json_fields.h"

#include "base/one_line.h"
#include "base/refusal.h"

using nlohmann::json;

const json* json_field(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool json_number(const json& object, const std::string& what, const char* key, int64_t& value,
                 std::string& error, bool required) {
    const json* f = json_field(object, key);
    // A missing field passes unless it is required.
    if (!f) return !required || fail(error, what + " has no " + quoted_excerpt(key));
    // Only JSON integers that fit int64 pass: 3.0 is a float and is refused, and so is an unsigned
    // value above INT64_MAX such as 2^63.
    if (f->is_number_integer() && !(f->is_number_unsigned() && f->get<uint64_t>() > INT64_MAX)) {
        value = f->get<int64_t>();
        return true;
    }
    return fail(error, what + " field " + quoted_excerpt(key) + " is not a whole number");
}

bool json_text(const json& object, const std::string& what, const char* key, std::string& value,
               std::string& error) {
    const json* f = json_field(object, key);
    if (!f) return true;
    if (!f->is_string()) return fail(error, what + " field " + quoted_excerpt(key) + " is not a string");
    value = f->get<std::string>();
    return true;
}

bool json_flag(const json& object, const std::string& what, const char* key, bool& value,
               std::string& error) {
    const json* f = json_field(object, key);
    if (!f) return true;
    if (!f->is_boolean())
        return fail(error, what + " field " + quoted_excerpt(key) + " is not true or false");
    value = f->get<bool>();
    return true;
}
