// Replacing a file in one step: the new content goes to a temporary file beside the target,
// is flushed to disk and checked, and only then renamed over the target. A failure at any
// point leaves the old file, if any, as it was and removes the temporary file.
#pragma once

#include <functional>
#include <string>

// Writes the content to `fd`; returns 0 or an errno.
using WriteBody = std::function<int(int fd)>;
// Looks at the finished temporary file before it replaces the target; false with a reason
// stops the write.
using CheckTemp = std::function<bool(const std::string& temp_path, std::string& error)>;

// Links are followed, never replaced: the file at the end of the chain is written, and created
// when the chain ends at a name that does not exist; a loop is refused. An existing target
// keeps its mode, and its owner and group where the process may set them. Temporary names
// ("NAME.tmp-PID-N", NAME cut short where the whole would pass NAME_MAX) of saves whose process
// is gone are removed. A write past the file size limit fails with EFBIG instead of ending the
// process. On failure `error` gets the reason.
bool write_file_atomically(const std::string& path, const WriteBody& write, std::string& error,
                           const CheckTemp& check = nullptr);

// Returns 0 or errno.
int write_all(int fd, const void* data, size_t size);
