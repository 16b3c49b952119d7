// Reads --repeat: at embedding "fill" (as many whole copies as fit) or a
// number of copies; at extraction also "single", to force a layout the
// decoder would otherwise recognise by itself.
#pragma once

#include "cli/options.h"
#include "pipeline/decode.h"
#include "pipeline/repetition.h"

namespace lumora::cli {

// Embedding: the single layout when --repeat is absent. A value other than
// "fill" or a whole number from 1 is a UsageError.
RepeatSettings ReadRepeatSettings(const Options& options);

// Extraction: sets the layout read and its copies in `decode` (Auto when
// --repeat is absent). A value other than "single", "fill" or a whole number
// from 1 is a UsageError.
void ReadRepeatChoice(const Options& options, DecodeOptions& decode);

// "single" or "repeated", as the JSON output names a layout.
const char* LayoutName(Layout layout);

}  // namespace lumora::cli
