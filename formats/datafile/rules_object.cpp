/*
 * Stores rule layers as their text form. Writing renders rule_layers_text into bytes; reading caps
 * the size at kMaxRulesObjectBytes, views the bytes as text and passes them to
 * read_rule_layers_text.
 */
#include "formats/datafile/rules_object.h"

#include <string_view>

#include "base/refusal.h"
#include "map/rule_text.h"

std::vector<uint8_t> rules_object_bytes(const RuleLayers& layers) {
    const std::string text = rule_layers_text(layers);
    return {text.begin(), text.end()};
}

bool read_rules_object(const uint8_t* bytes, std::size_t size, RuleLayers& out, std::string& reason) {
    if (size > kMaxRulesObjectBytes)
        return fail(reason, "the rules hold " + std::to_string(size) + " bytes, more than " +
                                std::to_string(kMaxRulesObjectBytes));
    return read_rule_layers_text(std::string_view(reinterpret_cast<const char*>(bytes), size), out, reason);
}
