// The body of LiteralTieRows (tie_rows.h), included by the one unit of each
// block size.
#pragma once

#include <bit>
#include <cstdint>

#include "dct/block_embedding.h"
#include "dct/reference_arithmetic.h"
#include "dct/tie_rows.h"

namespace lumora::detail {

// With the pixel block X[m][c] (m down, c across), the literal rule computes
//   P[u][c] = Dct1D of the columns:   c(u) sum_k cos(k, u) X[k][c]
//   D[v][u] = Dct1D of P's rows:      c(v) sum_k cos(k, v) P[u][k]
//   D[0][0] shifted by the strength (ShiftDc)
//   F[i][u] = Idct1D of D's columns:  sum_k c(k) D[k][u] cos(i, k)
// and the flagged values of rows 0 and H = B/2 of F, before rounding, are
// what is returned. They need only row u of P and column u of D for u = 0
// and H. Each sum runs over k as the literal passes do, each step rounded to a
// double: the steps of all blocks for one (k, element) follow one another,
// with the same cosine held in a register.
//
// The steps that are exact in double precision are taken there: where the
// cosine is cos 0 = 1 and every operand and partial sum is a multiple of
// 1/sqrt(B) (or 1/B) far below 2^53, the literal step's two roundings change
// nothing, and sqrt(B) and sqrt(1/B) are powers of two. That covers row 0 of
// P (integer column sums over sqrt(B)), element 0 of column 0 of D (their sum
// over sqrt(B)) and the first step k = 0 of every inverse sum, which only
// scales D[0][u] by sqrt(1/B). Extended values are loaded as two doubles
// (ReferenceTables::Cosine): an 80-bit load is several times slower.
template <int B>
void LiteralTieRows(const std::uint8_t* const* pixels, const char* bits, const std::uint32_t (*flagged)[2], int count,
                    std::int32_t strength, TieRowSums<B>* sums) {
    constexpr int N = kTieBatch;
    constexpr int H = B / 2;
    const ReferenceTables& t = TablesFor(B);
    // sqrt(B) is a power of two: dividing by it, or multiplying by its
    // inverse, is exact.
    const double overRootB = 1 / static_cast<double>(t.rootB);
    // Lanes past `count` compute block 0 again and are not returned: a fixed
    // number of lanes lets the compiler lay each group of steps out in full.
    const auto block = [&](int n) { return n < count ? n : 0; };

    // Each byte's value as a double, looked up: quicker than converting.
    static const struct ByteValues {
        double of[256];
        ByteValues() {
            for (int v = 0; v < 256; ++v) of[v] = v;
        }
    } bytes;
    double x[N][B][B];     // [n][k][c]: the pixels
    double zeroRow[B][N];  // row 0 of P, [c][n]
    for (int n = 0; n < N; ++n) {
        const std::uint8_t* from = pixels[block(n)];
        std::int32_t sum[B] = {};
        for (int k = 0; k < B; ++k) {
            for (int c = 0; c < B; ++c) {
                x[n][k][c] = bytes.of[from[k * B + c]];
                sum[c] += from[k * B + c];
            }
        }
        for (int c = 0; c < B; ++c) zeroRow[c][n] = sum[c] * overRootB;
    }

    double midRow[B][N] = {};  // row H of P
    for (int k = 0; k < B; ++k) {
        const long double cosine = t.Cosine(k, H);
        for (int c = 0; c < B; ++c) {
            _Pragma("GCC unroll 16")
            for (int n = 0; n < N; ++n) midRow[c][n] = static_cast<double>(cosine * x[n][k][c] + midRow[c][n]);
        }
    }
    for (int c = 0; c < B; ++c) {
        for (int n = 0; n < N; ++n) midRow[c][n] = static_cast<double>(t.rootTwoOverB * midRow[c][n]);
    }

    // Columns 0 and H of D, [v][n].
    double columns[2][B][N] = {};
    const double(*rows[2])[N] = {zeroRow, midRow};
    for (int n = 0; n < N; ++n) {
        for (int k = 0; k < B; ++k) columns[0][0][n] += zeroRow[k][n];
    }
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < B; ++k) {
            for (int v = r == 0 ? 1 : 0; v < B; ++v) {
                const long double cosine = t.Cosine(k, v);
                // Row k is the same for every v: without this the compiler
                // keeps it as extended values on the stack, whose loads are
                // several times slower than those of the doubles themselves.
                __asm__ volatile("" ::: "memory");
                _Pragma("GCC unroll 16")
                for (int n = 0; n < N; ++n) {
                    columns[r][v][n] = static_cast<double>(cosine * rows[r][k][n] + columns[r][v][n]);
                }
            }
        }
        for (int n = 0; n < N; ++n) columns[r][0][n] *= overRootB;
        for (int v = 1; v < B; ++v) {
            for (int n = 0; n < N; ++n) columns[r][v][n] = static_cast<double>(t.rootTwoOverB * columns[r][v][n]);
        }
    }
    for (int n = 0; n < count; ++n) columns[0][0][n] = ShiftDc(columns[0][0][n], strength, bits[n]);

    // The inverse sums' terms c(k) D[k][u], k >= 1, each held exactly as a
    // double and the rest: [r][n][k][0] and [1].
    double terms[2][N][B][2];
    for (int r = 0; r < 2; ++r) {
        for (int n = 0; n < N; ++n) {
            for (int k = 1; k < B; ++k) {
                const long double term = t.rootTwoOverB * columns[r][k][n];
                terms[r][n][k][0] = static_cast<double>(term);
                terms[r][n][k][1] = static_cast<double>(term - terms[r][n][k][0]);
            }
        }
    }
    // cos(i, k) the same way, [i][k][0] and [1].
    struct CosinePairs {
        double pair[B][B][2];
    };
    static const CosinePairs cosines = [&t] {
        CosinePairs split{};
        for (int i = 0; i < B; ++i) {
            for (int k = 0; k < B; ++k) {
                split.pair[i][k][0] = t.cosineHigh[i][k];
                split.pair[i][k][1] = t.cosineLow[i][k];
            }
        }
        return split;
    }();

    // The flagged values, as entries: value i of row r of block n. Padded to
    // whole groups with entries whose sums land in a spare slot.
    constexpr int kGroup = 16;
    constexpr int kMost = N * 2 * B + kGroup;
    const double(*termOf[kMost])[2];
    const double(*cosineOf[kMost])[2];
    double* resultOf[kMost];
    double startOf[kMost];
    double spare = 0;
    int entries = 0;
    for (int n = 0; n < count; ++n) {
        for (int r = 0; r < 2; ++r) {
            for (std::uint32_t left = flagged[n][r]; left != 0; left &= left - 1) {
                const int i = std::countr_zero(left);
                termOf[entries] = terms[r][n];
                cosineOf[entries] = cosines.pair[i];
                resultOf[entries] = &sums[n].row[r][i];
                startOf[entries++] = columns[r][0][n] * overRootB;
            }
        }
    }
    for (int g = 0; g < kGroup; ++g) {
        termOf[entries + g] = terms[0][0];
        cosineOf[entries + g] = cosines.pair[0];
        resultOf[entries + g] = &spare;
        startOf[entries + g] = 0;
    }
    for (int e = 0; e < entries; e += kGroup) {
        double sum[kGroup];
        for (int g = 0; g < kGroup; ++g) sum[g] = startOf[e + g];
        for (int k = 1; k < B; ++k) {
            _Pragma("GCC unroll 16")
            for (int g = 0; g < kGroup; ++g) {
                const double* term = termOf[e + g][k];
                const double* cosine = cosineOf[e + g][k];
                const long double product =
                    (static_cast<long double>(term[0]) + term[1]) * (static_cast<long double>(cosine[0]) + cosine[1]);
                sum[g] = static_cast<double>(product + sum[g]);
            }
        }
        for (int g = 0; g < kGroup; ++g) *resultOf[e + g] = sum[g];
    }
}

}  // namespace lumora::detail
