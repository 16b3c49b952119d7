// The one way tests and benchmarks start lumora-cli (or another program): a
// child process with an argument vector and no shell, bounded memory and time,
// started the way a user or a script would, with its exit code and output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora::testing {

struct CliLimits {
    // Address space of the child (RLIMIT_AS). Sanitizer builds reserve far
    // more address space than they use, so there the same figure bounds the
    // resident memory instead (hard_rss_limit_mb).
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    // Wall-clock bound; the child is killed after it.
    int seconds = 60;
    // Largest file the child may write (RLIMIT_FSIZE), set as a shell's
    // `ulimit -f` does: a write past it raises SIGXFSZ, which the program
    // must handle itself.
    std::optional<std::uint64_t> fileBytes;
    // A file that takes the child's standard output instead of the pipe
    // (such as /dev/full); `out` then stays empty.
    std::optional<std::string> standardOutput;
    // Run as the unprivileged user "nobody" when started as root, so that
    // file permissions apply to the child.
    bool unprivileged = false;
    // Extra environment, "NAME=value".
    std::vector<std::string> environment;
};

// For tests that run whole commands (robustness runs, alignment) rather than
// test the limits themselves: room for OpenCV's threads and a slow sanitizer build.
inline const CliLimits kCommandLimits = [] {
    CliLimits limits;
    limits.memoryBytes = std::uint64_t{4} << 30;
    limits.seconds = 600;
    return limits;
}();

struct CliResult {
    int exitCode = -1;  // -1 when the child did not exit normally
    int signal = 0;     // the signal that ended it, 0 if none
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs the lumora-cli of this build with `args` in `workDir`. Never throws;
// a child that could not be started exits with 126 or 127.
CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                 const CliLimits& limits = {});

// The same for any program: `program` is a path, or a name looked up in PATH.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, const CliLimits& limits = {});

// The path of the lumora-cli of this build.
const char* CliPath();

// Whether an unprivileged child can run lumora-cli and enter `folder` (false
// when not root or when the checkout is not reachable for other users).
bool CanRunUnprivileged(const std::filesystem::path& folder);

// Readable summary of a run for failure messages.
std::string Describe(const CliResult& result);

}  // namespace lumora::testing
