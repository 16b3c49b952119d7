// The extract command of lumora-cli.
//
// Aligning a suspect needs the image-processing libraries, which take tens of
// milliseconds to load at every start, so lumora-cli is built without them:
// an extraction that must align (or draw an error map) is handed over, before
// any pixel is decoded, to lumora-align, the same command in a program
// carrying the alignment. The verify command is the extraction without the
// payload file: it answers whether the watermark is in the copy.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/helper_program.h"
#include "core/raster.h"
#include "pipeline/decode.h"

namespace lumora::cli {

// The alignment, in the program that carries it.
struct AlignTools {
    const align::Aligner* aligner;
    // Draws a decoding's error map into a new PNG file (align/error_map.h);
    // `suspect` is the image handed to Decode.
    void (*saveErrorMap)(const Decoded& decoded, const Raster& suspect, const std::string& path);
};

// The program carrying the alignment, installed beside lumora-cli.
inline constexpr const char* kAlignProgram = "lumora-align";

// What a decoding command does with its result.
enum class DecodeCommand {
    Extract,  // writes the decoded payload; exit code 0 whatever the verdict
    Verify,   // writes no payload; exit code 0 when detected, 3 when not
};

// The name a command is given on the command line ("extract", "verify").
const char* CommandName(DecodeCommand command);

// Exit code of verify for a watermark not detected.
inline constexpr int kNotDetected = 3;

// How a decoding that needs the alignment is handed over to kAlignProgram:
// called with the program's name and its arguments, it must not return (it
// replaces the process, or throws for a caller that runs the program itself).
using HandOver = void (*)(const std::string& program, const std::vector<std::string>& args);

// `tools` null: a decoding needing them calls `handOver` with kAlignProgram,
// the command's name and `args` instead, and this returns only by throwing.
int RunExtract(const std::vector<std::string>& args, std::ostream& out, const AlignTools* tools,
               DecodeCommand command = DecodeCommand::Extract, HandOver handOver = RunHelperProgram);

}  // namespace lumora::cli
