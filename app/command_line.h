// tilemap [options] [MAP], read with getopt_long.
#pragma once

#include <string>

#include "app/editor_options.h"
#include "edit/document.h"

enum class CommandLine { run, help, version, usage_error };

// Fills `options`; for a usage error `error` says what was wrong.
CommandLine parse_command_line(int argc, char** argv, EditorOptions& options, std::string& error);
// The program: help or version on stdout and 0; a usage error on stderr and kExitUsage; else
// the editor runs on `d` and its status is returned.
int run_tilemap(int argc, char** argv, Document& d);
