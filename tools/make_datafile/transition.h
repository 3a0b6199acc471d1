// Which part of a transition tile is the "inner" terrain (grass, sand) for each of the 15
// cases: edges N,S,W,E; outer corners NW,NE,SW,SE; inner corners (the outer terrain only at
// SE, SW, NW, NE); the two opposite-corner pairs (NW and SE, NE and SW); an island.
#pragma once

namespace make_datafile {

bool transition_inner(int v, int x, int y);

}  // namespace make_datafile
