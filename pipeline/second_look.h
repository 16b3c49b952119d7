// The second look of AlignMode::Auto at a suspect in its source's frame: a
// copy of the same size may still have been edited (brightened, turned,
// mirrored), so when reading it as it is does not detect the watermark, it is
// aligned and read again, and the reading with the stronger detection verdict
// (detection.h) is given. A marked copy read as it is costs nothing extra,
// and neither does a payload too short to be detected even when read whole.
#pragma once

#include <string_view>

#include "core/raster.h"
#include "pipeline/decode.h"

namespace lumora {

// Whether Decode gives the suspect a second look: AlignMode::Auto, the
// verdict asked for, and a suspect the auto rule would read as it is.
bool GivesSecondLook(const Raster& suspect, const Raster& source, const DecodeOptions& options);

// The suspect read as it is and, when that does not detect the watermark,
// aligned and read again. The alignment's report says why it was made
// (AlignReason::NotDetected) and whether its reading was kept; without an
// aligner the first reading comes back with `alignmentWanted` set. Throws
// what Decode throws for the first reading.
Decoded DecodeWithSecondLook(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                             const MethodSettings& settings, const DecodeOptions& options);

}  // namespace lumora
