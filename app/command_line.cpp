/*
 * Turns argv into EditorOptions with getopt_long and decides what the program does: run_tilemap
 * prints the help or the version, reports a usage error on stderr, or hands the options to the
 * editor. parse_command_line resets the options and getopt's globals first, so it can be called
 * again, and it stops at the first bad option with its message in `error`. Checks that join
 * several options, such as --scale needing --window or the window's default frame rate, wait until
 * every option has been read, since options may come in any order.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "app/editor.h"
#include "app/help_lines.h"
#include "base/one_line.h"
#include "map/map_file.h"

namespace {

constexpr int kMaxFps = 1000;
constexpr int kHelpWidth = 79;  // the keys' and buttons' list in a terminal

constexpr const char* kUsage = "tilemap [--window [--scale N]] [--fps N] [--data FILE] [MAP]";

constexpr const char* kHelp =
    "usage: tilemap [options] [MAP]\n"
    "\n"
    "A tile map editor on a 320x240 screen of 256 colours.\n"
    "\n"
    "  MAP          the map file to open; one that does not exist yet is made by Ctrl+S\n"
    "  --window     a desktop window instead of the full screen\n"
    "  --scale N    with --window: a window of 320N x 240N, N from 1 to 8\n"
    "               (without it, the largest that fits the desktop)\n"
    "  --fps N      at most N frames a second, 0 for no limit\n"
    "               (60 with --window, no limit on the full screen)\n"
    "  --data FILE  the datafile of tile sheet and palette (data.dat in the working folder,\n"
    "               else the one installed with the editor)\n"
    "  --guides     start with guides on (Tab turns them off and on): the cell under the pointer,\n"
    "               a pending first corner, the paste block and solid cells are shown\n"
    "  --keys NAME  the keys: classic (the editor's own, the default) or tiled (Tiled's where\n"
    "               they differ, Ctrl+S saving at once, Escape cancelling rather than quitting)\n"
    "  --help       this text\n"
    "  --version    the version\n";

// Codes start at 1, so kOptions[code - 1] is a code's option, and they stay below ' ', clear of
// ':' and '?' and of any printable letter in optopt.
enum Code { kWindow = 1, kScale, kFps, kData, kHelpCode, kVersion, kGuides, kKeys };

const option kOptions[] = {  // in the order of Code
    {"window", no_argument, nullptr, kWindow},   {"scale", required_argument, nullptr, kScale},
    {"fps", required_argument, nullptr, kFps},    {"data", required_argument, nullptr, kData},
    {"help", no_argument, nullptr, kHelpCode},    {"version", no_argument, nullptr, kVersion},
    {"guides", no_argument, nullptr, kGuides},    {"keys", required_argument, nullptr, kKeys},
    {nullptr, 0, nullptr, 0}};

// Decimal digits only, within [lo, hi].
bool whole_number(const char* text, int lo, int hi, int& out) {
    // The bound is checked after each digit, so v never exceeds hi before the next digit is added,
    // and long long cannot overflow.
    long long v = 0;
    if (!*text) return false;
    for (const char* p = text; *p; ++p) {
        // Signs and spaces are refused, so "-1" and "+3" fail; leading zeros pass, so "008" is 8.
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > hi) return false;
    }
    // The lower bound waits for the last digit: with lo 5, the "1" of "10" is below it but 10 is
    // not.
    if (v < lo) return false;
    out = int(v);
    return true;
}

// The value of `option` (optarg) into `out`, or the usage error in `error`.
bool number_value(const char* option, int lo, int hi, int& out, std::string& error) {
    // Reads getopt's optarg, so it is called only right after getopt_long returned an option that
    // takes a value.
    if (whole_number(optarg, lo, hi, out)) return true;
    error = std::string(option) + " takes a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", not " + quoted_name(optarg);
    return false;
}

// After getopt_long returned '?' for `last`, the argument it stopped in.
std::string unknown_option(const char* last) {
    // GNU getopt_long returns '?' with that option's Code in optopt when a value is given to an
    // option that takes none; the message then names the option without the value.
    if (optopt >= kWindow && optopt <= kKeys && kOptions[optopt - 1].has_arg == no_argument)  // "--window=3"
        return quoted_name(std::string("--") + kOptions[optopt - 1].name) + " takes no value";
    // A short option is named by its printable letter; none are declared, so every one is unknown.
    if (optopt > ' ' && optopt < 0x7f) return "unknown option \"-" + std::string(1, char(optopt)) + "\"";
    return "unknown option " + quoted_name(last);
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv, EditorOptions& o, std::string& error) {
    // Starts from the defaults, so nothing from an earlier call or from the caller's value
    // survives.
    o = EditorOptions();
    // Whether --scale and --fps were given, for the checks after the loop that depend on --window,
    // which may come later.
    bool scale_given = false, fps_given = false;
    // After --help only --keys counts, for the keys the help lists; nothing else, good or bad.
    bool help = false;
    optind = 0;  // 0 restarts GNU getopt from scratch
    // getopt_long prints nothing itself; every message is worded here and printed by run_tilemap.
    opterr = 0;
    for (;;) {
        // The leading ':' makes a long option that is missing its value return ':' rather than
        // '?'.
        const int code = getopt_long(argc, argv, ":", kOptions, nullptr);
        if (code == -1) break;
        // E.g. "--help --version" prints the help, while "--version --help" prints the version,
        // since --version returns at once.
        if (help && code != kKeys) continue;
        switch (code) {
        case kWindow:
            o.screen.window = true;
            break;
        case kScale:
            if (!number_value("--scale", 1, kMaxScale, o.screen.scale, error)) return CommandLine::usage_error;
            scale_given = true;
            break;
        case kFps:
            if (!number_value("--fps", 0, kMaxFps, o.screen.fps, error)) return CommandLine::usage_error;
            fps_given = true;
            break;
        case kData:
            if (!*optarg) {
                error = "--data takes a file name";
                return CommandLine::usage_error;
            }
            o.data = optarg;
            o.data_named = true;
            break;
        case kGuides:
            o.guides = true;
            break;
        case kKeys:
            if (std::strcmp(optarg, "tiled") == 0) {
                o.keys = KeyProfile::tiled;
            } else if (std::strcmp(optarg, "classic") == 0) {
                o.keys = KeyProfile::classic;
            } else if (!help) {
                error = "--keys takes classic or tiled, not " + quoted_name(optarg);
                return CommandLine::usage_error;
            }
            break;
        case kHelpCode:
            help = true;
            break;
        case kVersion:
            return CommandLine::version;
        // argv[optind - 1] is the option left without a value, e.g. "--fps" as the last argument.
        case ':':
            error = quoted_name(argv[optind - 1]) + " takes a value";
            return CommandLine::usage_error;
        default:
            error = unknown_option(argv[optind - 1]);
            return CommandLine::usage_error;
        }
    }
    if (help) return CommandLine::help;
    // GNU getopt_long moves operands behind the options, so argc - optind counts them: "a.map
    // --window b.map" leaves two, and the message names both.
    if (argc - optind > 1) {
        error = "one MAP at most, not " + quoted_name(argv[optind]) + " and " + quoted_name(argv[optind + 1]);
        return CommandLine::usage_error;
    }
    if (optind < argc && !*argv[optind]) {
        error = "MAP takes a file name";
        return CommandLine::usage_error;
    }
    if (optind < argc) o.map = argv[optind];
    // Checked here, so "--scale 2 --window" is accepted as well as the other order.
    if (scale_given && !o.screen.window) {
        error = "--scale is for --window";
        return CommandLine::usage_error;
    }
    // A given --fps, even 0, is kept; only the default differs between window and full screen.
    if (o.screen.window && !fps_given) o.screen.fps = kWindowFps;
    return CommandLine::run;
}

int run_tilemap(int argc, char** argv, Document& d) {
    EditorOptions options;
    std::string error;
    switch (parse_command_line(argc, argv, options, error)) {
    case CommandLine::help:
        std::fputs(kHelp, stdout);
        std::fputs("\n", stdout);
        // options.keys holds a --keys given after --help, so the list is made for that profile.
        for (const std::string& line : help_lines(kHelpWidth, options.keys)) std::printf("%s\n", line.c_str());
        return 0;
    case CommandLine::version:
        std::puts("tilemap " TILEMAP_VERSION);
        return 0;
    case CommandLine::usage_error:
        std::fprintf(stderr, "tilemap: %s (usage: %s; see tilemap --help)\n", error.c_str(), kUsage);
        return kExitUsage;
    case CommandLine::run:
        break;
    }
    return run_editor(d, options);
}
