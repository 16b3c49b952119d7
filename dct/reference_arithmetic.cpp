#include "dct/reference_arithmetic.h"

#include <array>
#include <cmath>

#include "core/errors.h"

namespace lumora::detail {

namespace {

// Never inlined, and b hidden from the optimiser: with a known b the compiler
// could fold the cosines at compile time with a differently rounded cos, and
// the table would no longer hold the values the literal passes compute.
[[gnu::noinline]] ReferenceTables Build(int b) {
    __asm__("" : "+r"(b));
    ReferenceTables t;
    t.block = b;
    for (int a = 0; a < b; ++a) {
        for (int c = 0; c < b; ++c) {
            // The same expression, in the same order, as the literal passes.
            const long double angle = ((2 * a + 1) * kExtendedPi) * c / (2 * b);
            t.cosine[a][c] = std::cos(angle);
            t.cosineHigh[a][c] = static_cast<double>(t.cosine[a][c]);
            // Exact: the difference has at most 11 significant bits.
            t.cosineLow[a][c] = static_cast<double>(t.cosine[a][c] - t.cosineHigh[a][c]);
        }
    }
    t.rootB = std::sqrt(static_cast<long double>(b));
    t.rootOneOverB = std::sqrt(1.0L / b);
    t.rootTwoOverB = std::sqrt(2.0L / b);
    return t;
}

}  // namespace

const ReferenceTables& TablesFor(int b) {
    static const std::array<ReferenceTables, kMaxBlockSize + 1> all = [] {
        std::array<ReferenceTables, kMaxBlockSize + 1> tables{};
        for (int size = 1; size <= kMaxBlockSize; ++size) tables[size] = Build(size);
        return tables;
    }();
    if (b < 1 || b > kMaxBlockSize) throw RangeError("Ukuran blok tidak didukung");
    return all[b];
}

}  // namespace lumora::detail
