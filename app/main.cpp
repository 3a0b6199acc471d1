#include <allegro.h>

#include "app/command_line.h"

int main(int argc, char** argv) { return run_tilemap(argc, argv); }
END_OF_MAIN()
