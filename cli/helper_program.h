// Handing a command over to a helper program installed beside lumora-cli.
#pragma once

#include <string>
#include <vector>

namespace lumora::cli {

// Replaces this process with `name` from the folder of the running program,
// called with `args`. The folder comes from the running program's own path
// (/proc/self/exe), never from the command line or the environment. Returns
// only when that fails; throws IoError naming the helper and the reason.
[[noreturn]] void RunHelperProgram(const std::string& name, const std::vector<std::string>& args);

}  // namespace lumora::cli
