// The embedding of the repeated layout (repetition.h), for both methods.
//
// DCT: the payload bits are laid over the slots with the DCT password and
// embedded as in the single layout, each carrying block shifting its DC
// coefficient by the strength. Adaptive: the payload is scrambled with the
// watermark password as in the single layout, laid over the slots with the
// block password, and each carrying block is rewritten with its noise drawn
// from where the slot permutation left the generator.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora {

// Embeds settings.repeat.copies copies of `bits` (0: as many as fit) into a
// copy of `host`, drawing from `generator` (left where the noise ends for the
// adaptive method, after the slot permutation for DCT). The host must be 8-
// or 24-bit and `bits` not empty (EncodeWatermark checks both). Throws Refusal
// NotPlaceable when not one copy fits in whole blocks, PayloadTooLarge when
// more copies are asked for than fit; RangeError for a negative count of
// copies.
Raster EncodeRepeated(const Raster& host, std::string_view bits, const MethodSettings& settings,
                      std::uint32_t& generator);

}  // namespace lumora
