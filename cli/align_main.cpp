// lumora-align: the extract and verify commands of lumora-cli with the
// alignment of a suspect image to its source, in a program of its own so that
// lumora-cli starts without the alignment's image-processing libraries.
// lumora-cli extract ARGS runs lumora-align extract ARGS when the extraction
// must align or draw an error map (verify likewise).
#include <iostream>

#include "align/align.h"
#include "align/error_map.h"
#include "align/image_library_faults.h"
#include "cli/extract_command.h"
#include "cli/options.h"
#include "cli/program_main.h"

namespace {

using namespace lumora;

const align::RegistrationAligner kAligner;
const cli::AlignTools kTools{
    &kAligner,
    [](const Decoded& decoded, const Raster& suspect, const std::string& path) {
        align::SaveErrorMapPng(align::DrawErrorMap(decoded, suspect), path);
    },
};

// lumora-cli runs it as `lumora-align extract|verify OPTIONS...`.
int RunHandedOver(const std::vector<std::string>& all) {
    if (all.empty()) throw cli::UsageError("Perintah extract atau verify belum diberikan");
    const std::vector<std::string> args(all.begin() + 1, all.end());
    if (all[0] == cli::CommandName(cli::DecodeCommand::Extract)) return cli::RunExtract(args, std::cout, &kTools);
    if (all[0] == cli::CommandName(cli::DecodeCommand::Verify)) {
        return cli::RunExtract(args, std::cout, &kTools, cli::DecodeCommand::Verify);
    }
    throw cli::UsageError("Perintah tidak dikenal: " + all[0]);
}

}  // namespace

int main(int argc, char** argv) {
    return cli::RunProgram(argc, argv, [](const std::vector<std::string>& all) {
        return align::RunTranslatingImageLibraryFaults([&] { return RunHandedOver(all); });
    });
}
