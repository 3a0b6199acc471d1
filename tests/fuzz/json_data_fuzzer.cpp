// Any bytes as JSON for the reader of Tiled's JSON files, which reads the "data" values it
// finds plain past the parser: it must give what nlohmann's parse of the whole text gives,
// the same document, gids and refusals.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/tiled/json_gid_lists.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/plain_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::vector<GidList> lists;
    std::string error;
    const bool ok = parse_json_with_gid_lists(text, doc, lists, error);
    if (error.find("no map that fits") != std::string::npos) return 0;  // a limit of ours only
    const PlainJson want = plain_json(text);
    require(ok == want.ok, ok ? "took what the whole parse refuses: " + want.error
                              : "refused what the whole parse takes: " + error);
    if (!ok)
        require(error == want.error, "refused as \"" + error + "\", not \"" + want.error + "\"");
    else
        require(with_lists_resolved(doc, lists) == want.doc, "read a different document");
    return 0;
}
