// What the command-line tool says about capacity beyond the literal figure:
// how many bits fit in blocks lying wholly inside the image, and, when an
// embedding cannot place its payload, why and what would place it.
#pragma once

#include <cstdint>
#include <string>

#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora {

// The bits that can land in whole blocks: of the first `capacity` steps of a
// walk, those whose block lies wholly inside a width x height image, counted
// for the walk that has fewer (so the figure holds for both methods). 0 when
// no block fits (a side shorter than the block). Throws RangeError for a
// negative size or a block below 1.
std::int64_t WholeBlockCapacity(std::int32_t width, std::int32_t height, std::int32_t block);

// Indonesian text (one or more sentences) for a payload of `count` bits that
// `settings` cannot place on `host`: that selected blocks reach past the edge
// (the sides not being multiples of the block), how many bits whole blocks
// hold in the method's walk, which smaller block size places this payload with the same password,
// and that the repeated layout (--repeat) uses whole blocks only. Draws from a
// generator of its own; reads no process-wide state.
std::string PlacementAdvice(const Raster& host, std::int32_t count, const MethodSettings& settings);

}  // namespace lumora
