/*
 * Writes the tool's stderr lines, each passed through one_line, and returns the exit status that
 * goes with each kind. OptionParser wraps getopt_long, so a subcommand supplies only a long-option
 * table and a callback; unknown options and missing values are turned into usage errors before the
 * callback sees them.
 */
#include "tools/tilemap_tool/command.h"

#include <cstdio>

#include "base/one_line.h"

int report(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "tilemap-tool: %s: %s\n", one_line(file).c_str(),
                 one_line(reason).c_str());
    return kExitFailed;
}

int usage_error(const std::string& reason, const char* usage) {
    std::fprintf(stderr, "tilemap-tool: %s (usage: %s)\n", one_line(reason).c_str(), usage);
    return kExitUsage;
}

void warn(const std::string& text) {
    std::fprintf(stderr, "tilemap-tool: warning: %s\n", one_line(text).c_str());
}

bool OptionParser::parse(int argc, char** argv, std::vector<std::string>& operands,
                         const std::function<bool(int code, const char* arg)>& on_option) const {
    // getopt_long needs a table ending in an all-zero entry. `options` is kept without one, so a
    // copy gets it.
    std::vector<option> table = options;
    table.push_back({nullptr, 0, nullptr, 0});
    std::string short_options = ":";  // ':' first: a missing argument is told apart
    for (const option& o : options)
        if (o.val > 0 && o.val < 128) short_options += char(o.val) + std::string(o.has_arg ? ":" : "");
    // Resetting optind lets parse run again within one process. opterr = 0 silences getopt so the
    // tool prints its own messages.
    optind = 0;                        // 0 restarts GNU getopt from scratch
    opterr = 0;
    for (;;) {
        int index = -1;
        const int code = getopt_long(argc, argv, short_options.c_str(), table.data(), &index);
        if (code == -1) break;
        if (code == '?') {
            // optopt holds an unknown short letter. For an unknown long option it is 0, and the
            // offending word is the one just consumed, argv[optind - 1].
            const std::string bad = optopt ? std::string("-") + char(optopt) : argv[optind - 1];
            usage_error("unknown option " + bad, usage);
            return false;
        }
        if (code == ':') {
            usage_error(std::string("option ") + argv[optind - 1] + " needs a value", usage);
            return false;
        }
        if (!on_option(code, optarg)) return false;
    }
    // GNU getopt moves non-options behind the options, so from optind on everything is an operand.
    for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
    return true;
}
