// The random draws of the noise attacks. Internal to attacks/.
//
// Every draw is a function of the seed and of the sample's place in the
// picture only (a counter through an integer mixing function), so the same
// seed gives the same bytes on every machine and whatever the vector path,
// and no draw waits for the one before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::attack_detail {

// Fastest: AVX2 where the processor has it (and LUMORA_SIMD is not off),
// else Plain. Both give the same bytes; tests name a path.
enum class NoisePath { Fastest, Avx2, Plain };

// Whether `path` can run here.
bool NoisePathAvailable(NoisePath path);

// Adds to each of `count` samples its own draw of a normal distribution of
// mean 0 and standard deviation `sigma` (> 0), rounded to the nearest whole
// number and saturated to 0..255: the picture a viewer would get from adding
// continuous noise and storing the result as bytes. The rounded values are
// drawn exactly from their distribution, to within 2^-63 per value. `count`
// is below 2^32.
void AddRoundedGaussianNoise(std::uint8_t* samples, std::size_t count, double sigma, std::uint64_t seed,
                             NoisePath path = NoisePath::Fastest);

// Turns each of `pixels` pixels of `channels` samples, independently with
// probability `share` (0..1), black or white (all its channels, either with
// probability one half).
void ScatterSaltAndPepper(std::uint8_t* samples, std::size_t pixels, int channels, double share, std::uint64_t seed);

}  // namespace lumora::attack_detail
