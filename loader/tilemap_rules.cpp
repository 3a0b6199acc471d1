// A datafile's rule layers for a game: its rules object, or a rules file (docs/rules.md) over
// its sheet, read and checked as the editor reads them.
#include <cstring>
#include <new>
#include <string>

#include "base/refusal.h"
#include "base/whole_file.h"
#include "formats/datafile/check.h"
#include "formats/datafile/rules_object.h"
#include "loader/reason.h"
#include "loader/rule_set.h"
#include "map/rule_text.h"
#include "tilemap/tilemap_allegro.h"

namespace {

// The sheet's pixels, which the rules read to tell which tiles hide what lies under them.
bool sheet_of(const DATAFILE* data, TileArt& art, std::string& reason) {
    if (!datafile_usable(data)) return fail(reason, "not an editor's datafile (load it with tm_load_datafile)");
    BITMAP* sheet = static_cast<BITMAP*>(data[0].dat);
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
            art.pixels[size_t(y) * kSheetWidth + size_t(x)] = uint8_t(getpixel(sheet, x, y));
    return true;
}

bool read_rules_file(const std::string& path, RuleLayers& out, std::string& reason) {
    std::string text;
    const WholeFile got = read_whole_file(path, kMaxRulesObjectBytes, text);
    switch (got.fault) {
    case WholeFileFault::none: break;
    case WholeFileFault::cannot_open: return fail(reason, std::strerror(got.open_error));
    case WholeFileFault::not_regular: return fail(reason, "not a regular file");
    case WholeFileFault::too_big:
        return fail(reason, "more than " + std::to_string(kMaxRulesObjectBytes) + " bytes, too big for rules");
    }
    return (got.complete || fail(reason, "cannot be read")) && read_rule_layers_text(text, out, reason);
}

// What both calls share: nothing escapes, a refusal is one line in the caller's buffer.
template <class Read>
tm_rules* load(const DATAFILE* data, char* reason, size_t reason_size, Read read) {
    std::string why;
    try {
        TileArt art;
        RuleLayers layers;
        if (sheet_of(data, art, why) && read(layers, why)) return adopt_rules(std::move(layers), art);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (...) {  // nothing may leave a C function
        why = "cannot load the rules";
    }
    copy_reason(why, reason, reason_size);
    return nullptr;
}

}  // namespace

extern "C" tm_rules* tm_load_rules(const DATAFILE* data, char* reason, size_t reason_size) {
    return load(data, reason, reason_size, [&](RuleLayers& layers, std::string& why) {
        if (!datafile_rules(data, layers, why)) return fail(why, "the datafile's rules: " + why);
        return !layers.empty() || fail(why, "the datafile holds no rules");
    });
}

extern "C" tm_rules* tm_load_rules_file(const DATAFILE* data, const char* path, char* reason, size_t reason_size) {
    return load(data, reason, reason_size, [&](RuleLayers& layers, std::string& why) {
        return read_rules_file(path ? path : "", layers, why);
    });
}
