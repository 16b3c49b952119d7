#include "cli/program_main.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>

#include "cli/commands.h"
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
    } catch (const std::bad_alloc&) {
        std::cerr << "lumora-cli: memori tidak cukup\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // The library's own text is English; say it with the program's words.
        std::cerr << "lumora-cli: " << e.path1().string() << ": " << posix::DescribeErrno(e.code().value()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n";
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
