// Extraction from a suspect image that may first need aligning to its source,
// shared by the aligning program beside lumora-cli, the decoding windows and
// the robustness lab.
//
// ExtractAligned either takes the suspect as it is (today's extraction, with
// its refusals) or aligns it (align.h) and, when the alignment is confident,
// extracts from the aligned copy (readout.h). A doubtful or failed alignment
// extracts nothing.
#pragma once

#include <string_view>

#include "align/align.h"
#include "align/readout.h"
#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora::align {

// Throws what ExtractWatermark throws (Refusal, RangeError) for the image read.
AlignedExtraction ExtractAligned(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options = {});

// The same, taking the suspect over: read as it is (`align` false), it is kept
// as `image` without a copy, which spares a whole raster.
AlignedExtraction ExtractAligned(Raster&& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options = {});

}  // namespace lumora::align
