// The literal extraction rule, kept to measure it against the one in use:
// each block goes through Dct2D and "1" is read when the mean of all its
// coefficients in the watermarked image exceeds the mean in the source image.
// That mean is dominated by the rounding noise of the embedding's inverse
// transform, so it misreads many bits of real photographs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/raster.h"

namespace lumora::detail {

// Same selection, walk, checks and errors as ExtractDct8/24.
std::string ExtractDctByCoefficientMean(const Raster& marked, const Raster& source, std::int32_t count,
                                        std::string_view password, char channel);

}  // namespace lumora::detail
