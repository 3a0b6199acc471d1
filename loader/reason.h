// A refusal's reason handed to a C caller: one line, cut to the caller's buffer and always
// terminated; a NULL or empty buffer gets nothing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/one_line.h"

inline void copy_reason(const std::string& reason, char* buffer, std::size_t size) {
    if (buffer && size > 0) std::snprintf(buffer, size, "%s", one_line(reason).c_str());
}
