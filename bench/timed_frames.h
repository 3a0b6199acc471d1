// Editor frames timed one an iteration, the mouse resting over the view between them.
#pragma once

#include <benchmark/benchmark.h>

#include "app/editor.h"
#include "edit/document.h"
#include "edit/editor_state.h"
#include "tests/support/scripted_platform.h"

inline void time_frames(benchmark::State& st, EditorState& s, Document& d) {
    for (auto _ : st) {
        st.PauseTiming();
        script::reset();
        script::mouse(400, 400, 0, 2);
        st.ResumeTiming();
        run_editor_frame(s, d);
    }
}
