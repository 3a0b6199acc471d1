#include <allegro.h>

#include "app/command_line.h"

int main(int argc, char** argv) {
    Document document;  // the map the editor opens on
    return run_tilemap(argc, argv, document);
}
END_OF_MAIN()
