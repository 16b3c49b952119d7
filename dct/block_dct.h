// The block transform of the DCT method, computed straight from its
// definition. This is the reference every faster computation is checked
// against, so it is written exactly as the transform is defined and never
// optimised.
//
// Dct1D is one pass of the orthonormal DCT-II along the first index:
//   dst[u][j] = c(u) * sum_k cos(((2k+1)*pi)*u/(2B)) * src[k][j],
//   c(0) = 1/sqrt(B), c(u) = sqrt(2/B),
// with pi, the angle, the cosine and every product and sum in extended
// precision (64-bit mantissa) and the running sum rounded to a double after
// each addition. Idct1D is the inverse pass, which rounds every value to the
// nearest integer (ties to even). Dct2D and Idct2D apply their pass, transpose
// and apply it again; Idct2D therefore rounds after each pass and does not
// always give a block back exactly.
//
// Every routine works on the top-left B x B elements, B = BlockSize
// (core/blocks/block_grid.h), and throws RangeError unless 1 <= B <= 16. src is only
// read; every element of dst's B x B corner is overwritten. src and dst must be
// different matrices.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

constexpr int kMaxBlockSize = 16;

// A block of doubles, element [i][j]: i runs down the block, j across it.
using MatriksF = std::array<std::array<double, kMaxBlockSize>, kMaxBlockSize>;
// A block of pixel values as signed 16-bit integers.
using Matriks = std::array<std::array<std::int16_t, kMaxBlockSize>, kMaxBlockSize>;

void Dct1D(const MatriksF& src, MatriksF& dst);
void Idct1D(const MatriksF& src, MatriksF& dst);
void Dct2D(const MatriksF& src, MatriksF& dst);
void Idct2D(const MatriksF& src, MatriksF& dst);

// The same on the top-left b x b elements, b given by the caller (1..16,
// else RangeError) instead of read from BlockSize.
void Dct1D(const MatriksF& src, MatriksF& dst, int b);
void Idct1D(const MatriksF& src, MatriksF& dst, int b);
void Dct2D(const MatriksF& src, MatriksF& dst, int b);
void Idct2D(const MatriksF& src, MatriksF& dst, int b);

// pi rounded to a 64-bit mantissa: 3.14159265358979323851...
constexpr long double kExtendedPi = 0xc.90fdaa22168c235p-2L;

// BlockSize, checked to lie in 1..kMaxBlockSize. Throws RangeError otherwise.
int CheckedBlockSize();

// b, checked to lie in 1..kMaxBlockSize. Throws RangeError otherwise.
int CheckedBlockSize(int b);

}  // namespace lumora
