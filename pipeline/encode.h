// The encoding steps shared by the windows and the command-line tool: from the
// payload bits to the watermarked raster.
//
// In order: refuse an empty payload; set BlockSize; refuse a payload longer
// than the capacity; refuse a host that is neither 8- nor 24-bit; refuse a
// payload whose bits would not each land in a block of their own inside the
// image; copy the host; DCT pads a copy of the bits with "1" to the capacity
// and selects as many blocks as there are payload bits, adaptive scrambles the
// bits with the watermark password; embed into the 8-bit image or the chosen
// channel. Refusals throw Refusal before anything is copied.
#pragma once

#include <string_view>

#include "core/raster.h"
#include "pipeline/method_settings.h"
#include "pipeline/refusal.h"

namespace lumora {

Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings);

}  // namespace lumora
