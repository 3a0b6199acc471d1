// Any bytes as a rules file. The reader never crashes and gives a reason on one line for what it
// refuses; what it takes is valid, written and read back the same, and written again the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "map/auto_rule_checks.h"
#include "map/rule_text.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RuleLayers layers;
    std::string reason;
    if (!read_rule_layers_text(text, layers, reason)) {
        require(!reason.empty() && reason.find('\n') == std::string::npos,
                "a refusal gave no one-line reason: \"" + reason + "\"");
        require(layers.empty(), "a refusal left rule layers behind");
        return 0;
    }
    require(rule_layers_valid(layers, reason), "took invalid rule layers: " + reason);
    const std::string written = rule_layers_text(layers);
    RuleLayers back;
    require(read_rule_layers_text(written, back, reason), "cannot read what it wrote: " + reason);
    require(back == layers, "read back other rule layers than it wrote");
    require(rule_layers_text(back) == written, "wrote other bytes the second time");
    return 0;
}
