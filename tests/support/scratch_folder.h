// A private folder for one test or benchmark, removed with everything in it
// afterwards, and small helpers to put bytes into files and read them back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lumora::testing {

class ScratchFolder {
public:
    // Creates a new folder under the temporary directory whose name starts
    // with `prefix`; throws std::runtime_error when that fails.
    explicit ScratchFolder(const std::string& prefix = "lumora-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::size_t entries() const;

private:
    std::filesystem::path path_;
};

// Makes a folder the current directory for the lifetime of this object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& folder);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace lumora::testing
