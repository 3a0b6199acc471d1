// Any bytes as data.dat. The check never crashes, gives a reason on one line for what it
// refuses, and whatever it passes load_datafile loads into the sheet and palette it read, its
// rules readable.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/datafile/check.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);  // as the editor's screen: bitmaps load as they are stored
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFiles files;
    const std::string path = files.input(data, size);
    std::string reason;
    if (!check_datafile(path.c_str(), reason)) {
        require(!reason.empty() && reason.find('\n') == std::string::npos,
                "a refusal gave no one-line reason: \"" + reason + "\"");
        return 0;
    }
    DATAFILE* loaded = load_checked_datafile(path.c_str(), reason);
    require(loaded != nullptr, "passed the check, then: " + reason);
    RuleLayers rules;
    require(datafile_rules(loaded, rules, reason), "passed the check, then its rules: " + reason);
    unload_datafile(loaded);
    return 0;
}
