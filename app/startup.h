// Brings up the library, the back buffer and the datafile.
#pragma once

constexpr int kExitNoDatafile = -1;  // status 255: "data.dat" missing or unusable
constexpr int kExitNoGraphics = 2;   // no display: the library or the graphics mode failed

void startup();
