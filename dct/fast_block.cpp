#include "dct/fast_block.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/cpu_features.h"
#include "core/errors.h"
#include "core/simd/vector_doubles.h"
#include "dct/block_dct.h"
#include "dct/block_embedding.h"
#include "dct/reference_arithmetic.h"
#include "dct/tie_rows.h"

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
// round to the same integer. The bounds are of the order of 1e-9 for
// strengths up to a thousand (the tests check them against the measured
// differences), so outside exact ties the recomputation is rarely needed.

namespace {

constexpr double kUnit = 0x1p-53;
constexpr double kUnitWithExtended = kUnit * (1 + 0x1p-9);
constexpr double kCosineError = 0x1p-53;
constexpr double kLargestPixel = 255;

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to
// an integer, half to even, and leaves that integer in the low bits.
constexpr double kRoundingMagic = 0x1.8p52;

// Rounds half to even, as nearbyint does in the default rounding mode, for
// |x| < 2^51 (every value here is far below).
inline double RoundHalfEven(double x) { return (x + kRoundingMagic) - kRoundingMagic; }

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

// One block to embed.
template <int B>
struct BlockJob {
    const std::uint8_t* pixels;
    std::int32_t strength;
    char bit;
    double firstMargin;  // negative: near ties are not recomputed
    double secondMargin;
    bool saturate;  // clamp to 0..255 (else keep the low 8 bits)
    std::uint8_t* out;
    FastBlockTrace* trace;
    FastBlockCounters* counters;
};

// The block in strips of W columns (core/simd/vector_doubles.h): every
// column is transformed on its own.
template <int B, int W>
struct Kernel {
    using V = simd::Doubles<W>;
    using Row = typename V::Reg;
    using Bits = typename V::Bits;
    static constexpr int kStrips = B / W;

    // Rows of every strip: strip s holds columns s*W .. s*W + W-1.
    struct Passes {
        Row sums[kStrips][B];     // a pass before rounding
        Row rounded[kStrips][B];  // the same, rounded
        Bits clear[kStrips][B];   // negative where the value is clear of a rounding boundary
    };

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
            _Pragma("GCC unroll 16")
            for (int m = 0; m < N / 2; ++m) {
                even[m] = v[m] + v[N - 1 - m];
                odd[m] = v[m] - v[N - 1 - m];
            }
            Forward<N / 2>(k, even, out);
            const auto& weights = k.odd[Log2(N)];
            _Pragma("GCC unroll 16")
            for (int j = 0; j < N / 2; ++j) {
                Row sum = odd[0] * weights[j][0];
                _Pragma("GCC unroll 16")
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
            _Pragma("GCC unroll 16")
            for (int r = 0; r < N / 2; ++r) {
                Row sum = y[S] * weights[0][r];
                _Pragma("GCC unroll 16")
                for (int j = 1; j < N / 2; ++j) sum = sum + y[S * (2 * j + 1)] * weights[j][r];
                z[r] = even[r] + sum;
                z[N - 1 - r] = even[r] - sum;
            }
        }
    }

    // Rounds B rows half to even. clear[r] is negative in the lanes whose
    // value lies farther than `margin` from a rounding boundary, and the sign
    // bit of `safe` stays set only in lanes where all of them do.
    [[gnu::always_inline]] static inline void Round(const Row* x, double margin, Row* rounded, Bits* clear,
                                                    Bits& safe) {
        const Row magic = V::Splat(kRoundingMagic);
        _Pragma("GCC unroll 16")
        for (int r = 0; r < B; ++r) {
            rounded[r] = (x[r] + magic) - magic;
            const Row offset = V::Abs(x[r] - rounded[r]);  // |x - rounded| <= 1/2, exact
            clear[r] = (Bits)((offset - 0.5) + margin);
            safe &= clear[r];
        }
    }

    // The first inverse pass of a block, rounded, and where it lies near a
    // rounding boundary.
    struct FirstPass {
        Row rounded[kStrips][B];
        std::uint32_t near[B];  // bit i: value i of row q lies near a boundary
    };

    // Embeds jobs[0..count), count <= kTieBatch, each block on its own except
    // for the literal recomputation of the tie rows: the blocks whose values
    // near a boundary all lie there have them recomputed together.
    [[gnu::always_inline]] static inline void Embed(BlockJob<B>* jobs, int count) {
        if constexpr (B != 4 && B != 16) {
            // No tie rows: each block straight through, its passes in the cache.
            for (int j = 0; j < count; ++j) {
                FirstPass first;
                RoundFirstPass(jobs[j], first);
                FinishBlock(jobs[j], first);
            }
            return;
        }
        FirstPass first[kTieBatch];
        int tied[kTieBatch];
        int tiedCount = 0;
        int tieOf[kTieBatch];  // where block j's literal sums are, or -1
        for (int j = 0; j < count; ++j) {
            tieOf[j] = -1;
            if (RoundFirstPass(jobs[j], first[j])) {
                tieOf[j] = tiedCount;
                tied[tiedCount++] = j;
            }
        }
        TieRowSums<B> sums[kTieBatch];
        if (tiedCount > 0) SettleTieRows(jobs, first, tied, tiedCount, sums);
        // Each block takes its literal sums only now: read right after they
        // were stored, a value at a time, the wide loads would stall.
        for (int j = 0; j < count; ++j) {
            if (tieOf[j] >= 0) TakeTieRows(first[j], sums[tieOf[j]]);
            FinishBlock(jobs[j], first[j]);
        }
    }

    // Rounds the first inverse pass into `first`. Values near a boundary are
    // recomputed in the literal arithmetic here, unless they all lie in the
    // tie rows 0 and B/2 of a block size that has them: then the block is
    // left for SettleTieRows and true returned.
    [[gnu::always_inline]] static inline bool RoundFirstPass(BlockJob<B>& job, FirstPass& first) {
        const Butterfly& k = ButterflyFor(B);
        Row sums[kStrips][B];
        Bits clear[kStrips][B];
        Bits safe = V::SplatBits(-1);
        const double strength = static_cast<double>(job.strength);
        const double shift = (job.bit == '0' ? -strength : strength) * k.dc;
        for (int s = 0; s < kStrips; ++s) {
            Row x[B];
            _Pragma("GCC unroll 16")
            for (int m = 0; m < B; ++m) x[m] = V::LoadBytes(job.pixels + m * B + s * W);
            Forward<B>(k, x, sums[s]);
            sums[s][0] = sums[s][0] + shift;
            Round(sums[s], job.firstMargin, first.rounded[s], clear[s], safe);
        }
        if (job.trace) {
            for (int s = 0; s < kStrips; ++s) {
                for (int q = 0; q < B; ++q) V::Store(&job.trace->first[q * 16 + s * W], sums[s][q]);
            }
        }
        if (job.firstMargin < 0 || V::AllNegative(safe)) return false;

        std::uint32_t elsewhere = 0;  // near values outside the tie rows
        std::int64_t nearCount = 0;
        for (int q = 0; q < B; ++q) {
            std::uint32_t near = 0;
            for (int s = 0; s < kStrips; ++s) {
                _Pragma("GCC unroll 16")
                for (int l = 0; l < W; ++l) {
                    near |= static_cast<std::uint32_t>(clear[s][q][l] >= 0) << (s * W + l);
                    nearCount += clear[s][q][l] >= 0;
                }
            }
            first.near[q] = near;
            if (q != 0 && q != B / 2) elsewhere |= near;
        }
        if ((B == 4 || B == 16) && elsewhere == 0) {
            job.counters->firstPassSettled += nearCount;  // settled by SettleTieRows
            return true;
        }
        SettleFirstPass(job, first);
        return false;
    }

    // The literal sums (LiteralTieRows) of the values near a boundary in rows
    // 0 and B/2 of the first pass of the blocks jobs[tied[0..count)].
    [[gnu::noinline]] static void SettleTieRows(BlockJob<B>* jobs, const FirstPass* first, const int* tied, int count,
                                                TieRowSums<B>* sums) {
        if constexpr (B == 4 || B == 16) {
            const std::uint8_t* pixels[kTieBatch] = {};
            char bits[kTieBatch] = {};
            std::uint32_t flagged[kTieBatch][2] = {};
            for (int n = 0; n < count; ++n) {
                const BlockJob<B>& job = jobs[tied[n]];
                pixels[n] = job.pixels;
                bits[n] = job.bit;
                flagged[n][0] = first[tied[n]].near[0];
                flagged[n][1] = first[tied[n]].near[B / 2];
                sums[n] = {};
            }
            LiteralTieRows<B>(pixels, bits, flagged, count, jobs[0].strength, sums);
        } else {
            (void)jobs, (void)first, (void)tied, (void)count, (void)sums;
        }
    }

    // Rows 0 and B/2 of a block settled by SettleTieRows, without a branch per
    // value: the lanes near a boundary take the rounded literal sum, the
    // others keep what they had.
    [[gnu::always_inline]] static inline void TakeTieRows(FirstPass& first, const TieRowSums<B>& sums) {
        const Row magic = V::Splat(kRoundingMagic);
        for (int r = 0; r < 2; ++r) {
            const int q = r * (B / 2);
            for (int s = 0; s < kStrips; ++s) {
                const Row literal = V::Load(&sums.row[r][s * W]);
                const Bits take = V::MaskFromBits(first.near[q] >> (s * W));
                const Row settled = (literal + magic) - magic;
                first.rounded[s][q] = V::Select(take, settled, first.rounded[s][q]);
            }
        }
    }

    // The second inverse pass from the rounded first one, rounded, stored.
    [[gnu::always_inline]] static inline void FinishBlock(BlockJob<B>& job, const FirstPass& first) {
        const Butterfly& k = ButterflyFor(B);
        Passes second;
        Bits safe = V::SplatBits(-1);
        for (int s = 0; s < kStrips; ++s) {
            Inverse<B>(k, first.rounded[s], second.sums[s]);
            Round(second.sums[s], job.secondMargin, second.rounded[s], second.clear[s], safe);
        }
        if (job.secondMargin >= 0 && !V::AllNegative(safe)) SettleSecondPass(job, first, second);

        const Row magic = V::Splat(kRoundingMagic);
        const Row lowest = V::Splat(0);
        const Row highest = V::Splat(kLargestPixel);
        for (int s = 0; s < kStrips; ++s) {
            _Pragma("GCC unroll 16")
            for (int r = 0; r < B; ++r) {
                Row value = second.rounded[s][r];
                if (job.saturate) {
                    value = value < lowest ? lowest : value;
                    value = value > highest ? highest : value;
                }
                // The low bits of (value + magic) are the integer itself.
                V::StoreLowBytes(job.out + r * B + s * W, (Bits)(value + magic));
            }
        }
        if (job.trace) {
            for (int s = 0; s < kStrips; ++s) {
                _Pragma("GCC unroll 16")
                for (int r = 0; r < B; ++r) {
                    V::Store(&job.trace->second[r * 16 + s * W], second.sums[s][r]);
                }
            }
        }
        ++job.counters->blocks;
    }

    // Recomputes the first-pass values near a boundary in the literal
    // arithmetic: for each q concerned, row q of the first forward pass of the
    // pixels and from it column q of Dct2D (with the shifted DC when q = 0);
    // then the flagged elements of the inverse pass over those columns.
    [[gnu::noinline]] static void SettleFirstPass(BlockJob<B>& job, FirstPass& first) {
        const ReferenceTables& t = TablesFor(B);
        int needed[B];  // the q concerned
        int neededCount = 0;
        int rows[B * B];    // flagged value j: element rows[j] ...
        int column[B * B];  // ... of column needed[column[j]]
        int count = 0;
        for (int q = 0; q < B; ++q) {
            bool any = false;
            for (int i = 0; i < B; ++i) {
                if (((first.near[q] >> i) & 1) == 0) continue;
                if (!any) needed[neededCount++] = q;
                any = true;
                rows[count] = i;
                column[count++] = neededCount - 1;
            }
        }

        double passOne[B * B];  // [j][c]: element needed[j] of the forward pass over pixel column c
        int others[B];
        int otherCount = 0;
        for (int j = 0; j < neededCount; ++j) {
            if (needed[j] != 0) {
                others[otherCount++] = needed[j];
                continue;
            }
            // cos 0 is exactly 1 and sums of pixel values are exact, so
            // element 0 of the forward pass is the column sum / sqrt(B).
            for (int c = 0; c < B; ++c) {
                std::int32_t sum = 0;
                for (int m = 0; m < B; ++m) sum += job.pixels[m * B + c];
                passOne[j * B + c] = static_cast<double>(static_cast<long double>(sum) / t.rootB);
            }
        }
        if (otherCount > 0) {
            // needed[] is ascending, so q = 0, if present, comes first.
            const int start = neededCount - otherCount;
            ForwardRows<B>(
                t, others, otherCount, [&](int m, int c) { return static_cast<double>(job.pixels[m * B + c]); },
                passOne + start * B);
        }

        double coefficients[B * B];  // [j][p]: column needed[j] of Dct2D
        ForwardColumns<B>(
            t, neededCount, [&](int j, int k) { return passOne[j * B + k]; }, coefficients);
        if (needed[0] == 0) coefficients[0] = ShiftDc(coefficients[0], job.strength, job.bit);

        double sums[B * B];
        InverseSums<B>(
            t, rows, count, [&](int j, int p) { return coefficients[column[j] * B + p]; }, sums);
        for (int j = 0; j < count; ++j) {
            first.rounded[rows[j] / W][needed[column[j]]][rows[j] % W] = RoundHalfEven(sums[j]);
        }
        job.counters->firstPassSettled += count;
    }

    // Recomputes the pixels near a boundary: the flagged elements of the
    // second inverse pass, each over its own column of first-pass values.
    [[gnu::noinline]] static void SettleSecondPass(BlockJob<B>& job, const FirstPass& first, Passes& second) {
        const ReferenceTables& t = TablesFor(B);
        int rows[B * B];
        int columns[B * B];
        int count = 0;
        for (int s = 0; s < kStrips; ++s) {
            for (int r = 0; r < B; ++r) {
                for (int l = 0; l < W; ++l) {
                    if (second.clear[s][r][l] >= 0) {
                        rows[count] = r;
                        columns[count++] = s * W + l;
                    }
                }
            }
        }
        double sums[B * B];
        InverseSums<B>(
            t, rows, count, [&](int j, int q) { return first.rounded[columns[j] / W][q][columns[j] % W]; }, sums);
        for (int j = 0; j < count; ++j)
            second.rounded[columns[j] / W][rows[j]][columns[j] % W] = RoundHalfEven(sums[j]);
        job.counters->secondPassSettled += count;
    }
};

template <int B>
void EmbedTwoLanes(BlockJob<B>* jobs, int count) {
    Kernel<B, 2>::Embed(jobs, count);
}

#ifdef LUMORA_X86_SIMD
template <int B>
[[gnu::target("avx2")]] void EmbedAvx2(BlockJob<B>* jobs, int count) {
    Kernel<B, 4>::Embed(jobs, count);
}
#endif

// Four lanes where the processor has AVX2 (and SIMD is not switched off),
// else two: plain vector code the compiler lowers to whatever the build's
// baseline has. The results do not depend on the choice: every lane computes
// the same operations in the same order, and no multiply-add is fused
// (-ffp-contract=off).
template <int B>
void Embed(BlockJob<B>* jobs, int count, bool twoLanes) {
#ifdef LUMORA_X86_SIMD
    if (!twoLanes && HasAvx2()) return EmbedAvx2(jobs, count);
#else
    (void)twoLanes;
#endif
    EmbedTwoLanes(jobs, count);
}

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

FastBlockEmbedder::FastBlockEmbedder(int block, std::int32_t strength, Options options)
    : block_(block),
      strength_(strength),
      portable_(options.portableVectors),
      saturate_(options.store == StoreMode::Saturate),
      firstMargin_(options.settleNearTies ? 2 * FirstPassBound(block, strength) : -1),
      secondMargin_(options.settleNearTies ? 2 * SecondPassBound(block, strength) : -1) {
    if (!Supports(block)) throw RangeError("Ukuran blok " + std::to_string(block) + " tidak punya jalur cepat");
}

template <int B>
void FastBlockEmbedder::EmbedSome(int count, const std::uint8_t* const* pixels, const char* bits,
                                  std::uint8_t* const* out, FastBlockTrace* trace) {
    BlockJob<B> jobs[kBatch];
    for (int j = 0; j < count; ++j) {
        jobs[j] = {pixels[j], strength_, bits[j], firstMargin_, secondMargin_, saturate_, out[j], trace, &counters_};
    }
    Embed(jobs, count, portable_);
}

void FastBlockEmbedder::embed(const std::uint8_t* pixels, char bit, std::uint8_t* out, FastBlockTrace* trace) {
    switch (block_) {
        case 4: EmbedSome<4>(1, &pixels, &bit, &out, trace); break;
        case 8: EmbedSome<8>(1, &pixels, &bit, &out, trace); break;
        default: EmbedSome<16>(1, &pixels, &bit, &out, trace); break;
    }
}

void FastBlockEmbedder::embed(int count, const std::uint8_t* const* pixels, const char* bits,
                              std::uint8_t* const* out) {
    if (count < 0 || count > kBatch) throw RangeError("Jumlah blok sekaligus di luar 0.." + std::to_string(kBatch));
    switch (block_) {
        case 4: EmbedSome<4>(count, pixels, bits, out, nullptr); break;
        case 8: EmbedSome<8>(count, pixels, bits, out, nullptr); break;
        default: EmbedSome<16>(count, pixels, bits, out, nullptr); break;
    }
}

}  // namespace lumora::detail
