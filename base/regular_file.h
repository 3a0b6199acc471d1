// Opening a file to read it, judged on the opened descriptor rather than on the name, so that
// nothing swapped in after a look can block the caller.
#pragma once

#include <cstdio>
#include <string>

// A descriptor for reading `path`, or -1 with errno set. Opening does not wait for a pipe's
// writer.
int open_to_read(const std::string& path);
// A descriptor of the regular file at `path`, or -1 with `error` set ("cannot open (REASON)").
int open_regular_file(const std::string& path, std::string& error);
// The same as a stream to read, or nullptr with `error` set.
std::FILE* open_regular_stream(const std::string& path, std::string& error);
