// The extract command of lumora-cli.
//
// Aligning a suspect needs the image-processing libraries, which take tens of
// milliseconds to load at every start, so lumora-cli is built without them:
// an extraction that must align (or draw an error map) is handed over, before
// any pixel is decoded, to lumora-align, the same command in a program
// carrying the alignment.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "align/readout.h"
#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora::cli {

// The alignment, in the program that carries it.
struct Aligner {
    // Aligns the suspect to the source, then reads it (align/aligned_extraction.h).
    align::AlignedExtraction (*extract)(Raster&& suspect, const Raster& source, std::string_view sourceBits,
                                        const MethodSettings& settings);
    // Draws the extraction's error map into a new PNG file (align/error_map.h).
    void (*saveErrorMap)(const align::AlignedExtraction& extraction, const std::string& path);
};

// The program carrying the alignment, installed beside lumora-cli.
inline constexpr const char* kAlignProgram = "lumora-align";

// `aligner` null: an extraction needing it runs kAlignProgram with `args`
// instead, and this returns only by throwing.
int RunExtract(const std::vector<std::string>& args, std::ostream& out, const Aligner* aligner);

}  // namespace lumora::cli
