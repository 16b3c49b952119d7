// lumora-align: the extract command of lumora-cli with the alignment of a
// suspect image to its source, in a program of its own so that lumora-cli
// starts without the alignment's image-processing libraries. lumora-cli
// extract ARGS runs lumora-align ARGS when the extraction must align or draw
// an error map.
#include <iostream>

#include "align/aligned_extraction.h"
#include "align/error_map.h"
#include "cli/extract_command.h"
#include "cli/program_main.h"

namespace {

using namespace lumora;

const cli::Aligner kAligner{
    [](Raster&& suspect, const Raster& source, std::string_view sourceBits, const MethodSettings& settings) {
        return align::ExtractAligned(std::move(suspect), source, sourceBits, settings, /*align=*/true);
    },
    [](const align::AlignedExtraction& extraction, const std::string& path) {
        align::SaveErrorMapPng(align::DrawErrorMap(extraction), path);
    },
};

}  // namespace

int main(int argc, char** argv) {
    return cli::RunProgram(
        argc, argv, [](const std::vector<std::string>& args) { return cli::RunExtract(args, std::cout, &kAligner); });
}
