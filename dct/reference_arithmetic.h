// The arithmetic of the literal block transform (block_dct.h) with the cosines
// and roots looked up instead of evaluated.
//
// Each element is computed with the same operations, in the same order and the
// same precision as the literal passes, and the tables hold exactly the values
// those passes compute, so every element equals the literal one bit for bit.
// Elements can be computed one at a time: the fast embedding does that for the
// few values it cannot round with certainty.
#pragma once

#include <cstdint>

#include "dct/block_dct.h"

namespace lumora::detail {

struct ReferenceTables {
    int block = 0;
    // cosine[a][b] = cos(((2a+1)*pi)*b/(2B)), angle and cosine in extended
    // precision: a forward pass uses cosine[k][u], an inverse pass cosine[i][k].
    long double cosine[kMaxBlockSize][kMaxBlockSize] = {};
    // The same cosines split into a double and the rest, which is exact in a
    // double too: loading two doubles is quicker than one extended value.
    double cosineHigh[kMaxBlockSize][kMaxBlockSize] = {};
    double cosineLow[kMaxBlockSize][kMaxBlockSize] = {};
    long double rootB = 0;         // sqrt(B)
    long double rootOneOverB = 0;  // sqrt(1/B)
    long double rootTwoOverB = 0;  // sqrt(2/B)

    // cosine[a][b], exactly.
    long double Cosine(int a, int b) const { return static_cast<long double>(cosineHigh[a][b]) + cosineLow[a][b]; }
};

// The tables of block size b, 1 <= b <= kMaxBlockSize, built on first use.
const ReferenceTables& TablesFor(int b);

// The routines below take the block size from the tables, or from the
// template argument B when it is given (the same value), which lets the
// compiler unroll the short loops of the fast embedding's recomputations.

// Element u of a forward pass (Dct1D) over the column value(0), ..., value(B-1).
template <int B = 0, class Column>
double ForwardElement(const ReferenceTables& t, int u, Column value) {
    const int n = B ? B : t.block;
    double sum = 0;
    for (int k = 0; k < n; ++k) sum = static_cast<double>(t.Cosine(k, u) * value(k) + sum);
    return u == 0 ? static_cast<double>(sum / t.rootB) : static_cast<double>(t.rootTwoOverB * sum);
}

// Element i of an inverse pass (Idct1D) over value(0), ..., value(B-1), before
// the pass rounds it to an integer.
template <int B = 0, class Column>
double InverseSum(const ReferenceTables& t, int i, Column value) {
    const int n = B ? B : t.block;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        const long double coefficient = k == 0 ? t.rootOneOverB : t.rootTwoOverB;
        const long double term = coefficient * value(k);
        sum = static_cast<double>(term * t.Cosine(i, k) + sum);
    }
    return sum;
}

// The routines below compute several elements at once. Each element's own
// operations run exactly as in ForwardElement or InverseSum; only the elements
// are interleaved, which lets their independent sums overlap.

// Every element of forward passes over several columns:
// out[j*B + u] = ForwardElement(t, u, column j) for j < columns, u < B, where
// value(j, k) is element k of column j.
template <int B = 0, class Columns>
void ForwardColumns(const ReferenceTables& t, int columns, Columns value, double* out) {
    const int n = B ? B : t.block;
    for (int i = 0; i < columns * n; ++i) out[i] = 0;
    for (int k = 0; k < n; ++k) {
        for (int u = 0; u < n; ++u) {
            const long double cosine = t.Cosine(k, u);
            for (int j = 0; j < columns; ++j) {
                out[j * n + u] = static_cast<double>(cosine * value(j, k) + out[j * n + u]);
            }
        }
    }
    for (int j = 0; j < columns; ++j) {
        out[j * n] = static_cast<double>(out[j * n] / t.rootB);
        for (int u = 1; u < n; ++u) out[j * n + u] = static_cast<double>(t.rootTwoOverB * out[j * n + u]);
    }
}

// Elements u[j] of the forward passes over every column c of a matrix:
// out[j*B + c] = ForwardElement(t, u[j], column c) for j < count, where
// value(k, c) is the element in row k of column c.
template <int B = 0, class Matrix>
void ForwardRows(const ReferenceTables& t, const int* u, int count, Matrix value, double* out) {
    const int n = B ? B : t.block;
    for (int i = 0; i < count * n; ++i) out[i] = 0;
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < count; ++j) {
            const long double cosine = t.Cosine(k, u[j]);
            for (int c = 0; c < n; ++c) out[j * n + c] = static_cast<double>(cosine * value(k, c) + out[j * n + c]);
        }
    }
    for (int j = 0; j < count; ++j) {
        for (int c = 0; c < n; ++c) {
            out[j * n + c] = u[j] == 0 ? static_cast<double>(out[j * n + c] / t.rootB)
                                       : static_cast<double>(t.rootTwoOverB * out[j * n + c]);
        }
    }
}

// out[j] = InverseSum(t, rows[j], column j) for j < count, where value(j, k)
// is element k of column j.
template <int B = 0, class Columns>
void InverseSums(const ReferenceTables& t, const int* rows, int count, Columns value, double* out) {
    const int n = B ? B : t.block;
    for (int j = 0; j < count; ++j) out[j] = 0;
    for (int k = 0; k < n; ++k) {
        const long double coefficient = k == 0 ? t.rootOneOverB : t.rootTwoOverB;
        for (int j = 0; j < count; ++j) {
            const long double term = coefficient * value(j, k);
            out[j] = static_cast<double>(term * t.Cosine(rows[j], k) + out[j]);
        }
    }
}

}  // namespace lumora::detail
