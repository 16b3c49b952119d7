// What every command-line program of Lumora does around its command: file
// signals handled, failures reported in the program's words with their exit
// codes, and standard output checked before success is claimed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora::cli {

using Command = std::function<int(const std::vector<std::string>& args)>;

// Runs `command` with the program's arguments and returns the exit code:
// the command's own, 2 for a usage error (followed by the usage text), 1 for
// any other failure or when standard output could not be written.
int RunProgram(int argc, char** argv, const Command& command);

}  // namespace lumora::cli
