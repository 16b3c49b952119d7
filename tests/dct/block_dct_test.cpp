/*
 * Tests the block DCT passes, which run at the size held in BlockSize and set per test through
 * ScopedBlockSize. The checks cover the forward transform's scaling, the integer rounding of each
 * inverse pass, and the refusal of sizes 17 and 0. They also cover detail's table arithmetic,
 * which must match the literal one-dimensional passes bit for bit. Quad-precision cosines from
 * libquadmath serve as the accuracy reference.
 */
#include "dct/block_dct.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <random>

#include "core/errors.h"
#include "dct/reference_arithmetic.h"
#include "dct_test_support.h"

namespace lumora {
namespace {

// Fills only the leading b x b corner; the rest of the fixed-size matrix stays zero from
// value-initialisation.
MatriksF Constant(int b, double v) {
    MatriksF m{};
    for (int r = 0; r < b; ++r)
        for (int c = 0; c < b; ++c) m[r][c] = v;
    return m;
}

TEST(BlockDct, PiHasA64BitMantissa) {
    // The long double literal is pi rounded to a 64-bit mantissa; the second check shows it holds
    // bits a double drops.
    EXPECT_EQ(kExtendedPi, 3.14159265358979323851280895940618620443274267017841339111328125L);
    EXPECT_NE(static_cast<double>(kExtendedPi), kExtendedPi);
}

TEST(BlockDct, ConstantBlockHasOnlyTheDc) {
    for (int b : {4, 8, 16}) {
        ScopedBlockSize scope(b);
        MatriksF coefficients{};
        Dct2D(Constant(b, 100), coefficients);
        SCOPED_TRACE(b);
        // The DC is b x 100, the pixel sum b x b x 100 divided by b, which is orthonormal scaling.
        EXPECT_NEAR(coefficients[0][0], b * 100.0, 1e-9);
        for (int r = 0; r < b; ++r) {
            for (int c = 0; c < b; ++c) {
                if (r != 0 || c != 0) {
                    EXPECT_NEAR(coefficients[r][c], 0.0, 1e-9);
                }
            }
        }
    }
}

struct ShiftCase {
    int block;
    double shift;
    double firstPass;  // the one non-zero column of the first inverse pass
    double pixel;
};

TEST(BlockDct, ShiftedDcOfAConstantBlock) {
    const ShiftCase cases[] = {
        {8, +5, 285, 101},   // 805/sqrt(8) = 284.6..., 285/sqrt(8) = 100.76...
        {8, -5, 281, 99},    // 795/sqrt(8) = 281.08..., 281/sqrt(8) = 99.35...
        {16, +8, 402, 100},  // exactly 402, then exactly 100.5: ties to even
        {16, -8, 398, 100},  // 99.5 rounds to 100 as well
        {16, +12, 403, 101}, {16, -12, 397, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.shift));
        ScopedBlockSize scope(c.block);
        MatriksF coefficients{};
        Dct2D(Constant(c.block, 100), coefficients);
        // Only the DC changes, so after both inverse passes every pixel should move by the same
        // amount.
        coefficients[0][0] += c.shift;

        MatriksF first{};
        // Idct1D rounds each element to an integer, so exact comparison holds; only column 0, fed
        // by the DC, is non-zero.
        Idct1D(coefficients, first);
        for (int i = 0; i < c.block; ++i) {
            for (int q = 0; q < c.block; ++q) EXPECT_EQ(first[i][q], q == 0 ? c.firstPass : 0.0);
        }
        MatriksF pixels{};
        Idct2D(coefficients, pixels);
        for (int r = 0; r < c.block; ++r)
            for (int col = 0; col < c.block; ++col) EXPECT_EQ(pixels[r][col], c.pixel);
    }
}

TEST(BlockDct, InverseRoundsEveryValueAndDoesNotClamp) {
    ScopedBlockSize scope(8);
    MatriksF coefficients{};
    Dct2D(Constant(8, 255), coefficients);
    // The DC goes from 2040 to 2045: 2045 / sqrt(8) = 723.03 rounds to 723, and 723 / sqrt(8) =
    // 255.6 rounds to 256, one past the byte range, which the inverse keeps.
    coefficients[0][0] += 5;
    MatriksF pixels{};
    Idct2D(coefficients, pixels);
    EXPECT_EQ(pixels[3][4], 256);

    std::mt19937 random(7);
    MatriksF block{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) block[r][c] = random() % 256;
    Dct2D(block, coefficients);
    Idct2D(coefficients, pixels);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Every output is already a whole number, and the round trip of random bytes lands
            // within 1 of each input.
            EXPECT_EQ(pixels[r][c], std::nearbyint(pixels[r][c]));
            EXPECT_NEAR(pixels[r][c], block[r][c], 1.0);
        }
    }
}

TEST(BlockDct, RefusesBlockSizesAbove16) {
    ScopedBlockSize scope(17);
    MatriksF a{}, b{};
    EXPECT_THROW(Dct2D(a, b), RangeError);
    // A size of 0 is refused too, by the inverse pass as well.
    BlockSize = 0;
    EXPECT_THROW(Idct1D(a, b), RangeError);
}

// The tables hold exactly the cosines the literal passes compute, and those
// are within 2^-58 of the true cosines (the fast path's error bound assumes
// 2^-53).
TEST(ReferenceArithmetic, TableCosinesAreAccurate) {
    // acosq(-1) gives pi in quad precision, far finer than the 2^-58 bound checked below.
    const __float128 pi = acosq(-1);
    for (int b = 1; b <= kMaxBlockSize; ++b) {
        const auto& t = detail::TablesFor(b);
        for (int a = 0; a < b; ++a) {
            for (int c = 0; c < b; ++c) {
                // Entry cosine[a][c] is compared with cos((2a + 1) pi c / 2b).
                const __float128 exact = cosq((2 * a + 1) * pi * c / (2 * b));
                const double error = static_cast<double>(fabsq(static_cast<__float128>(t.cosine[a][c]) - exact));
                EXPECT_LT(error, 0x1p-58) << "B=" << b << " a=" << a << " c=" << c;
            }
        }
    }
}

// Element by element, the tabled arithmetic gives the literal passes' values
// bit for bit, for every block size.
TEST(ReferenceArithmetic, ElementsEqualTheLiteralPasses) {
    std::mt19937 random(11);
    for (int b = 1; b <= kMaxBlockSize; ++b) {
        ScopedBlockSize scope(b);
        const auto& t = detail::TablesFor(b);
        for (int trial = 0; trial < 6; ++trial) {
            MatriksF src{};
            // Trials 0 to 2 use whole bytes; trials 3 to 5 use fractions, since random() x 2^-20
            // lies in 0..4096, so values fall in about -2000..2096.
            for (int r = 0; r < b; ++r)
                for (int c = 0; c < b; ++c)
                    src[r][c] = trial < 3 ? random() % 256 : std::ldexp(static_cast<double>(random()), -20) - 2000;
            MatriksF forward{}, inverse{};
            Dct1D(src, forward);
            Idct1D(src, inverse);
            for (int u = 0; u < b; ++u) {
                for (int j = 0; j < b; ++j) {
                    // Column j of src as a function of the row index k, the access the element
                    // helpers take.
                    const auto column = [&](int k) { return src[k][j]; };
                    ASSERT_EQ(detail::ForwardElement(t, u, column), forward[u][j]) << "B=" << b;
                    // InverseSum returns the unrounded sum, so it is rounded before being compared
                    // with Idct1D's rounded output.
                    ASSERT_EQ(std::nearbyint(detail::InverseSum(t, u, column)), inverse[u][j]) << "B=" << b;
                }
            }
            // The same elements computed several at a time.
            double columns[kMaxBlockSize * kMaxBlockSize], rows[kMaxBlockSize * kMaxBlockSize];
            // ForwardColumns writes column-major, element [u][j] at j * b + u, while ForwardRows
            // writes row-major at u * b + j.
            detail::ForwardColumns(
                t, b, [&](int j, int k) { return src[k][j]; }, columns);
            // Listing every output index makes the batched helpers compute whole rows and columns.
            int all[kMaxBlockSize];
            for (int u = 0; u < b; ++u) all[u] = u;
            detail::ForwardRows(
                t, all, b, [&](int k, int c) { return src[k][c]; }, rows);
            double sums[kMaxBlockSize];
            // Each trial feeds column trial % b, so different trials cover different columns.
            detail::InverseSums(
                t, all, b, [&](int, int k) { return src[k][trial % b]; }, sums);
            for (int u = 0; u < b; ++u) {
                for (int j = 0; j < b; ++j) {
                    ASSERT_EQ(columns[j * b + u], forward[u][j]) << "B=" << b;
                    ASSERT_EQ(rows[u * b + j], forward[u][j]) << "B=" << b;
                }
                ASSERT_EQ(std::nearbyint(sums[u]), inverse[u][trial % b]) << "B=" << b;
            }
        }
    }
}

}  // namespace
}  // namespace lumora
