// Seeded random watermark bits for tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora::testing {

// `count` characters '0' and '1', the low bits of std::mt19937 seeded with
// `seed`: the same string for the same seed on every machine. Never throws
// but std::bad_alloc.
std::string RandomBits(std::size_t count, std::uint32_t seed);

}  // namespace lumora::testing
