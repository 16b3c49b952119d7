/*
 * Owns a temporary folder made by mkdtemp and removed recursively on destruction, switches the
 * working directory for a scope, and moves whole files as bytes. Both destructors pass a
 * std::error_code, so cleanup failures are ignored instead of thrown.
 */
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumora::testing {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    // mkdtemp rewrites the six trailing X characters in place, so the pattern buffer ends up
    // holding the created name.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // A test may have taken its own rights away to provoke a failure.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::size_t ScratchFolder::entries() const {
    // Counts direct children only; a folder that cannot be listed throws filesystem_error.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
}

// The old directory is captured before the switch.
CurrentDirectory::CurrentDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentDirectory::~CurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace lumora::testing
