// scratch_dir.h -- a fresh temporary working directory for a test, removed afterwards
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

class ScratchDir {
public:
    // Creates /tmp/<prefix>.XXXXXX and makes it the working directory.
    explicit ScratchDir(const std::string& prefix) : home_(std::filesystem::current_path()) {
        std::string pattern = "/tmp/" + prefix + ".XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) {
            path_ = pattern;
            std::filesystem::current_path(path_);
        }
    }
    // Restores the working directory and removes the scratch directory.
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(home_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};
