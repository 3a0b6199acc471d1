// A fresh directory ("PREFIX-XXXXXX", under the system's temp folder unless told), removed with
// everything in it when the test ends. path() is empty when none could be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "tilemap",
                        const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
        std::string pattern = (under / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
