// Images, payloads and settings shared by the pipeline's tests.
#pragma once

#include <cstdint>
#include <string>

#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora::testing {

// A photograph-like raster of any format (random bytes over a ramp), the
// same for the same seed.
Raster Photo(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed);

// `count` "0"/"1" characters from a seed.
std::string Bits(std::size_t count, std::uint32_t seed);

// Settings of `method` with fixed passwords and strength.
MethodSettings SettingsFor(Method method, std::int32_t block, char channel = 'g');

const char* MethodName(Method method);

}  // namespace lumora::testing
