/*
 * Each character comes from the lowest bit of the next draw of one mt19937 seeded once.
 */
#include "tests/support/random_bits.h"

#include <random>

namespace lumora::testing {

std::string RandomBits(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bits(count, '0');
    for (char& bit : bits) bit = (random() & 1) ? '1' : '0';
    return bits;
}

}  // namespace lumora::testing
