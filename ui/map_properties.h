// A modal screen for the map's width, height and layer count.
#pragma once

void edit_map_properties();
