// Refusing with a reason: the one line a reader or writer hands back when it gives up.
#pragma once

#include <cstring>
#include <string>
#include <utility>

// Sets `error` and returns false, for `return ok || fail(...)` chains.
inline bool fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// "WHAT (the system's reason for err)".
inline bool fail_errno(std::string& error, const char* what, int err) {
    return fail(error, std::string(what) + " (" + std::strerror(err) + ")");
}
