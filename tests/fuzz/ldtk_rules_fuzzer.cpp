// Any bytes as an LDtk project for the rules reader: a refusal is one line, and the rules of
// a project it takes run over a small grid made of the same bytes without fault.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ldtk/ldtk_rules.h"
#include "map/auto_layer_run.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RuleLayers layers;
    std::string error;
    if (!read_ldtk_rules(text, layers, error)) {
        require(!error.empty() && error.find('\n') == std::string::npos, "refused without one line: " + error);
        return 0;
    }
    const int32_t width = int32_t(size % 13) + 1, height = int32_t(size % 7) + 1;
    std::vector<uint16_t> values(size_t(width) * size_t(height));
    for (size_t i = 0; i < values.size(); ++i) values[i] = size ? uint16_t(data[i % size] % 5) : 0;
    std::vector<int32_t> none;  // optional groups off, then all on
    const std::vector<bool> opaque(64, true);
    for (const RuleLayer& layer : layers) {
        std::vector<int32_t> groups;
        for (const AutoRuleGroup& g : layer.groups) groups.push_back(g.uid);
        for (const std::vector<int32_t>* on : {&none, &groups})
            for (const AutoTile& t : run_auto_rules({layer, values, width, height, int32_t(size), *on, opaque}))
                require(t.cell >= 0 && t.cell < width * height, "laid a tile anchored off the grid");
    }
    return 0;
}
