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

// W doubles of W neighbouring columns, the same bits as integers, and W bytes.
template <int W>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double Row __attribute__((vector_size(2 * sizeof(double))));
    typedef std::int64_t Bits __attribute__((vector_size(2 * sizeof(std::int64_t))));
    typedef std::uint8_t Bytes __attribute__((vector_size(2)));
};
template <>
struct Lanes<4> {
    typedef double Row __attribute__((vector_size(4 * sizeof(double))));
    typedef std::int64_t Bits __attribute__((vector_size(4 * sizeof(std::int64_t))));
    typedef std::uint8_t Bytes __attribute__((vector_size(4)));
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

// What the shortcuts of SettleTieRows rest on: sqrt(B) and sqrt(1/B) are
// powers of two (so dividing by them is exact), and every cosine of a zero
// angle is 1.
bool TieRowsExact(const ReferenceTables& t) {
    const long double root = t.rootB;
    bool exact = root * root == t.block && root * t.rootOneOverB == 1 && std::ilogb(root) >= 0 &&
                 std::scalbn(1.0L, std::ilogb(root)) == root;
    for (int a = 0; a < t.block; ++a) exact = exact && t.Cosine(a, 0) == 1;
    return exact;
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
    std::uint8_t* out;
    FastBlockTrace* trace;
    FastBlockCounters* counters;
};

// The block in strips of W columns: every column is transformed on its own.
template <int B, int W>
struct Kernel {
    using Row = typename Lanes<W>::Row;
    using Bits = typename Lanes<W>::Bits;
    using Bytes = typename Lanes<W>::Bytes;
    static constexpr int kStrips = B / W;
    static constexpr int kBatch = FastBlockEmbedder::kBatch;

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
        const Row magic = Row{} + kRoundingMagic;
        const Bits magnitude = Bits{} + INT64_MAX;
        _Pragma("GCC unroll 16")
        for (int r = 0; r < B; ++r) {
            rounded[r] = (x[r] + magic) - magic;
            const Row offset = (Row)((Bits)(x[r] - rounded[r]) & magnitude);  // |x - rounded| <= 1/2, exact
            clear[r] = (Bits)((offset - 0.5) + margin);
            safe &= clear[r];
        }
    }

    [[gnu::always_inline]] static inline bool AllSafe(const Bits& safe) {
        bool all = true;
        _Pragma("GCC unroll 16")
        for (int l = 0; l < W; ++l) all = all && safe[l] < 0;
        return all;
    }

    // Embeds jobs[0..count), count <= kBatch. Each block is computed on its
    // own; only the literal recomputations of their first passes run side by
    // side, so that the long latency of each extended-precision step overlaps
    // with the steps of the other blocks.
    [[gnu::always_inline]] static inline void Embed(BlockJob<B>* jobs, int count) {
        const Butterfly& k = ButterflyFor(B);
        Passes first[kBatch];
        int tied[kBatch];  // the blocks whose near ties SettleTieRows takes
        int tiedCount = 0;

        for (int j = 0; j < count; ++j) {
            BlockJob<B>& job = jobs[j];
            // First inverse pass, rounded: first[j].rounded[s][q] holds it.
            Bits safe = Bits{} - 1;
            const double strength = static_cast<double>(job.strength);
            const double shift = (job.bit == '0' ? -strength : strength) * k.dc;
            for (int s = 0; s < kStrips; ++s) {
                Row x[B];
                _Pragma("GCC unroll 16")
                for (int m = 0; m < B; ++m) {
                    Bytes pixels;
                    std::memcpy(&pixels, job.pixels + m * B + s * W, sizeof pixels);
                    x[m] = __builtin_convertvector(pixels, Row);
                }
                Forward<B>(k, x, first[j].sums[s]);
                first[j].sums[s][0] = first[j].sums[s][0] + shift;
                Round(first[j].sums[s], job.firstMargin, first[j].rounded[s], first[j].clear[s], safe);
            }
            if (job.firstMargin >= 0 && !AllSafe(safe)) {
                if (OnlyTieRows(first[j])) {
                    tied[tiedCount++] = j;
                } else {
                    SettleAnyRows(job, first[j]);
                }
            }
        }
        if (tiedCount == 1) {
            SettleTieRows<1>(jobs, first, tied, tiedCount);
        } else if (tiedCount > 1) {
            SettleTieRows<kBatch>(jobs, first, tied, tiedCount);
        }

        for (int j = 0; j < count; ++j) {
            BlockJob<B>& job = jobs[j];
            // Second inverse pass, rounded.
            Passes second;
            Bits safe = Bits{} - 1;
            for (int s = 0; s < kStrips; ++s) {
                Inverse<B>(k, first[j].rounded[s], second.sums[s]);
                Round(second.sums[s], job.secondMargin, second.rounded[s], second.clear[s], safe);
            }
            if (job.secondMargin >= 0 && !AllSafe(safe)) SettleSecondPass(job, first[j], second);

            const Row magic = Row{} + kRoundingMagic;
            for (int s = 0; s < kStrips; ++s) {
                _Pragma("GCC unroll 16")
                for (int r = 0; r < B; ++r) {
                    // The low bits of (value + magic) are the integer itself.
                    const Bytes bytes = __builtin_convertvector((Bits)(second.rounded[s][r] + magic), Bytes);
                    std::memcpy(job.out + r * B + s * W, &bytes, sizeof bytes);
                }
            }
            if (job.trace) {
                for (int s = 0; s < kStrips; ++s) {
                    _Pragma("GCC unroll 16")
                    for (int q = 0; q < B; ++q) {
                        std::memcpy(&job.trace->first[q * 16 + s * W], &first[j].sums[s][q], sizeof(Row));
                        std::memcpy(&job.trace->second[q * 16 + s * W], &second.sums[s][q], sizeof(Row));
                    }
                }
            }
            ++job.counters->blocks;
        }
    }

    // Whether every first-pass value near a boundary lies in row 0 or B/2,
    // where SettleTieRows can take it. At B = 4 and 16 the exact ties do,
    // which is nearly always all there is; anything else is recomputed the
    // general way (SettleAnyRows).
    [[gnu::always_inline]] static inline bool OnlyTieRows(const Passes& first) {
        if constexpr (B == 4 || B == 16) {
            Bits outside = Bits{} - 1;
            for (int s = 0; s < kStrips; ++s) {
                _Pragma("GCC unroll 16")
                for (int q = 1; q < B; ++q) {
                    if (q != B / 2) outside &= first.clear[s][q];
                }
            }
            static const bool exact = TieRowsExact(TablesFor(B));
            return exact && AllSafe(outside);
        } else {
            return false;
        }
    }

    // Bit i set where value i of row q of a pass lies near a boundary.
    [[gnu::always_inline]] static inline std::uint32_t Flagged(const Passes& pass, int q) {
        std::uint32_t flagged = 0;
        _Pragma("GCC unroll 16")
        for (int s = 0; s < kStrips; ++s) {
            _Pragma("GCC unroll 16")
            for (int l = 0; l < W; ++l) flagged |= static_cast<std::uint32_t>(pass.clear[s][q][l] >= 0) << (s * W + l);
        }
        return flagged;
    }

    // Rows 0 and H = B/2 of the first inverse pass in the literal arithmetic,
    // for the blocks jobs[tied[0..count)], count <= N, with every step that is exact there
    // taken in double precision (TieRowsExact checks what that rests on):
    //  - row 0 of the first forward pass is the column sums S_c / sqrt(B)
    //    (cosines of 0 are 1, integer sums are exact, sqrt(B) is 2 or 4);
    //  - element 0 of Dct2D's column 0 is sum S_c / B, exact for the same
    //    reasons (ShiftDc then shifts it as the literal rule does);
    //  - the first step of an inverse sum, sqrt(1/B) y[0] cos 0 + 0, only
    //    scales y[0] by a power of two (no value comes near the underflow).
    // Everything else runs step by step as the literal passes do: the other
    // elements of Dct2D's column 0, row H of the first forward pass and from
    // it Dct2D's column H, then the inverse sums of the flagged values. The
    // steps of all blocks and all elements run side by side, in a fixed order
    // with no branch on which values are flagged: a batch short of N blocks
    // is padded with copies of its first, and the flagged values are
    // listed branch-free and padded to whole groups of kGroup with entries
    // whose results land in a spare slot.
    static constexpr int kGroup = 8;

    template <int N>
    [[gnu::noinline]] static void SettleTieRows(BlockJob<B>* jobs, Passes* first, const int* tied, int count) {
        constexpr int H = B / 2;
        const ReferenceTables& t = TablesFor(B);
        const double rootB = static_cast<double>(t.rootB);
        int block[N];
        for (int n = 0; n < N; ++n) block[n] = tied[n < count ? n : 0];

        double x[B][B][N];      // [m][c][n]: the pixels
        double zeroPass[B][N];  // row 0 of the first forward pass
        for (int n = 0; n < N; ++n) {
            const std::uint8_t* pixels = jobs[block[n]].pixels;
            for (int c = 0; c < B; ++c) {
                std::int32_t sum = 0;
                _Pragma("GCC unroll 16")
                for (int m = 0; m < B; ++m) {
                    x[m][c][n] = pixels[m * B + c];
                    sum += pixels[m * B + c];
                }
                zeroPass[c][n] = sum / rootB;
            }
        }

        double zeroColumn[B][N] = {};  // column 0 of Dct2D
        double midPass[B][N] = {};     // row H of the first forward pass
        for (int k = 0; k < B; ++k) {
            for (int p = 1; p < B; ++p) {
                _Pragma("GCC unroll 16")
                for (int n = 0; n < N; ++n) {
                    LiteralStep(t.cosineHigh[k][p], t.cosineLow[k][p], zeroPass[k][n], zeroColumn[p][n]);
                }
            }
            for (int c = 0; c < B; ++c) {
                _Pragma("GCC unroll 16")
                for (int n = 0; n < N; ++n) {
                    LiteralStep(t.cosineHigh[k][H], t.cosineLow[k][H], x[k][c][n], midPass[c][n]);
                }
            }
        }
        for (int n = 0; n < N; ++n) {
            double dc = 0;
            for (int k = 0; k < B; ++k) dc += zeroPass[k][n];
            zeroColumn[0][n] = ShiftDc(dc / rootB, jobs[block[n]].strength, jobs[block[n]].bit);
            for (int p = 1; p < B; ++p) zeroColumn[p][n] = static_cast<double>(t.rootTwoOverB * zeroColumn[p][n]);
            for (int c = 0; c < B; ++c) midPass[c][n] = static_cast<double>(t.rootTwoOverB * midPass[c][n]);
        }

        double midColumn[B][N] = {};  // column H of Dct2D
        for (int k = 0; k < B; ++k) {
            for (int p = 0; p < B; ++p) {
                _Pragma("GCC unroll 16")
                for (int n = 0; n < N; ++n) {
                    LiteralStep(t.cosineHigh[k][p], t.cosineLow[k][p], midPass[k][n], midColumn[p][n]);
                }
            }
        }

        // The inverse passes' products sqrt(2/B) y[k] of both columns, each an
        // extended value held exactly as a double and the rest.
        double termHigh[N][2][B];
        double termLow[N][2][B];
        double starts[N][2];
        for (int n = 0; n < N; ++n) {
            midColumn[0][n] = static_cast<double>(midColumn[0][n] / t.rootB);
            for (int p = 1; p < B; ++p) midColumn[p][n] = static_cast<double>(t.rootTwoOverB * midColumn[p][n]);
            starts[n][0] = zeroColumn[0][n] / rootB;
            starts[n][1] = midColumn[0][n] / rootB;
            for (int k = 1; k < B; ++k) {
                for (int r = 0; r < 2; ++r) {
                    const long double term = t.rootTwoOverB * (r == 0 ? zeroColumn[k][n] : midColumn[k][n]);
                    termHigh[n][r][k] = static_cast<double>(term);
                    termLow[n][r][k] = static_cast<double>(term - termHigh[n][r][k]);
                }
            }
        }

        // The flagged values: entry e is value element[e] of row row[e] of
        // block on[e], its sum going to sums[slot[e]].
        constexpr int kMost = N * 2 * B + kGroup;
        std::uint32_t flagged[N][2];
        int element[kMost], row[kMost], on[kMost], slot[kMost];
        double sums[N * 2 * B + 1];  // [(n * 2 + row) * B + i]; the last is the spare slot
        int entries = 0;
        for (int n = 0; n < N; ++n) {
            const std::uint32_t real = n < count ? ~0u : 0u;
            flagged[n][0] = Flagged(first[block[n]], 0) & real;
            flagged[n][1] = Flagged(first[block[n]], H) & real;
            for (int r = 0; r < 2; ++r) {
                _Pragma("GCC unroll 16")
                for (int i = 0; i < B; ++i) {
                    element[entries] = i;
                    row[entries] = r;
                    on[entries] = n;
                    slot[entries] = (n * 2 + r) * B + i;
                    entries += (flagged[n][r] >> i) & 1;
                }
            }
        }
        for (int g = 0; g < kGroup; ++g) {
            element[entries + g] = 0;
            row[entries + g] = 0;
            on[entries + g] = 0;
            slot[entries + g] = N * 2 * B;
        }
        for (int e = 0; e < entries; e += kGroup) {
            double sum[kGroup];
            _Pragma("GCC unroll 16")
            for (int g = 0; g < kGroup; ++g) sum[g] = starts[on[e + g]][row[e + g]];
            _Pragma("GCC unroll 16")
            for (int k = 1; k < B; ++k) {
                _Pragma("GCC unroll 16")
                for (int g = 0; g < kGroup; ++g) {
                    const int n = on[e + g], r = row[e + g], i = element[e + g];
                    LiteralStep(termHigh[n][r][k], termLow[n][r][k], t.cosineHigh[i][k], t.cosineLow[i][k], sum[g]);
                }
            }
            _Pragma("GCC unroll 16")
            for (int g = 0; g < kGroup; ++g) sums[slot[e + g]] = sum[g];
        }

        // Every value of the two rows rounded again: the flagged ones from
        // their literal sums, the others from their fast ones as before.
        for (int n = 0; n < count; ++n) {
            Passes& pass = first[block[n]];
            for (int r = 0; r < 2; ++r) {
                const int q = r * H;
                const std::uint32_t mask = flagged[n][r];
                for (int s = 0; s < kStrips; ++s) {
                    Row literal;
                    std::memcpy(&literal, &sums[(n * 2 + r) * B + s * W], sizeof literal);
                    Bits take;
                    _Pragma("GCC unroll 16")
                    for (int l = 0; l < W; ++l) take[l] = -static_cast<std::int64_t>((mask >> (s * W + l)) & 1);
                    const Row chosen = (Row)(((Bits)literal & take) | ((Bits)pass.sums[s][q] & ~take));
                    pass.rounded[s][q] = (chosen + kRoundingMagic) - kRoundingMagic;
                }
            }
        }
        jobs[0].counters->firstPassSettled += entries;
    }

    // Rows q of the first forward pass of the pixels for each q concerned,
    // from them columns q of Dct2D (with the shifted DC when q = 0), then the
    // flagged elements of the inverse pass over those columns.
    [[gnu::noinline]] static void SettleAnyRows(BlockJob<B>& job, Passes& first) {
        const ReferenceTables& t = TablesFor(B);
        int needed[B];  // the q concerned
        int neededCount = 0;
        int rows[B * B];   // flagged value j: element rows[j] ...
        int column[B * B];  // ... of column needed[column[j]]
        int count = 0;
        for (int q = 0; q < B; ++q) {
            bool any = false;
            for (int s = 0; s < kStrips; ++s) {
                for (int l = 0; l < W; ++l) {
                    if (first.clear[s][q][l] < 0) continue;
                    if (!any) needed[neededCount++] = q;
                    any = true;
                    rows[count] = s * W + l;
                    column[count++] = neededCount - 1;
                }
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
        ForwardColumns<B>(t, neededCount, [&](int j, int k) { return passOne[j * B + k]; }, coefficients);
        if (needed[0] == 0) coefficients[0] = ShiftDc(coefficients[0], job.strength, job.bit);

        double sums[B * B];
        InverseSums<B>(t, rows, count, [&](int j, int p) { return coefficients[column[j] * B + p]; }, sums);
        for (int j = 0; j < count; ++j) {
            first.rounded[rows[j] / W][needed[column[j]]][rows[j] % W] = RoundHalfEven(sums[j]);
        }
        job.counters->firstPassSettled += count;
    }

    // Recomputes the pixels near a boundary: the flagged elements of the
    // second inverse pass, each over its own column of first-pass values.
    [[gnu::noinline]] static void SettleSecondPass(BlockJob<B>& job, const Passes& first, Passes& second) {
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
        for (int j = 0; j < count; ++j) second.rounded[columns[j] / W][rows[j]][columns[j] % W] = RoundHalfEven(sums[j]);
        job.counters->secondPassSettled += count;
    }
};

template <int B>
void EmbedPortable(BlockJob<B>* jobs, int count) {
    Kernel<B, 2>::Embed(jobs, count);
}

template <int B>
[[gnu::target("avx2")]] void EmbedAvx2(BlockJob<B>* jobs, int count) {
    Kernel<B, 4>::Embed(jobs, count);
}

// AVX2 where the processor has it. The results do not depend on the choice:
// every lane computes the same operations in the same order, and no
// multiply-add is fused (-ffp-contract=off).
template <int B>
void Embed(BlockJob<B>* jobs, int count, bool portable) {
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    if (avx2 && !portable) {
        EmbedAvx2(jobs, count);
    } else {
        EmbedPortable(jobs, count);
    }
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
      firstMargin_(options.settleNearTies ? 2 * FirstPassBound(block, strength) : -1),
      secondMargin_(options.settleNearTies ? 2 * SecondPassBound(block, strength) : -1) {
    if (!Supports(block)) throw RangeError("Ukuran blok " + std::to_string(block) + " tidak punya jalur cepat");
}

template <int B>
void FastBlockEmbedder::EmbedSome(int count, const std::uint8_t* const* pixels, const char* bits,
                                  std::uint8_t* const* out, FastBlockTrace* trace) {
    BlockJob<B> jobs[kBatch];
    for (int j = 0; j < count; ++j) {
        jobs[j] = {pixels[j], strength_, bits[j], firstMargin_, secondMargin_, out[j], trace, &counters_};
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
    if (count < 0 || count > kBatch) throw RangeError("Jumlah blok sekaligus tidak didukung");
    switch (block_) {
        case 4: EmbedSome<4>(count, pixels, bits, out, nullptr); break;
        case 8: EmbedSome<8>(count, pixels, bits, out, nullptr); break;
        default: EmbedSome<16>(count, pixels, bits, out, nullptr); break;
    }
}

}  // namespace lumora::detail
