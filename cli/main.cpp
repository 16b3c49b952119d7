// lumora-cli: embed and extract watermarks from scripts, with the same core
// steps as the windows, so a file made by either decodes in the other.
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/commands.h"
#include "cli/extract_command.h"
#include "cli/helper_program.h"
#include "cli/options.h"
#include "cli/program_main.h"

namespace {

using namespace lumora::cli;

// Dispatches on the first argument; everything after it is passed on as the command's own argument
// list. With no arguments it prints the usage text to standard error and returns 2; an
// unrecognised command throws UsageError.
int RunCommand(const std::vector<std::string>& all) {
    if (all.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (command == "--help" || command == "-h" || command == "help") {
        // Help goes to standard output with exit code 0, unlike the no-argument case.
        std::cout << "lumora-cli — menyisipkan dan mengekstrak watermark pada citra BMP, PNG dan JPEG.\n\n" << kUsage;
        return 0;
    }
    if (command == "--version") {
        // LUMORA_VERSION is joined by string-literal concatenation, so it must expand to a string
        // literal.
        std::cout << "lumora-cli " LUMORA_VERSION "\n";
        return 0;
    }
    if (command == "capacity") return RunCapacity(args, std::cout);
    if (command == "embed") return RunEmbed(args, std::cout);
    if (command == "extract") return RunExtract(args, std::cout, /*tools=*/nullptr);
    // verify runs the same extract command and differs only in the DecodeCommand passed.
    if (command == "verify") return RunExtract(args, std::cout, /*tools=*/nullptr, DecodeCommand::Verify);
    if (command == "psnr") return RunPsnr(args, std::cout);
    if (command == "demo") return RunDemo(args, std::cout);
    if (command == "batch") return RunBatch(args, std::cout);
    if (command == "manifest") return RunManifest(args, std::cout);
    if (command == "robustness") RunHelperProgram("lumora-robustness", args);
    throw UsageError("Perintah tidak dikenal: " + command);
}

}  // namespace

// RunCommand is handed to RunProgram together with the unchanged argc and argv.
int main(int argc, char** argv) { return lumora::cli::RunProgram(argc, argv, RunCommand); }
