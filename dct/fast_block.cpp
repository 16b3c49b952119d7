#include "dct/fast_block.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "dct/block_dct.h"
#include "dct/block_embedding.h"
#include "dct/reference_arithmetic.h"

namespace lumora::detail {

// What is computed. For a block X[m][i] (m down, i across) the literal rule
// gives, in exact arithmetic,
//   first[i][q] = Round(c(q) sum_m X[m][i] cos((2m+1)q pi/2B) + [q = 0] s/sqrt(B))
//   pixel[r][i] = Round(sum_q c(q) first[i][q] cos((2r+1)q pi/2B))
// with s the signed strength: its Dct2D, DC shift and first inverse pass
// collapse to one forward pass down the columns, because the transform is
// orthonormal. Both passes run here vectorised across the columns i, as
// partial butterflies: the forward pass folds X[m] +- X[B-1-m] (exact, the
// values are integers) recursively, the inverse pass unfolds the same way.
//
// Error bounds (u = 2^-53, the unit roundoff of a double; W = sqrt(2B), the
// largest sum of |weights| of one pass; 255 the largest pixel):
//
// Literal arithmetic. One pass of B terms with inputs below M carrying errors
// below E gives errors below W (E + M rho), rho = (B+2) u' + dcos, where
// u' = u (1 + 2^-9) covers each rounding to a double together with the
// extended-precision roundings before it, and dcos bounds |table cosine -
// cos(exact angle)| (taken as 2^-53; the tests check 2^-58). Dct2D gives
// errors below 2 W^2 255 rho on values below M2 = W^2 255; the DC shift adds
// u' (M2 + |s|); the first inverse pass then gives
//   E1 = W (2 W^2 255 rho + (rho + u') (M2 + |s|)).
// The second inverse pass starts from the same integers on both sides, below
// MY = W (M2 + |s|) + 1, and errs by at most W MY rho.
//
// Fast arithmetic. An output of the forward butterfly is a sum of at most B/2
// products of a constant (relative error below u) with an exact integer, plus
// for the DC the shift s/sqrt(B): its error is below (B/2 + 4) u W 255 + 2 u |s|.
// The inverse butterfly adds at most B/2 products per level and one rounding
// per level (log2 B <= B/2 levels): its error is below (B + 2) u W MY.
//
// A value is recomputed in the literal arithmetic when it lies within twice the
// sum of the two bounds of an odd multiple of 1/2. Otherwise the literal value
// lies on the same side of every rounding boundary as the fast one, so both
// round to the same integer. The bounds are below 1e-9 for strengths up to
// thousands (the tests check them against the measured differences), so
// outside exact ties the recomputation is practically never needed.

namespace {

constexpr double kUnit = 0x1p-53;
constexpr double kUnitWithExtended = kUnit * (1 + 0x1p-9);
constexpr double kCosineError = 0x1p-53;
constexpr double kLargestPixel = 255;

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to
// an integer, half to even, and leaves that integer in the low bits.
constexpr double kRoundingMagic = 0x1.8p52;
constexpr std::int64_t kRoundingMagicBits = 0x4338000000000000;

template <int B>
struct Lanes;
template <>
struct Lanes<4> {
    typedef double Row __attribute__((vector_size(4 * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(4 * sizeof(std::int64_t))));
};
template <>
struct Lanes<8> {
    typedef double Row __attribute__((vector_size(8 * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(8 * sizeof(std::int64_t))));
};
template <>
struct Lanes<16> {
    typedef double Row __attribute__((vector_size(16 * sizeof(double))));
    typedef std::int64_t Mask __attribute__((vector_size(16 * sizeof(std::int64_t))));
};

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// The constants of both butterflies for one block size.
struct Butterfly {
    double dc = 0;   // c(0) = 1/sqrt(B)
    double mid = 0;  // c(B/2) cos(pi/4)
    // odd[log2 N][j][m] = sqrt(2/B) cos((2m+1)(2j+1) pi / 2N) for N = 4, 8, ..., B
    double odd[5][8][8] = {};
};

Butterfly MakeButterfly(int b) {
    Butterfly k;
    const long double scale = std::sqrt(2.0L / b);
    k.dc = static_cast<double>(1.0L / std::sqrt(static_cast<long double>(b)));
    k.mid = static_cast<double>(scale * std::cos(kExtendedPi / 4));
    for (int n = 4; n <= b; n *= 2) {
        for (int j = 0; j < n / 2; ++j) {
            for (int m = 0; m < n / 2; ++m) {
                const long double angle = (2 * m + 1) * (2 * j + 1) * kExtendedPi / (2 * n);
                k.odd[Log2(n)][j][m] = static_cast<double>(scale * std::cos(angle));
            }
        }
    }
    return k;
}

const Butterfly& ButterflyFor(int b) {
    static const Butterfly four = MakeButterfly(4);
    static const Butterfly eight = MakeButterfly(8);
    static const Butterfly sixteen = MakeButterfly(16);
    return b == 4 ? four : b == 8 ? eight : sixteen;
}

template <int B>
struct Kernel {
    using Row = typename Lanes<B>::Row;
    using Mask = typename Lanes<B>::Mask;

    // out[S q] for q < N, S = B/N: c(S q) sum_m v[m] cos((2m+1) q pi / 2N).
    template <int N>
    [[gnu::always_inline]] static inline void Forward(const Butterfly& k, const Row* v, Row* out) {
        constexpr int S = B / N;
        if constexpr (N == 2) {
            out[0] = (v[0] + v[1]) * k.dc;
            out[S] = (v[0] - v[1]) * k.mid;
        } else {
            Row even[N / 2];
            Row odd[N / 2];
            for (int m = 0; m < N / 2; ++m) {
                even[m] = v[m] + v[N - 1 - m];
                odd[m] = v[m] - v[N - 1 - m];
            }
            Forward<N / 2>(k, even, out);
            const auto& weights = k.odd[Log2(N)];
            for (int j = 0; j < N / 2; ++j) {
                Row sum = odd[0] * weights[j][0];
                for (int m = 1; m < N / 2; ++m) sum = sum + odd[m] * weights[j][m];
                out[S * (2 * j + 1)] = sum;
            }
        }
    }

    // z[r] for r < N: sum_q c(S q) y[S q] cos((2r+1) q pi / 2N), S = B/N.
    template <int N>
    [[gnu::always_inline]] static inline void Inverse(const Butterfly& k, const Row* y, Row* z) {
        constexpr int S = B / N;
        if constexpr (N == 2) {
            const Row dc = y[0] * k.dc;
            const Row mid = y[S] * k.mid;
            z[0] = dc + mid;
            z[1] = dc - mid;
        } else {
            Row even[N / 2];
            Inverse<N / 2>(k, y, even);
            const auto& weights = k.odd[Log2(N)];
            for (int r = 0; r < N / 2; ++r) {
                Row sum = y[S] * weights[0][r];
                for (int j = 1; j < N / 2; ++j) sum = sum + y[S * (2 * j + 1)] * weights[j][r];
                z[r] = even[r] + sum;
                z[N - 1 - r] = even[r] - sum;
            }
        }
    }

    // Rounds x half to even into rounded and flags the lanes whose distance to
    // the rounding boundary is at most 1/2 - limit.
    [[gnu::always_inline]] static inline void Round(const Row& x, double limit, Row& rounded, Mask& near) {
        const Row magic = Row{} + kRoundingMagic;
        rounded = (x + magic) - magic;
        const Row offset = x - rounded;  // exact, in [-1/2, 1/2]
        near = (offset >= limit) | (offset <= -limit);
    }

    [[gnu::always_inline]] static inline bool Any(const Mask* masks) {
        Mask all = masks[0];
        for (int r = 1; r < B; ++r) all |= masks[r];
        for (int i = 0; i < B; ++i) {
            if (all[i]) return true;
        }
        return false;
    }

    static void Embed(const Butterfly& k, const std::int32_t* pixels, std::int32_t strength, char bit,
                      double firstLimit, double secondLimit, bool settle, std::int64_t* out,
                      FastBlockTrace* trace, FastBlockCounters& counters) {
        Row x[B];
        for (int m = 0; m < B; ++m) {
            for (int i = 0; i < B; ++i) x[m][i] = pixels[m * B + i];
        }

        // First inverse pass, rounded.
        Row first[B];
        Forward<B>(k, x, first);
        const double shift = (bit == '0' ? -static_cast<double>(strength) : static_cast<double>(strength)) * k.dc;
        first[0] = first[0] + shift;
        if (trace) {
            for (int q = 0; q < B; ++q) std::memcpy(&trace->first[q * 16], &first[q], sizeof(Row));
        }
        Row columns[B];  // columns[q][i]: the rounded first pass of column i
        Mask near[B];
        for (int q = 0; q < B; ++q) Round(first[q], firstLimit, columns[q], near[q]);
        if (settle && Any(near)) counters.firstPassSettled += SettleFirstPass(pixels, strength, bit, near, columns);

        // Second inverse pass, rounded.
        Row second[B];
        Inverse<B>(k, columns, second);
        if (trace) {
            for (int r = 0; r < B; ++r) std::memcpy(&trace->second[r * 16], &second[r], sizeof(Row));
        }
        Row result[B];
        for (int r = 0; r < B; ++r) Round(second[r], secondLimit, result[r], near[r]);
        if (settle && Any(near)) counters.secondPassSettled += SettleSecondPass(columns, near, result);

        for (int r = 0; r < B; ++r) {
            const Row magic = Row{} + kRoundingMagic;
            const Mask bits = (Mask)(result[r] + magic);  // the same bits, as integers
            for (int i = 0; i < B; ++i) {
                const std::int64_t value = bits[i] - kRoundingMagicBits;
                out[r * B + i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
            }
        }
        ++counters.blocks;
    }

    // Recomputes the flagged values of the first pass in the literal arithmetic:
    // Dct2D column q of the block (with the shifted DC when q = 0), then the
    // inverse pass element i.
    [[gnu::noinline]] static int SettleFirstPass(const std::int32_t* pixels, std::int32_t strength, char bit,
                                                const Mask* near, Row* columns) {
        const ReferenceTables& t = TablesFor(B);
        int settled = 0;
        for (int q = 0; q < B; ++q) {
            bool any = false;
            for (int i = 0; i < B; ++i) any = any || near[q][i] != 0;
            if (!any) continue;
            double passOne[B];  // row q of the first forward pass
            for (int c = 0; c < B; ++c) {
                passOne[c] = ForwardElement(t, q, [&](int m) { return static_cast<double>(pixels[m * B + c]); });
            }
            double coefficients[B];  // column q of Dct2D
            for (int p = 0; p < B; ++p) {
                coefficients[p] = ForwardElement(t, p, [&](int c) { return passOne[c]; });
            }
            if (q == 0) coefficients[0] = ShiftDc(coefficients[0], strength, bit);
            for (int i = 0; i < B; ++i) {
                if (!near[q][i]) continue;
                columns[q][i] = std::nearbyint(InverseSum(t, i, [&](int p) { return coefficients[p]; }));
                ++settled;
            }
        }
        return settled;
    }

    [[gnu::noinline]] static int SettleSecondPass(const Row* columns, const Mask* near, Row* result) {
        const ReferenceTables& t = TablesFor(B);
        int settled = 0;
        for (int r = 0; r < B; ++r) {
            for (int i = 0; i < B; ++i) {
                if (!near[r][i]) continue;
                result[r][i] = std::nearbyint(InverseSum(t, r, [&](int q) { return columns[q][i]; }));
                ++settled;
            }
        }
        return settled;
    }
};

}  // namespace

double FastBlockEmbedder::FirstPassBound(int block, std::int32_t strength) {
    const double w = std::sqrt(2.0 * block);
    const double rho = (block + 2) * kUnitWithExtended + kCosineError;
    const double s = std::fabs(static_cast<double>(strength));
    const double m2 = w * w * kLargestPixel + s;
    const double literal = w * (2 * w * w * kLargestPixel * rho + (rho + kUnitWithExtended) * m2);
    const double fast = (block / 2 + 4) * kUnit * w * kLargestPixel + 2 * kUnit * s;
    return literal + fast;
}

double FastBlockEmbedder::SecondPassBound(int block, std::int32_t strength) {
    const double w = std::sqrt(2.0 * block);
    const double rho = (block + 2) * kUnitWithExtended + kCosineError;
    const double s = std::fabs(static_cast<double>(strength));
    const double largestColumn = w * (w * w * kLargestPixel + s) + 1;
    const double literal = w * largestColumn * rho;
    const double fast = (block + 2) * kUnit * w * largestColumn;
    return literal + fast;
}

FastBlockEmbedder::FastBlockEmbedder(int block, std::int32_t strength, bool settleNearTies)
    : block_(block),
      strength_(strength),
      firstMargin_(settleNearTies ? 2 * FirstPassBound(block, strength) : -1),
      secondMargin_(settleNearTies ? 2 * SecondPassBound(block, strength) : -1) {
    if (!Supports(block)) throw RangeError("Ukuran blok " + std::to_string(block) + " tidak punya jalur cepat");
}

void FastBlockEmbedder::embed(const std::int32_t* pixels, char bit, std::int64_t* out, FastBlockTrace* trace) {
    const bool settle = firstMargin_ >= 0;
    const double firstLimit = 0.5 - (settle ? firstMargin_ : 0);
    const double secondLimit = 0.5 - (settle ? secondMargin_ : 0);
    const Butterfly& k = ButterflyFor(block_);
    switch (block_) {
        case 4:
            Kernel<4>::Embed(k, pixels, strength_, bit, firstLimit, secondLimit, settle, out, trace, counters_);
            break;
        case 8:
            Kernel<8>::Embed(k, pixels, strength_, bit, firstLimit, secondLimit, settle, out, trace, counters_);
            break;
        case 16:
            Kernel<16>::Embed(k, pixels, strength_, bit, firstLimit, secondLimit, settle, out, trace, counters_);
            break;
        default:
            break;
    }
}

}  // namespace lumora::detail
