// The DCT strength chosen from a quality target: the largest strength whose
// watermarked image keeps its PSNR against the host at or above the target.
//
// The PSNR falls as the strength grows (every pixel of a handled block moves
// by about strength / B), so the strengths are bisected: about twenty
// encodings of the whole image, each drawn from a generator of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora {

// The strongest strength tried.
inline constexpr std::int32_t kMaxChosenStrength = 1 << 20;

struct ChosenStrength {
    std::int32_t strength = 0;
    double psnr = 0;  // of `marked` against the host
    Raster marked;
};

// Encodes `bits` into `host` (EncodeWatermark with `settings`, whose DCT
// strength is replaced) at the largest strength in 1..kMaxChosenStrength
// whose PSNR is at least `target` dB. Throws LumoraError with an Indonesian
// message for the adaptive method (it has no strength to choose), for a target
// that is not a finite number above 0, and when even strength 1 falls below
// the target; Refusal as EncodeWatermark does. Reads no process-wide state.
ChosenStrength EncodeAtPsnr(const Raster& host, std::string_view bits, MethodSettings settings, double target);

}  // namespace lumora
