// lumora-cli: embed and extract watermarks from scripts, with the same core
// steps as the windows, so a file made by either decodes in the other.
#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/helper_program.h"
#include "cli/options.h"
#include "core/posix_file.h"

namespace {

using namespace lumora::cli;

int RunCommand(const std::vector<std::string>& all) {
    if (all.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << "lumora-cli — menyisipkan dan mengekstrak watermark pada citra BMP, PNG dan JPEG.\n\n"
                      << kUsage;
            return 0;
        }
        if (command == "--version") {
            std::cout << "lumora-cli " LUMORA_VERSION "\n";
            return 0;
        }
        if (command == "capacity") return RunCapacity(args, std::cout);
        if (command == "embed") return RunEmbed(args, std::cout);
        if (command == "extract") return RunExtract(args, std::cout);
        if (command == "psnr") return RunPsnr(args, std::cout);
        if (command == "demo") return RunDemo(args, std::cout);
        if (command == "robustness") RunHelperProgram("lumora-robustness", args);
        throw UsageError("Perintah tidak dikenal: " + command);
    } catch (const UsageError& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "lumora-cli: memori tidak cukup\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // The library's own text is English; say it with the program's words.
        std::cerr << "lumora-cli: " << e.path1().string() << ": " << lumora::posix::DescribeErrno(e.code().value())
                  << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lumora-cli: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    lumora::posix::InstallFileSignalHandling();
    const int code = RunCommand(std::vector<std::string>(argv + 1, argv + argc));
    // A result that never reached its reader (a full disk, a closed pipe) is
    // a failure, not a success.
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        const int error = errno;
        std::cerr << "lumora-cli: keluaran standar tidak dapat ditulis"
                  << (error ? ": " + lumora::posix::DescribeErrno(error) : std::string()) << "\n";
        return 1;
    }
    return code;
}
