/*
 * Reference block transform: the overloads without b read BlockSize on every call and forward to
 * the b-taking ones, each of which checks b again before touching a matrix. The 2D routines chain
 * a 1D pass into dst, a transpose into a zeroed local block, and a second 1D pass back into dst.
 */
#include "dct/block_dct.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/errors.h"

namespace lumora {

// kExtendedPi and the long double angles keep their 64-bit precision only with the 80-bit type; a
// narrower long double would silently change every reference value, so the build stops instead.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the block transform needs the 80-bit extended type (64-bit mantissa)");

int CheckedBlockSize() { return CheckedBlockSize(BlockSize); }

int CheckedBlockSize(int b) {
    if (b < 1 || b > kMaxBlockSize) {
        throw RangeError("Ukuran blok " + std::to_string(b) + " tidak didukung (harus 1 sampai " +
                         std::to_string(kMaxBlockSize) + ")");
    }
    return b;
}

void Dct1D(const MatriksF& src, MatriksF& dst) { Dct1D(src, dst, CheckedBlockSize()); }
void Idct1D(const MatriksF& src, MatriksF& dst) { Idct1D(src, dst, CheckedBlockSize()); }
void Dct2D(const MatriksF& src, MatriksF& dst) { Dct2D(src, dst, CheckedBlockSize()); }
void Idct2D(const MatriksF& src, MatriksF& dst) { Idct2D(src, dst, CheckedBlockSize()); }

void Dct1D(const MatriksF& src, MatriksF& dst, int b) {
    CheckedBlockSize(b);
    for (int u = 0; u < b; ++u) {
        for (int j = 0; j < b; ++j) {
            double sum = 0;
            for (int k = 0; k < b; ++k) {
                // (2k+1)*pi is formed first, then scaled by u and divided by 2b; for b = 8, u = 1,
                // k = 0 this is pi/16.
                const long double angle = ((2 * k + 1) * kExtendedPi) * u / (2 * b);
                // The product and the addition are done in long double, and only the stored
                // running sum drops to double.
                sum = static_cast<double>(std::cos(angle) * src[k][j] + sum);
            }
            if (u == 0) {
                dst[u][j] = static_cast<double>(sum / std::sqrt(static_cast<long double>(b)));
            } else {
                dst[u][j] = static_cast<double>(std::sqrt(2.0L / b) * sum);
            }
        }
    }
}

void Idct1D(const MatriksF& src, MatriksF& dst, int b) {
    CheckedBlockSize(b);
    for (int i = 0; i < b; ++i) {
        for (int j = 0; j < b; ++j) {
            double sum = 0;
            for (int k = 0; k < b; ++k) {
                const long double coefficient = k == 0 ? std::sqrt(1.0L / b) : std::sqrt(2.0L / b);
                const long double term = coefficient * src[k][j];
                const long double angle = ((2 * i + 1) * kExtendedPi) * k / (2 * b);
                sum = static_cast<double>(term * std::cos(angle) + sum);
            }
            // Uses the current rounding mode, ties to even by default: 2.5 stores 2 and 3.5 stores
            // 4.
            dst[i][j] = std::nearbyint(sum);
        }
    }
}

namespace {

void Transpose(const MatriksF& src, MatriksF& dst, int b) {
    for (int a = 0; a < b; ++a) {
        for (int c = 0; c < b; ++c) dst[a][c] = src[c][a];
    }
}

}  // namespace

void Dct2D(const MatriksF& src, MatriksF& dst, int b) {
    CheckedBlockSize(b);
    MatriksF work{};
    Dct1D(src, dst, b);
    Transpose(dst, work, b);
    Dct1D(work, dst, b);
}

void Idct2D(const MatriksF& src, MatriksF& dst, int b) {
    CheckedBlockSize(b);
    MatriksF work{};
    Idct1D(src, dst, b);
    Transpose(dst, work, b);
    Idct1D(work, dst, b);
}

}  // namespace lumora
