// Output names that stand for a descriptor the process inherited: "-" (standard output),
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N. Written through the descriptor,
// never reopened by name: reopening would truncate a file the shell opened for appending.
#pragma once

#include <string>

// The descriptor `path` names, or -1. Only the text counts; links are not followed here.
int named_descriptor(const std::string& path);
