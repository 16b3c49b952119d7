// The fast block embedding against the literal arithmetic, value for value.
#include "dct/fast_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/store_mode.h"
#include "dct/block_embedding.h"
#include "dct/reference_arithmetic.h"
#include "dct_test_support.h"

namespace lumora {
namespace {

using detail::FastBlockEmbedder;
using detail::FastBlockTrace;
using testing::Block;

// The literal rule for a whole block in the tabled arithmetic (equal to the
// literal passes, see block_dct_test), keeping the sums before each rounding.
struct ReferenceTrace {
    double first[16][16];   // [i][q]
    double second[16][16];  // [r][c]
};

// out: the bytes the values are stored as.
void ReferenceEmbed(int b, const Block& pixels, std::int32_t strength, char bit, StoreMode store, std::uint8_t* out,
                    ReferenceTrace& trace) {
    const auto& t = detail::TablesFor(b);
    double pass[16][16] = {}, coefficients[16][16] = {}, columns[16][16] = {};
    for (int u = 0; u < b; ++u)
        for (int j = 0; j < b; ++j)
            pass[u][j] = detail::ForwardElement(t, u, [&](int k) { return static_cast<double>(pixels[k * b + j]); });
    for (int p = 0; p < b; ++p)
        for (int q = 0; q < b; ++q)
            coefficients[p][q] = detail::ForwardElement(t, p, [&](int k) { return pass[q][k]; });
    coefficients[0][0] = detail::ShiftDc(coefficients[0][0], strength, bit);
    for (int i = 0; i < b; ++i) {
        for (int q = 0; q < b; ++q) {
            trace.first[i][q] = detail::InverseSum(t, i, [&](int k) { return coefficients[k][q]; });
            columns[i][q] = std::nearbyint(trace.first[i][q]);
        }
    }
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) {
            trace.second[r][c] = detail::InverseSum(t, r, [&](int k) { return columns[c][k]; });
            out[r * b + c] = StoreSample(std::llrint(std::nearbyint(trace.second[r][c])), store);
        }
    }
}

// Blocks that stress the rounding: random, flat, nearly flat, two-level,
// extremes, smooth ramps, flat columns or rows (their transforms are exact
// ties at B = 4 and 16 for many strengths).
enum class Kind { Random, Flat, NearlyFlat, TwoLevel, Extremes, Ramp, FlatColumns, FlatRows, Count };

Block MakeBlock(int b, Kind kind, std::mt19937& random) {
    Block block(static_cast<std::size_t>(b) * b);
    const auto byte = [&] { return static_cast<int>(random() % 256); };
    const int base = byte(), other = byte();
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) {
            int v = 0;
            switch (kind) {
                case Kind::Random: v = byte(); break;
                case Kind::Flat: v = base; break;
                case Kind::NearlyFlat: v = std::clamp(base + static_cast<int>(random() % 5) - 2, 0, 255); break;
                case Kind::TwoLevel: v = random() % 2 ? base : other; break;
                case Kind::Extremes: v = random() % 2 ? 255 : 0; break;
                case Kind::Ramp: v = (base + (other - base) * (r + c) / (2 * b - 2) + 256) % 256; break;
                case Kind::FlatColumns: v = (base + 37 * c) % 256; break;
                case Kind::FlatRows: v = (other + 53 * r) % 256; break;
                case Kind::Count: break;
            }
            block[r * b + c] = static_cast<std::uint8_t>(v);
        }
    }
    if (kind == Kind::Flat && random() % 4 == 0) std::fill(block.begin(), block.end(), random() % 2 ? 255 : 0);
    return block;
}

struct Tally {
    std::int64_t blocks = 0;
    std::int64_t mismatches = 0;
    double worstFirst = 0;   // largest |fast - literal| / bound, first pass
    double worstSecond = 0;  // the same, second pass
};

// Embeds the block both ways and compares every value; also checks that the
// fast sums lie within the proven bounds of the literal sums.
void Compare(int b, const Block& block, std::int32_t strength, char bit, FastBlockEmbedder& fast, Tally& tally,
             bool expectEqual = true) {
    std::uint8_t expected[256], actual[256];
    ReferenceTrace reference;
    FastBlockTrace trace;
    ReferenceEmbed(b, block, strength, bit, fast.store(), expected, reference);
    fast.embed(block.data(), bit, actual, &trace);
    ++tally.blocks;
    const bool equal = std::equal(expected, expected + b * b, actual);
    if (!equal) ++tally.mismatches;
    if (expectEqual) {
        ASSERT_TRUE(equal) << "B=" << b << " strength=" << strength << " bit=" << bit;
    }

    const double firstBound = FastBlockEmbedder::FirstPassBound(b, strength);
    const double secondBound = FastBlockEmbedder::SecondPassBound(b, strength);
    for (int i = 0; i < b; ++i) {
        for (int q = 0; q < b; ++q) {
            const double gap = std::fabs(trace.first[q * 16 + i] - reference.first[i][q]);
            tally.worstFirst = std::max(tally.worstFirst, gap / firstBound);
        }
    }
    if (!equal) return;  // the second pass starts from other integers
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) {
            const double gap = std::fabs(trace.second[r * 16 + c] - reference.second[r][c]);
            tally.worstSecond = std::max(tally.worstSecond, gap / secondBound);
        }
    }
}

// Every block size, with the widest vectors the processor has and with the
// portable two-lane ones, storing values outside 0..255 saturated and wrapped.
struct Variant {
    int block;
    bool portable;
    StoreMode store;
};

std::string NameOf(const Variant& v) {
    return "B" + std::to_string(v.block) + (v.portable ? "_portable" : "") +
           (v.store == StoreMode::Wrap ? "_wrap" : "_saturate");
}

void PrintTo(const Variant& v, std::ostream* os) { *os << NameOf(v); }

class FastBlockDifferential : public ::testing::TestWithParam<Variant> {
protected:
    const int b = GetParam().block;
    FastBlockEmbedder Embedder(std::int32_t strength, bool settle = true) const {
        return FastBlockEmbedder(
            b, strength, {.settleNearTies = settle, .portableVectors = GetParam().portable, .store = GetParam().store});
    }
};

TEST_P(FastBlockDifferential, EveryKindEveryStrengthBothBits) {
    std::mt19937 random(1000 + b);
    const int perCase = b == 16 ? 6 : b == 8 ? 16 : 40;
    Tally tally;
    std::int64_t settled = 0;
    for (std::int32_t strength = -20; strength <= 40; ++strength) {
        FastBlockEmbedder fast = Embedder(strength);
        for (char bit : {'0', '1'}) {
            for (int n = 0; n < perCase; ++n) {
                const Block block = MakeBlock(b, static_cast<Kind>(n % static_cast<int>(Kind::Count)), random);
                Compare(b, block, strength, bit, fast, tally);
                if (HasFatalFailure()) return;
            }
        }
        settled += fast.counters().firstPassSettled + fast.counters().secondPassSettled;
    }
    EXPECT_EQ(tally.mismatches, 0);
    EXPECT_LE(tally.worstFirst, 1.0);
    EXPECT_LE(tally.worstSecond, 1.0);
    RecordProperty("settled_values", std::to_string(settled));
    RecordProperty("worst_first_pass_error_over_bound", std::to_string(tally.worstFirst));
    RecordProperty("worst_second_pass_error_over_bound", std::to_string(tally.worstSecond));
    // Exact ties are common at B = 4 and 16; at B = 8 there are none.
    if (b != 8) {
        EXPECT_GT(settled, 0);
    }
}

// Strengths far outside the usual range: the values wrap modulo 256, the
// bounds grow with the strength, and at B = 8 values now fall inside the
// margin without being exact ties, so the recomputation of near ties runs.
TEST_P(FastBlockDifferential, HugeStrengths) {
    std::mt19937 random(2000 + b);
    Tally tally;
    std::int64_t settled = 0;
    for (std::int32_t strength : {INT_MIN, INT_MIN + 1, -1000003, 999999, 123456789, INT_MAX}) {
        FastBlockEmbedder fast = Embedder(strength);
        for (int n = 0; n < (b == 16 ? 40 : 200); ++n) {
            const Block block = MakeBlock(b, static_cast<Kind>(n % static_cast<int>(Kind::Count)), random);
            Compare(b, block, strength, n % 3 == 0 ? '0' : '1', fast, tally);
            if (HasFatalFailure()) return;
        }
        settled += fast.counters().firstPassSettled + fast.counters().secondPassSettled;
    }
    EXPECT_EQ(tally.mismatches, 0);
    EXPECT_LE(tally.worstFirst, 1.0);
    EXPECT_LE(tally.worstSecond, 1.0);
    EXPECT_GT(settled, 0);
}

// The blocks, among many random ones, whose values come nearest to a rounding
// boundary without being ties.
TEST_P(FastBlockDifferential, NearestNearTies) {
    std::mt19937 random(3000 + b);
    FastBlockEmbedder fast = Embedder(5);
    struct Candidate {
        double distance;
        Block block;
        char bit;
    };
    std::vector<Candidate> nearest;
    std::uint8_t scratch[256];
    FastBlockTrace trace;
    for (int n = 0; n < 20000; ++n) {
        Block block = MakeBlock(b, static_cast<Kind>(n % static_cast<int>(Kind::Count)), random);
        const char bit = n % 2 ? '1' : '0';
        fast.embed(block.data(), bit, scratch, &trace);
        double distance = 1;
        for (int q = 0; q < b; ++q) {
            for (int i = 0; i < b; ++i) {
                for (double v : {trace.first[q * 16 + i], trace.second[q * 16 + i]}) {
                    const double d = std::fabs(0.5 - std::fabs(v - std::nearbyint(v)));
                    if (d > 0) distance = std::min(distance, d);  // exact ties are covered above
                }
            }
        }
        nearest.push_back({distance, std::move(block), bit});
        if (nearest.size() > 64) {
            std::nth_element(nearest.begin(), nearest.begin() + 32, nearest.end(),
                             [](const auto& l, const auto& r) { return l.distance < r.distance; });
            nearest.resize(32);
        }
    }
    Tally tally;
    double closest = 1;
    for (const auto& c : nearest) {
        closest = std::min(closest, c.distance);
        Compare(b, c.block, 5, c.bit, fast, tally);
        if (HasFatalFailure()) return;
    }
    RecordProperty("closest_to_a_boundary", std::to_string(closest));
    EXPECT_EQ(tally.mismatches, 0);
}

// Without the recomputation near ties, the fast rounding differs from the
// literal one at B = 4 and 16: the margin is what makes the results equal. At
// B = 8 no value comes near a tie at these strengths, so they agree anyway.
TEST_P(FastBlockDifferential, WithoutSettlingTiesTheResultsDiffer) {
    std::mt19937 random(4000 + b);
    Tally tally;
    for (std::int32_t strength : {5, 8, 12}) {
        FastBlockEmbedder unsettled = Embedder(strength, /*settle=*/false);
        for (int n = 0; n < 200; ++n) {
            const Block block = MakeBlock(b, static_cast<Kind>(n % static_cast<int>(Kind::Count)), random);
            Compare(b, block, strength, n % 2 ? '1' : '0', unsettled, tally, /*expectEqual=*/false);
        }
    }
    if (b == 8) {
        EXPECT_EQ(tally.mismatches, 0);
    } else {
        EXPECT_GT(tally.mismatches, 0);
    }
}

// Blocks embedded together give each block's literal bytes: every batch size,
// blocks of every kind side by side (with and without ties, and at the huge
// strength with near ties outside the tie rows), both bits.
TEST_P(FastBlockDifferential, BatchesOfEverySize) {
    std::mt19937 random(6000 + b);
    for (std::int32_t strength : {-7, 5, 12, INT_MIN, INT_MAX}) {
        FastBlockEmbedder fast = Embedder(strength);
        for (int count = 1; count <= FastBlockEmbedder::kBatch; ++count) {
            std::vector<Block> blocks;
            std::vector<std::vector<std::uint8_t>> outputs(count, std::vector<std::uint8_t>(256));
            const std::uint8_t* in[FastBlockEmbedder::kBatch];
            std::uint8_t* out[FastBlockEmbedder::kBatch];
            char bits[FastBlockEmbedder::kBatch];
            for (int j = 0; j < count; ++j) {
                blocks.push_back(MakeBlock(b, static_cast<Kind>((count + j) % static_cast<int>(Kind::Count)), random));
                bits[j] = random() % 2 ? '1' : '0';
            }
            for (int j = 0; j < count; ++j) {
                in[j] = blocks[j].data();
                out[j] = outputs[j].data();
            }
            fast.embed(count, in, bits, out);
            for (int j = 0; j < count; ++j) {
                std::uint8_t expected[256];
                ReferenceTrace unused;
                ReferenceEmbed(b, blocks[j], strength, bits[j], fast.store(), expected, unused);
                ASSERT_TRUE(std::equal(expected, expected + b * b, out[j]))
                    << "strength=" << strength << " batch of " << count << ", block " << j;
            }
        }
    }
    const std::uint8_t* none[1] = {};
    std::uint8_t* nowhere[1] = {};
    EXPECT_THROW(Embedder(5).embed(FastBlockEmbedder::kBatch + 1, none, "0", nowhere), RangeError);
}

// The tabled reference used above is itself the literal computation.
TEST_P(FastBlockDifferential, AgreesWithTheLiteralTransform) {
    ScopedBlockSize scope(b);
    std::mt19937 random(5000 + b);
    for (std::int32_t strength : {-20, -8, 0, 5, 8, 12, 40}) {
        FastBlockEmbedder fast = Embedder(strength);
        for (int n = 0; n < static_cast<int>(Kind::Count); ++n) {
            const Block block = MakeBlock(b, static_cast<Kind>(n), random);
            const std::vector<std::int32_t> pixels(block.begin(), block.end());
            for (char bit : {'0', '1'}) {
                std::int64_t literal[256];
                std::uint8_t fastOut[256];
                detail::EmbedBlockLiteral(b, pixels.data(), strength, bit, literal);
                fast.embed(block.data(), bit, fastOut);
                const auto sameByte = [&](std::int64_t value, std::uint8_t byte) {
                    return StoreSample(value, GetParam().store) == byte;
                };
                ASSERT_TRUE(std::equal(literal, literal + b * b, fastOut, sameByte))
                    << "B=" << b << " strength=" << strength << " kind=" << n << " bit=" << bit;
            }
        }
    }
}

std::vector<Variant> AllVariants() {
    std::vector<Variant> variants;
    for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
        for (const bool portable : {false, true}) {
            for (const int block : {4, 8, 16}) variants.push_back({block, portable, store});
        }
    }
    return variants;
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, FastBlockDifferential, ::testing::ValuesIn(AllVariants()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace lumora
