/*
 * Builds a square test raster from a single seeded mt19937 in three passes. First it sums
 * value-noise octaves into a float field, then it draws six soft-edged discs, and last it mixes,
 * per pixel, a vertical gradient, the field, the discs, a per-channel tint and Gaussian grain,
 * rounding and clamping to bytes. Every random draw comes from that one generator in a fixed
 * order, so a given seed always fixes the image.
 */
#include "synthetic_photo.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace lumora::bench {

Raster SyntheticPhoto(std::int32_t side, PixelFormat format, std::uint32_t seed, bool clipping) {
    std::mt19937 random(seed);
    std::normal_distribution<float> grain(0.0f, 1.5f);
    std::vector<float> field(static_cast<std::size_t>(side) * side, 0.0f);
    // Cell sizes halve from side/4 down to 2, so side 256 gives six octaves: 64, 32, 16, 8, 4 and
    // 2.
    for (int cell = side / 4; cell >= 2; cell /= 2) {
        // The two extra knots per axis let the last cell in a row or column read k0[1] and the row
        // below (k1) without leaving the lattice.
        const int lattice = side / cell + 2;
        std::vector<float> knots(static_cast<std::size_t>(lattice) * lattice);
        for (auto& k : knots) k = std::uniform_real_distribution<float>(-1, 1)(random);
        // Amplitude shrinks with cell size: for side 256, cell 64 gives 60·0.25^0.55 ≈ 28, while
        // cell 2 gives about 4.
        const float amplitude = 60.0f * std::pow(static_cast<float>(cell) / side, 0.55f);
        for (int y = 0; y < side; ++y) {
            const int ky = y / cell;
            float fy = static_cast<float>(y % cell) / cell;
            // Smoothstep (3f²−2f³) makes the blend's slope zero at each knot, so cell borders
            // leave no visible creases.
            fy = fy * fy * (3 - 2 * fy);
            for (int x = 0; x < side; ++x) {
                const int kx = x / cell;
                float fx = static_cast<float>(x % cell) / cell;
                fx = fx * fx * (3 - 2 * fx);
                const float* k0 = &knots[static_cast<std::size_t>(ky) * lattice + kx];
                const float* k1 = k0 + lattice;
                const float top = k0[0] + (k0[1] - k0[0]) * fx;
                const float bottom = k1[0] + (k1[1] - k1[0]) * fx;
                field[static_cast<std::size_t>(y) * side + x] += amplitude * (top + (bottom - top) * fy);
            }
        }
    }
    struct Disc {
        float x, y, radius, level;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 6; ++i) {
        float level = std::uniform_real_distribution<float>(-50, 50)(random);
        // With clipping, the first two discs get levels of +160 and −150, far beyond the ±50 of
        // the rest, so their insides are pushed to the clamp limits.
        if (clipping && i < 2) level = i == 0 ? 160.0f : -150.0f;
        discs.push_back({std::uniform_real_distribution<float>(0, side)(random),
                         std::uniform_real_distribution<float>(0, side)(random),
                         std::uniform_real_distribution<float>(side / 16.0f, side / 5.0f)(random), level});
    }
    Raster image(side, side, format);
    const int channels = format == PixelFormat::Bit24 ? 3 : 1;
    const float tint[3] = {-12, 4, 10};
    for (int y = 0; y < side; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < side; ++x) {
            float v = 110 + 50.0f * y / side + field[static_cast<std::size_t>(y) * side + x];
            for (const auto& d : discs) {
                const float r = std::hypot(x - d.x, y - d.y);
                // This is a logistic falloff: the full level inside the radius, half at the edge,
                // and a transition about side/400 pixels wide, so the softness scales with the
                // image size.
                v += d.level / (1 + std::exp((r - d.radius) / (side / 400.0f)));
            }
            for (int c = 0; c < channels; ++c) {
                const float sample = v + (channels == 3 ? tint[c] : 0) + grain(random);
                row[static_cast<std::size_t>(x) * channels + c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(sample), 0L, 255L));
            }
        }
    }
    return image;
}

}  // namespace lumora::bench
