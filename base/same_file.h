// Whether an output would overwrite an input, judged by device and inode, not by name.
#pragma once

#include <string>

// True when `output` is the file `input` is, through links, and for a descriptor's name
// ("-", /dev/stdout, /dev/fd/N) the file behind the descriptor. A name not there yet is no
// input.
bool same_file(const std::string& input, const std::string& output);
