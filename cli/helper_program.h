// Handing a command over to a helper program that lumora-cli runs for it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumora::cli {

// Where the helper `name` is looked for, in order, given the folder of the
// running program: the private helper folder of an installed copy
// (<folder>/../libexec/lumora, the path the build was configured with), then
// the folder itself (the build tree).
std::vector<std::filesystem::path> HelperCandidates(const std::filesystem::path& programFolder,
                                                    const std::string& name);

// Replaces this process with `name`, the first of HelperCandidates() that
// exists, called with `args`. The folder comes from the running program's own
// path (/proc/self/exe), never from the command line, the environment or PATH.
// Returns only when that fails; throws IoError naming the helper and the reason.
[[noreturn]] void RunHelperProgram(const std::string& name, const std::vector<std::string>& args);

}  // namespace lumora::cli
