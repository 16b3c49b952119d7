// The rewrite of a single block, seen through EmbedAdaptive8 on an image that
// is exactly one block: the expected value of every sample is named by its
// case, and the noise of the noise cases is taken from the draws that follow
// the selection, in sample order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "adaptive/adaptive_embed.h"
#include "adaptive/block_rewrite.h"
#include "adaptive_fixtures.h"
#include "core/blocks/keyed_generator.h"
#include "core/store_mode.h"

namespace lumora {
namespace {

enum class Outcome { Max, Min, RoundedMean, NoiseUp, NoiseDown };

struct BlockCase {
    const char* name;
    int block;
    std::vector<std::pair<int, int>> groups;  // (value, how many), laid out row by row
    char bit;
    std::map<int, Outcome> outcome;  // by original value
    int roundedMean;
    std::uint32_t range;
};

constexpr auto Max = Outcome::Max;
constexpr auto Min = Outcome::Min;
constexpr auto Mean = Outcome::RoundedMean;
constexpr auto Up = Outcome::NoiseUp;
constexpr auto Down = Outcome::NoiseDown;

const BlockCase kCases[] = {
    // Flat blocks of c >= 1 keep their value (max or min is c) and draw nothing.
    {"flat 1, bit 1", 4, {{1, 16}}, '1', {{1, Max}}, 1, 10},
    {"flat 77, bit 0", 8, {{77, 64}}, '0', {{77, Min}}, 77, 10},
    {"flat 255, bit 1", 16, {{255, 256}}, '1', {{255, Max}}, 255, 10},
    {"flat 255, bit 0", 16, {{255, 256}}, '0', {{255, Min}}, 255, 10},
    // A block of zeros draws for every sample; a 0 bit stays 0 (saturating)
    // or wraps to 255.
    {"zeros, bit 1", 4, {{0, 16}}, '1', {{0, Up}}, 0, 10},
    {"zeros, bit 0, B 8", 8, {{0, 64}}, '0', {{0, Down}}, 0, 10},
    {"zeros, bit 1, B 16", 16, {{0, 256}}, '1', {{0, Up}}, 0, 10},
    // m = 150, U = 200, L = 100: a sample equal to U is not set to max, one equal to L not to min.
    {"100/200, bit 1", 4, {{100, 8}, {200, 8}}, '1', {{100, Mean}, {200, Up}}, 150, 100},
    {"100/200, bit 0", 4, {{100, 8}, {200, 8}}, '0', {{100, Down}, {200, Down}}, 150, 100},
    // m = 125, noise up to 25: 250 + noise and 0 - noise leave 0..255.
    {"0/250, bit 1", 4, {{0, 8}, {250, 8}}, '1', {{0, Mean}, {250, Up}}, 125, 250},
    {"0/250, bit 0", 4, {{0, 8}, {250, 8}}, '0', {{0, Down}, {250, Down}}, 125, 250},
    // m = 100.5 stores 100 and m = 101.5 stores 102 (ties to even).
    {"mean 100.5, bit 0",
     4,
     {{101, 4}, {120, 2}, {96, 6}, {97, 4}},
     '0',
     {{101, Mean}, {120, Down}, {96, Min}, {97, Down}},
     100,
     24},
    {"mean 100.5, bit 1",
     4,
     {{101, 4}, {120, 2}, {96, 6}, {97, 4}},
     '1',
     {{101, Up}, {120, Max}, {96, Up}, {97, Mean}},
     100,
     24},
    {"mean 101.5, bit 0",
     4,
     {{102, 4}, {120, 2}, {97, 4}, {98, 6}},
     '0',
     {{102, Mean}, {120, Down}, {97, Min}, {98, Down}},
     102,
     23},
    {"mean 101.5, bit 1",
     4,
     {{102, 4}, {120, 2}, {97, 4}, {98, 6}},
     '1',
     {{102, Up}, {120, Max}, {97, Up}, {98, Mean}},
     102,
     23},
    // An integer mean m = 100: the sample equal to m takes the noise case for
    // a 1 and keeps its value (Round(m)) for a 0.
    {"integer mean, bit 1", 4, {{90, 4}, {100, 8}, {110, 4}}, '1', {{90, Up}, {100, Up}, {110, Up}}, 100, 20},
    {"integer mean, bit 0", 4, {{90, 4}, {100, 8}, {110, 4}}, '0', {{90, Min}, {100, Mean}, {110, Down}}, 100, 20},
    // m = 31.875, U = 55, L = 8.75: every case, each in its place.
    {"all cases, bit 1",
     4,
     {{5, 2}, {10, 6}, {50, 4}, {60, 4}},
     '1',
     {{5, Up}, {10, Mean}, {50, Up}, {60, Max}},
     32,
     55},
    {"all cases, bit 0",
     4,
     {{5, 2}, {10, 6}, {50, 4}, {60, 4}},
     '0',
     {{5, Min}, {10, Down}, {50, Mean}, {60, Down}},
     32,
     55},
    // Any character but "1" is a 0 bit.
    {"'x' is a 0 bit", 4, {{100, 8}, {200, 8}}, 'x', {{100, Down}, {200, Down}}, 150, 100},
};

// Both store modes: the noise cases that leave 0..255 wrap or saturate.
TEST(AdaptiveBlockRewrite, EachSampleTakesItsCase) {
    for (const auto& [c, store] : [] {
             std::vector<std::pair<BlockCase, StoreMode>> all;
             for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
                 for (const BlockCase& c : kCases) all.emplace_back(c, store);
             }
             return all;
         }()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::string(StoreModeName(store)));
        ScopedBlockSize size(c.block);
        std::vector<int> samples;
        for (const auto& [value, many] : c.groups) samples.insert(samples.end(), many, value);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.block * c.block));
        Raster image = testing::Gray(c.block, c.block, [&](int x, int y) { return samples[y * c.block + x]; });

        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        const BlockStatistics stats = [&] {
            std::vector<std::uint8_t> bytes(samples.begin(), samples.end());
            return MeasureBlock(bytes.data(), static_cast<int>(bytes.size()));
        }();
        EXPECT_EQ(stats.roundedMean, c.roundedMean);
        EXPECT_EQ(stats.noiseRange, c.range);

        // The state the selection of the single block leaves.
        SelectBlocks("kunci", 1, 1);
        std::uint32_t state = KeyedGenerator;
        int draws = 0;
        auto noise = [&] {
            KeyedGenerator = state;
            const int value = static_cast<int>(std::nearbyint(Draw(c.range) / 10.0L));
            state = KeyedGenerator;
            ++draws;
            return value;
        };
        std::vector<int> expected;
        for (const int v : samples) {
            switch (c.outcome.at(v)) {
                case Outcome::Max: expected.push_back(*high); break;
                case Outcome::Min: expected.push_back(*low); break;
                case Outcome::RoundedMean: expected.push_back(c.roundedMean); break;
                case Outcome::NoiseUp: expected.push_back(StoreSample(v + noise(), store)); break;
                case Outcome::NoiseDown: expected.push_back(StoreSample(v - noise(), store)); break;
            }
        }

        EmbedAdaptive8(image, "kunci", std::string(1, c.bit), store);
        std::vector<int> actual;
        for (int y = 0; y < c.block; ++y) {
            for (const std::uint8_t v : image.row(y)) actual.push_back(v);
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(KeyedGenerator, state) << "the block drew other than " << draws << " times";
    }
}

TEST(AdaptiveBlockRewrite, StoresWrapOrSaturate) {
    // 0/250 with these passwords gives noises that leave 0..255 both ways:
    // wrapping stores their low 8 bits (250 + 10 becomes 4, 0 - 10 becomes
    // 246), saturating stores 255 and 0.
    ScopedBlockSize size(4);
    const auto image = testing::Gray(4, 4, [](int, int y) { return y < 2 ? 0 : 250; });
    for (const StoreMode store : {StoreMode::Wrap, StoreMode::Saturate}) {
        SCOPED_TRACE(StoreModeName(store));
        Raster up = image;
        EmbedAdaptive8(up, "kunci", "1", store);
        Raster down = image;
        EmbedAdaptive8(down, "kunci", "0", store);
        int wrappedUp = 0, wrappedDown = 0, topped = 0, floored = 0;
        for (int y = 2; y < 4; ++y) {
            for (const std::uint8_t v : up.row(y)) {
                wrappedUp += v < 20;
                topped += v == 255;
            }
        }
        for (int y = 0; y < 2; ++y) {
            for (const std::uint8_t v : down.row(y)) {
                wrappedDown += v > 230;
                floored += v == 0;
            }
        }
        if (store == StoreMode::Wrap) {
            EXPECT_GT(wrappedUp, 0);
            EXPECT_GT(wrappedDown, 0);
        } else {
            EXPECT_EQ(wrappedUp, 0);
            EXPECT_EQ(wrappedDown, 0);
            EXPECT_GT(topped, 0);
            EXPECT_EQ(floored, 8);  // every sample of the zero rows takes a noise, and 0 - noise stays 0
        }
    }
}

TEST(AdaptiveBlockRewrite, NoiseRangeAndNoiseValue) {
    for (int span = 0; span < 256; ++span) EXPECT_EQ(NoiseRange(span), static_cast<std::uint32_t>(std::max(span, 10)));
    const std::pair<std::uint32_t, int> values[] = {{0, 0},  {5, 0},  {6, 1},  {14, 1}, {15, 2},
                                                    {25, 2}, {26, 3}, {34, 3}, {35, 4}, {254, 25}};
    for (const auto& [draw, value] : values) EXPECT_EQ(NoiseValue(draw), value) << "draw " << draw;
}

using adaptive_detail::RewritePath;

// The vector paths this processor can run, each held to the plain C++ path.
std::vector<std::pair<RewritePath, const char*>> VectorPaths() {
    std::vector<std::pair<RewritePath, const char*>> paths;
    for (const auto& [path, name] : {std::pair{RewritePath::Avx2, "AVX2"}, std::pair{RewritePath::Ssse3, "SSSE3"}}) {
        if (adaptive_detail::PathAvailable(path)) paths.emplace_back(path, name);
    }
    return paths;
}

// Blocks of 4, 8 and 16 are measured and rewritten by the vector kernel, which
// takes the noises side by side; the plain path draws them one after the
// other. Both must give the same statistics, bytes and state for flat,
// two-valued and random blocks of any spread (no, a few and all samples taking
// a noise; every noise range).
TEST(AdaptiveBlockRewrite, VectorPathsMatchThePlainOne) {
    const auto paths = VectorPaths();
    if (paths.empty()) GTEST_SKIP() << "no vector path on this build or processor";
    std::mt19937 random(7);
    for (const int block : {4, 8, 16}) {
        const int area = block * block;
        for (int trial = 0; trial < 600; ++trial) {
            std::vector<std::uint8_t> samples(static_cast<std::size_t>(area));
            const int kind = trial % 4;
            const int low = static_cast<int>(random() % 256);
            const int width = kind == 0 ? 0 : kind == 1 ? 1 : kind == 2 ? static_cast<int>(random() % 256) : 255;
            for (auto& v : samples) {
                const int offset = width == 0 ? 0 : static_cast<int>(random() % (width + 1));
                v = static_cast<std::uint8_t>(kind == 1 ? low + (offset ? 100 : 0) : low + offset);
            }
            const BlockStatistics plainStats =
                adaptive_detail::MeasureBlockOn(RewritePath::Plain, samples.data(), area);
            const std::uint32_t start = static_cast<std::uint32_t>(random());
            for (const auto& [path, name] : paths) {
                const BlockStatistics stats = adaptive_detail::MeasureBlockOn(path, samples.data(), area);
                ASSERT_EQ(std::tie(stats.min, stats.max, stats.meanCeil, stats.aboveUpper, stats.atLeastUpper,
                                   stats.belowLower, stats.roundedMean, stats.noiseRange),
                          std::tie(plainStats.min, plainStats.max, plainStats.meanCeil, plainStats.aboveUpper,
                                   plainStats.atLeastUpper, plainStats.belowLower, plainStats.roundedMean,
                                   plainStats.noiseRange))
                    << name;
                for (const bool one : {false, true}) {
                    for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
                        SCOPED_TRACE(std::string(name) + " B=" + std::to_string(block) + " trial " +
                                     std::to_string(trial) + " bit " + std::to_string(one) + " " +
                                     std::string(StoreModeName(store)));
                        std::vector<std::uint8_t> fast(samples.size()), plain(samples.size());
                        std::uint32_t fastState = start, plainState = start;
                        adaptive_detail::RewriteBlockOn(path, samples.data(), area, stats, one, fastState, fast.data(),
                                                        store);
                        adaptive_detail::RewriteBlockOn(RewritePath::Plain, samples.data(), area, stats, one,
                                                        plainState, plain.data(), store);
                        ASSERT_EQ(fast, plain);
                        ASSERT_EQ(fastState, plainState);
                    }
                }
            }
        }
    }
}

// RewriteBlocks moves whole blocks in and out of the image: on the vector
// paths in one loop with 24-bit rows gathered and scattered by byte shuffles,
// on the plain path by plain copies. All must leave the same bytes (the other
// channels untouched) and the same state, also where a block's run ends its
// row (and the last row ends the pixels) and where a block is rewritten twice
// in a row or again later. B = 5 takes the plain path everywhere.
TEST(AdaptiveBlockRewrite, BatchPathsMatchThePlainOne) {
    struct Case {
        std::int32_t width, height, block;
        char channel;  // '\0' for 8-bit
    };
    const Case cases[] = {
        {32, 16, 4, 'b'},  {33, 18, 4, 'g'},   {16, 4, 4, 'r'},   {40, 24, 8, 'b'},  {41, 17, 8, 'g'},
        {8, 8, 8, 'r'},    {48, 32, 16, 'b'},  {50, 33, 16, 'g'}, {16, 16, 16, 'r'}, {32, 16, 4, '\0'},
        {40, 24, 8, '\0'}, {48, 32, 16, '\0'}, {30, 20, 5, 'g'},  {30, 20, 5, '\0'},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " B=" + std::to_string(c.block) +
                     " channel=" + (c.channel ? std::string(1, c.channel) : "8-bit"));
        const PixelFormat format = c.channel ? PixelFormat::Bit24 : PixelFormat::Bit8;
        const Raster host = testing::Textured(c.width, c.height, format, static_cast<std::uint32_t>(random()));
        const ChannelLayout layout = LayoutFor(host, c.channel ? c.channel : 'b');
        const std::int32_t columns = c.width / c.block, bands = c.height / c.block;

        // Every block in walk order, then the last one again and a few at random.
        std::vector<std::pair<std::size_t, bool>> blocks;  // (byte offset of the run, bit)
        const auto add = [&](std::int32_t column, std::int32_t band) {
            blocks.emplace_back(static_cast<std::size_t>(band * c.block) * host.rowBytes() +
                                    static_cast<std::size_t>(column * c.block * layout.stride),
                                (random() & 1) != 0);
        };
        for (std::int32_t band = 0; band < bands; ++band) {
            for (std::int32_t column = 0; column < columns; ++column) add(column, band);
        }
        add(columns - 1, bands - 1);
        for (int extra = 0; extra < 8; ++extra) {
            add(static_cast<std::int32_t>(random() % columns), static_cast<std::int32_t>(random() % bands));
        }

        const std::uint32_t start = static_cast<std::uint32_t>(random());
        for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
            SCOPED_TRACE(StoreModeName(store));
            const auto rewrite = [&](RewritePath path, std::uint32_t& state) {
                Raster image = host;
                std::vector<adaptive_detail::BlockJob> jobs;
                for (const auto& [at, one] : blocks) jobs.push_back({image.pixels().data() + at, one});
                state = start;
                adaptive_detail::RewriteBlocks(jobs, layout, c.block, image.rowBytes(), state, store, path);
                return image;
            };
            std::uint32_t plainState = 0;
            const Raster plain = rewrite(RewritePath::Plain, plainState);
            EXPECT_FALSE(plain.sameContent(host));
            if (c.channel) {
                for (const char other : {'r', 'g', 'b'}) {
                    if (other == c.channel) continue;
                    EXPECT_TRUE(testing::ChannelPlane(plain, other).sameContent(testing::ChannelPlane(host, other)));
                }
            }
            auto paths = VectorPaths();
            paths.emplace_back(RewritePath::Fastest, "fastest");
            for (const auto& [path, name] : paths) {
                SCOPED_TRACE(name);
                std::uint32_t state = 0;
                EXPECT_TRUE(rewrite(path, state).sameContent(plain));
                EXPECT_EQ(state, plainState);
            }
        }
    }
}

}  // namespace
}  // namespace lumora
