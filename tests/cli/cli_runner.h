// Runs lumora-cli as a user's shell would, in a given folder, and collects
// what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with `args` from `folder`; its output goes through files
// named stdout and stderr in that folder.
CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args);

std::string ReadAll(const std::filesystem::path& path);

}  // namespace lumora::testing
