// What the subcommands of tilemap-tool share: reporting and option parsing.
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file could not be read, made or written
constexpr int kExitUsage = 2;

// "tilemap-tool: FILE: REASON" on stderr; returns kExitFailed.
int report(const std::string& file, const std::string& reason);
// The reason and the subcommand's usage on one line of stderr; returns kExitUsage.
int usage_error(const std::string& reason, const char* usage);
void warn(const std::string& text);

// getopt_long over a subcommand's arguments (argv[0] is the subcommand). Calls on_option
// for each option; the rest are returned as operands. False after a usage error is printed.
struct OptionParser {
    const char* usage;
    std::vector<option> options;  // without the terminating entry
    bool parse(int argc, char** argv, std::vector<std::string>& operands,
               const std::function<bool(int code, const char* arg)>& on_option) const;
};

int run_sheet(int argc, char** argv);
int run_export(int argc, char** argv);
int run_import(int argc, char** argv);
int run_rules(int argc, char** argv);

struct TileArt;
struct IndexedPng;
// The sheet as an 8-bit indexed PNG with its palette, index 0 transparent; it reads `sheet`
// as it is written.
IndexedPng tile_art_png(const TileArt& sheet);
