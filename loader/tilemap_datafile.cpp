// The datafile for a game, loaded only after the editor's own check has passed it: Allegro's
// loader trusts every count and size in the file, and a damaged one crashes it or hands back
// objects that are not the sheet and palette a game indexes.
#include <new>
#include <string>

#include "formats/datafile/check.h"
#include "loader/reason.h"
#include "tilemap/tilemap_allegro.h"

extern "C" DATAFILE* tm_load_datafile(const char* path, char* reason, size_t reason_size) {
    std::string why;
    try {
        if (!system_driver) why = "Allegro is not started (allegro_init)";
        else if (get_color_depth() != 8)
            why = "the colour depth is " + std::to_string(get_color_depth()) +
                  "; the sheet is loaded at 8 (set_color_depth(8) first)";
        else if (DATAFILE* data = load_checked_datafile(path ? path : "", why)) return data;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (...) {  // nothing may leave a C function
        why = "cannot load it";
    }
    copy_reason(why, reason, reason_size);
    return nullptr;
}
