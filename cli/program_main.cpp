/*
 * Wraps a command in the process setup every program shares. The heap policy and file signal
 * handling are installed before the command runs. The command's exceptions are turned into
 * messages and exit codes. A failed flush of standard output then replaces any code with 1.
 */
#include "cli/program_main.h"

#include <cerrno>
#include <iostream>

#include "cli/commands.h"
#include "cli/failure_message.h"
#include "cli/options.h"
#include "core/io/huge_page_heap.h"
#include "core/io/posix_file.h"

namespace lumora::cli {
namespace {

int RunReportingFailures(const Command& command, const std::vector<std::string>& args) {
    try {
        return command(args);
    } catch (const UsageError& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (...) {
        std::cerr << "lumora-cli: " << FailureMessage(std::current_exception()) << "\n";
        return 1;
    }
}

}  // namespace

int RunProgram(int argc, char** argv, const Command& command) {
    ServeLargeAllocationsFromHugePages();
    posix::InstallFileSignalHandling();
    const int code = RunReportingFailures(command, std::vector<std::string>(argv + 1, argv + argc));
    // A result that never reached its reader (a full disk, a closed pipe) is
    // a failure, not a success.
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        const int error = errno;
        std::cerr << "lumora-cli: keluaran standar tidak dapat ditulis"
                  << (error ? ": " + posix::DescribeErrno(error) : std::string()) << "\n";
        return 1;
    }
    return code;
}

}  // namespace lumora::cli
