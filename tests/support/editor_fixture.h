// A started editor as run_editor leaves it before the first frame, and scripted frames that
// run() plays through run_editor_frame until the script is used up.
#pragma once

#include <initializer_list>

#include "edit/document.h"
#include "edit/editor_state.h"
#include "tests/support/test_display.h"

class EditorTest : public DisplayTest {
protected:
    EditorState s;
    Document doc;      // the document the frames edit, with the datafile's terrain sets
    int scripted = 0;  // frames scripted so far

    void SetUp() override;
    void click(int x, int y);  // down for two frames, then up
    void mouse(int x, int y, int buttons, int n = 1);
    void hold(std::initializer_list<int> keys);
    void run();
};
