/*
 * Starts a fresh document and editor before each test, and counts the frames it scripts so that
 * run() steps the editor until the script's frame index reaches that count.
 */
#include "tests/support/editor_fixture.h"

#include "app/editor.h"
#include "edit/toolbar.h"
#include "ui/minimaps.h"

void EditorTest::SetUp() {
    DisplayTest::SetUp();
    scripted = 0;
    doc = Document();
    doc.terrains = terrains;
    init_editor_state(s, doc.map);
    place_minimaps();
    layout_toolbar(s.toolbar);
}

void EditorTest::click(int x, int y) {
    script::click(x, y);
    // script::click adds two pressed frames and one released frame.
    scripted += 3;
}

void EditorTest::mouse(int x, int y, int buttons, int n) {
    script::mouse(x, y, buttons, n);
    scripted += n;
}

void EditorTest::hold(std::initializer_list<int> keys) {
    script::hold(keys);
    scripted += 1;
}

void EditorTest::run() {
    while (script::frame_index() < scripted) run_editor_frame(s, doc);
}
