// Brings up the library, the back buffer, the minimap canvas and the datafile.
#pragma once

constexpr int kExitNoDatafile = -1;  // status 255: "data.dat" missing or unusable
constexpr int kExitNoGraphics = 2;   // the graphics mode could not be set

void startup();
