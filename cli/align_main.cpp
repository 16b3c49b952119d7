// lumora-align: the extract command of lumora-cli with the alignment of a
// suspect image to its source, in a program of its own so that lumora-cli
// starts without the alignment's image-processing libraries. lumora-cli
// extract ARGS runs lumora-align ARGS when the extraction must align or draw
// an error map.
#include <iostream>

#include "align/align.h"
#include "align/error_map.h"
#include "cli/extract_command.h"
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

}  // namespace

int main(int argc, char** argv) {
    return cli::RunProgram(
        argc, argv, [](const std::vector<std::string>& args) { return cli::RunExtract(args, std::cout, &kTools); });
}
