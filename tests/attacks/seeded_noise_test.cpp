#include "attacks/seeded_noise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora::attack_detail {
namespace {

// The vector path must give the plain path's bytes: every length around the
// sixteen-sample step, samples near both ends of the range (saturation), and
// deviations from ones where few cells straddle to ones where most outcomes do.
TEST(SeededNoise, TheVectorPathGivesThePlainBytes) {
    if (!NoisePathAvailable(NoisePath::Avx2)) GTEST_SKIP() << "no AVX2 here";
    for (const double sigma : {0.3, 2.0, 8.0, 40.0, 128.0}) {
        for (const std::size_t count : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                        std::size_t{1000}, std::size_t{70001}}) {
            SCOPED_TRACE("sigma " + std::to_string(sigma) + ", " + std::to_string(count) + " samples");
            std::vector<std::uint8_t> plain(count);
            for (std::size_t i = 0; i < count; ++i) plain[i] = static_cast<std::uint8_t>((i * 97 + i / 7) % 256);
            std::vector<std::uint8_t> vector = plain;
            AddRoundedGaussianNoise(plain.data(), count, sigma, 11, NoisePath::Plain);
            AddRoundedGaussianNoise(vector.data(), count, sigma, 11, NoisePath::Avx2);
            EXPECT_EQ(plain, vector);
        }
    }
}

}  // namespace
}  // namespace lumora::attack_detail
