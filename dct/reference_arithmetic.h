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
    long double rootB = 0;         // sqrt(B)
    long double rootOneOverB = 0;  // sqrt(1/B)
    long double rootTwoOverB = 0;  // sqrt(2/B)
};

// The tables of block size b, 1 <= b <= kMaxBlockSize, built on first use.
const ReferenceTables& TablesFor(int b);

// Element u of a forward pass (Dct1D) over the column value(0), ..., value(B-1).
template <class Column>
double ForwardElement(const ReferenceTables& t, int u, Column value) {
    double sum = 0;
    for (int k = 0; k < t.block; ++k) sum = static_cast<double>(t.cosine[k][u] * value(k) + sum);
    return u == 0 ? static_cast<double>(sum / t.rootB) : static_cast<double>(t.rootTwoOverB * sum);
}

// Element i of an inverse pass (Idct1D) over value(0), ..., value(B-1), before
// the pass rounds it to an integer.
template <class Column>
double InverseSum(const ReferenceTables& t, int i, Column value) {
    double sum = 0;
    for (int k = 0; k < t.block; ++k) {
        const long double coefficient = k == 0 ? t.rootOneOverB : t.rootTwoOverB;
        const long double term = coefficient * value(k);
        sum = static_cast<double>(term * t.cosine[i][k] + sum);
    }
    return sum;
}

}  // namespace lumora::detail
