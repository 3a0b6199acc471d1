// tilemap-tool: the editor's tile sheet from the user's own art, and maps in and out of
// Tiled's formats and PNG.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tools/tilemap_tool/command.h"

namespace {

// Printed whole to stdout for --help and -h; the commands report their own errors with their own
// shorter usage lines.
constexpr const char* kHelp =
    "usage: tilemap-tool COMMAND ...\n"
    "\n"
    "commands:\n"
    "  sheet IMAGE -o data.dat [--transparent RRGGBB] [--exact]\n"
    "        make the editor's datafile from a tile sheet image (PNG, BMP, PCX, TGA);\n"
    "        too many colours are quantised, or with --exact refused\n"
    "  sheet --extract data.dat -o sheet.png\n"
    "        write the sheet of a datafile as an indexed PNG\n"
    "  export MAP -o OUT [--data data.dat] [--format tmx|json|png]\n"
    "         [--encoding csv|base64|base64-zlib|base64-gzip] [--layer K]\n"
    "         [--transparent-empty] [--watch]\n"
    "  export MAP... -o FOLDER/ --format tmx|json|png [the options above]\n"
    "        write a map as a Tiled TMX or JSON map, or as a PNG picture; many maps into\n"
    "        a folder with one shared sheet.png; --watch again on every save; every Tiled\n"
    "        loader reads csv (the default) and base64, only loaders that inflate (Tiled,\n"
    "        engines' native plugins, not browser frameworks) base64-zlib and base64-gzip\n"
    "  import IN.tmx|IN.json -o MAP\n"
    "        read a map that Tiled wrote into the editor's map format\n"
    "  import IN... -o MAP|FOLDER/ --make-data data.dat [--exact]\n"
    "        the same for maps of any tilesets, over a new datafile of their tiles\n"
    "  rules MAP... --data data.dat [-o OUT | -o FOLDER/]\n"
    "        lay the tiles of every integer grid and auto-layer again by the datafile's\n"
    "        rules and write the map with them: over itself, to OUT, or into a folder\n"
    "\n"
    "  tilemap-tool --help | --version\n";

}  // namespace

// Answers --help and --version before Allegro is started, so those two work even where the library
// cannot start; every other word, known or not, is checked only after it has started.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("tilemap-tool: give a command (see tilemap-tool --help)\n", stderr);
        // Giving no command at all gets the usage status, the same as an unknown command below.
        return kExitUsage;
    }
    // Copied into a std::string so that the tests below are plain equality comparisons.
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::puts("tilemap-tool " TILEMAP_VERSION);
        return kExitOk;
    }
    // Memory bitmaps, image loaders and load_datafile need the library but no devices.
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        // allegro_error holds the library's own message for the failed start.
        std::fprintf(stderr, "tilemap-tool: cannot start Allegro: %s\n", allegro_error);
        return kExitFailed;
    }
    // Only std::bad_alloc is caught here; any other exception leaves main uncaught.
    try {
        // Each command is handed the arguments from its own name on, so its name sits where a
        // program's own name would and its options follow it.
        if (command == "sheet") return run_sheet(argc - 1, argv + 1);
        if (command == "export") return run_export(argc - 1, argv + 1);
        if (command == "import") return run_import(argc - 1, argv + 1);
        if (command == "rules") return run_rules(argc - 1, argv + 1);
    } catch (const std::bad_alloc&) {  // outputs are written only when whole, so none is hurt
        std::fputs("tilemap-tool: out of memory\n", stderr);
        return kExitFailed;
    }
    // Reached only when no command name matched, since every matched command returns its own
    // status above.
    std::fprintf(stderr, "tilemap-tool: unknown command \"%s\" (see tilemap-tool --help)\n",
                 argv[1]);
    return kExitUsage;
}
