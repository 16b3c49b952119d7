// Runs lumora-cli as a child process with bounded memory and time, the way a
// user or a script would start it, and collects its exit code and output.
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

struct CliResult {
    int exitCode = -1;  // -1 when the child did not exit normally
    int signal = 0;     // the signal that ended it, 0 if none
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs LUMORA_CLI with `args` in `workDir`.
CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                 const CliLimits& limits = {});

// Whether an unprivileged child can run lumora-cli and enter `folder` (false
// when not root or when the checkout is not reachable for other users).
bool CanRunUnprivileged(const std::filesystem::path& folder);

// Readable summary of a run for failure messages.
std::string Describe(const CliResult& result);

}  // namespace lumora::testing
