// What a key or a button runs, as the editor's tables hold it. Each command's signature says
// what it changes: the editor's state alone, or that and the document it reads or edits.
#pragma once

#include "edit/document.h"

struct EditorState;

class EditorCommand {
public:
    // Not explicit: a table's row names its command as a plain function.
    constexpr EditorCommand(void (*f)(EditorState&)) : state_(f) {}
    constexpr EditorCommand(void (*f)(EditorState&, const Document&)) : reads_(f) {}
    constexpr EditorCommand(void (*f)(EditorState&, Document&)) : edits_(f) {}

    void operator()(EditorState& s, Document& d) const {
        if (edits_)
            edits_(s, d);
        else if (reads_)
            reads_(s, d);
        else
            state_(s);
    }

private:
    void (*state_)(EditorState&) = nullptr;
    void (*reads_)(EditorState&, const Document&) = nullptr;
    void (*edits_)(EditorState&, Document&) = nullptr;
};
