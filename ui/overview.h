// Overview mode: the whole map over the whole screen until Enter is held; a held button moves
// the view.
#pragma once

#include <cstdint>

void run_overview(int32_t* sx, int32_t* sy, bool draw_all_layers, int current_layer);
