// Running a helper program as a child process and collecting what it says:
// the batch runs lumora-align this way, since it cannot hand its whole
// process over as a single command does.
#pragma once

#include <string>
#include <vector>

namespace lumora::cli {

struct ChildOutput {
    int exitCode = -1;  // the program's exit code; -1 when a signal ended it
    std::string out;    // its standard output
    std::string err;    // its standard error
};

// Runs the program at `path` with `args` (argv[1] on), the same environment
// and no standard input, and waits for it. Safe from several threads at once.
// Throws IoError naming the program when it cannot be started.
ChildOutput RunChildProgram(const std::string& path, const std::vector<std::string>& args);

}  // namespace lumora::cli
