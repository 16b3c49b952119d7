// The encoding steps shared by the windows and the command-line tool: from the
// payload bits to the watermarked raster.
//
// In order: refuse an empty payload; refuse a payload longer than the
// capacity; refuse a host that is neither 8- nor 24-bit; select the blocks
// (once) and refuse a payload whose bits would not each land in a block of
// their own inside the image; copy the host; embed with the method: DCT into
// the selected blocks, adaptive the bits scrambled with the watermark password
// into the selected blocks, its noise continuing from where the selection left
// the generator. With settings.repeat asking for the repeated layout, the
// selection and its placement check give way to that layout's own
// (repeated_encode.h). Refusals throw Refusal before anything is copied.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/raster.h"
#include "pipeline/method_settings.h"
#include "pipeline/refusal.h"

namespace lumora {

// The payload's own refusals, in their order: empty, then longer than the
// host's capacity at settings.block. Sets BlockSize to settings.block once the
// payload is not empty, as the whole sequence does; draws nothing and copies
// nothing, so a window can refuse the payload before reading its other boxes.
void RefuseUnfitPayload(const Raster& host, std::string_view bits, const MethodSettings& settings);

// Refuses a DCT strength below 1 with RangeError: 0 changes no block and a
// negative one inverts every bit, so either "embeds" a watermark that is never
// found. The command line and the robustness lab call it before embedding;
// the encoding windows accept any whole number, as they always have. The
// adaptive method has no strength and passes.
void RefuseWeakStrength(const MethodSettings& settings);

// What the windows and the command-line tool call: RefuseUnfitPayload, then
// the embedding drawing from the process-wide keyed generator, leaving it
// where the embedding routines would.
Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings);

// The same steps with the block size taken from settings.block and every draw
// from `generator` (left where the process-wide one would be): no process-wide
// value is read or written, so calls on different threads do not interfere.
Raster EncodeWatermark(const Raster& host, std::string_view bits, const MethodSettings& settings,
                       std::uint32_t& generator);

}  // namespace lumora
