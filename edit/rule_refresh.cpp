#include "edit/rule_refresh.h"

// The rules are not evaluated yet: the output stays as it was laid, or as the map file kept it.
void refresh_rules(Document&, size_t, const CellRect&) {}

void refresh_all_rules(Document& d) {
    const CellRect whole{0, 0, d.map.width - 1, d.map.height - 1};
    for (size_t i = 0; i < d.map.stack.size(); ++i) {
        const LayerKind kind = d.map.stack[i].kind;
        if (kind == LayerKind::IntGrid || kind == LayerKind::Auto) refresh_rules(d, i, whole);
    }
}
