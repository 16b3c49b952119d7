// The luminance channel (the three channels moved together, read from their
// sum), the strength chosen from a PSNR target, and what is said about
// capacity that whole blocks hold.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "metrics/image_metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline/placement_advice.h"
#include "pipeline/strength_for_psnr.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

Raster Encode(const Raster& host, const std::string& bits, const MethodSettings& settings) {
    std::uint32_t generator = 5;
    return EncodeWatermark(host, bits, settings, generator);
}

std::string Extract(const Raster& marked, const Raster& source, std::int32_t count, const MethodSettings& settings) {
    std::uint32_t generator = 5;
    return ExtractWatermark(marked, source, count, settings, generator);
}

// Every pixel's three channels move by one amount: exactly modulo 256 when
// wrapping, and wherever no channel was clamped when saturating. The bits
// come back from the sum, for both methods and every block size.
TEST(LumaChannel, MovesTheThreeChannelsTogetherAndReadsTheirSum) {
    const Raster host = Photo(96, 64, PixelFormat::Bit24, 3);
    const std::string bits = Bits(40, 8);
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const std::int32_t block : {4, 8, 16}) {
            for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
                SCOPED_TRACE(std::string(testing::MethodName(method)) + " B=" + std::to_string(block) +
                             (store == StoreMode::Wrap ? " wrap" : " saturate"));
                MethodSettings settings = SettingsFor(method, block, kLumaChannel);
                settings.store = store;
                const std::string payload = bits.substr(0, block == 16 ? 20 : 40);
                const Raster marked = Encode(host, payload, settings);
                int moved = 0;
                const auto before = host.pixels();
                const auto after = marked.pixels();
                for (std::size_t p = 0; p < before.size(); p += 3) {
                    int shift[3];
                    bool clamped = false;
                    for (int c = 0; c < 3; ++c) {
                        shift[c] = after[p + c] - before[p + c];
                        clamped = clamped || after[p + c] == 0 || after[p + c] == 255;
                    }
                    if (store == StoreMode::Wrap || !clamped) {
                        ASSERT_EQ((shift[0] - shift[1]) & 255, 0) << "pixel " << p / 3;
                        ASSERT_EQ((shift[0] - shift[2]) & 255, 0) << "pixel " << p / 3;
                    }
                    moved += shift[0] != 0;
                }
                EXPECT_GT(moved, 0);
                // A wrapped sample turns its block's sum around, in one
                // channel as in three: only saturated results read back.
                const auto count = static_cast<std::int32_t>(payload.size());
                if (store == StoreMode::Saturate) {
                    EXPECT_EQ(Extract(marked, host, count, settings), payload);
                }
            }
        }
    }
}

// An 8-bit host has one plane: the luminance choice changes nothing.
TEST(LumaChannel, EightBitHostsIgnoreIt) {
    const Raster host = Photo(64, 64, PixelFormat::Bit8, 4);
    const std::string bits = Bits(30, 9);
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        SCOPED_TRACE(testing::MethodName(method));
        const Raster marked = Encode(host, bits, SettingsFor(method, 8, kLumaChannel));
        EXPECT_TRUE(marked.sameContent(Encode(host, bits, SettingsFor(method, 8, 'b'))));
        EXPECT_EQ(Extract(marked, host, 30, SettingsFor(method, 8, kLumaChannel)), bits);
    }
}

// The chosen strength keeps the target and the next one does not; the result
// is the one a typed strength gives.
TEST(StrengthForPsnr, ChoosesTheLargestStrengthThatKeepsTheTarget) {
    const Raster host = Photo(128, 96, PixelFormat::Bit24, 6);
    const std::string bits = Bits(64, 10);
    for (const char channel : {'g', kLumaChannel}) {
        for (const double target : {40.0, 50.0, 58.0}) {
            SCOPED_TRACE(std::string(1, channel) + " " + std::to_string(target));
            const MethodSettings settings = SettingsFor(Method::Dct, 8, channel);
            const ChosenStrength chosen = EncodeAtPsnr(host, bits, settings, target);
            EXPECT_GE(chosen.strength, 1);
            EXPECT_GE(chosen.psnr, target);
            EXPECT_EQ(chosen.psnr, psnr(host, chosen.marked));
            MethodSettings next = settings;
            next.dct.strength = chosen.strength + 1;
            EXPECT_LT(psnr(host, Encode(host, bits, next)), target);
            next.dct.strength = chosen.strength;
            EXPECT_TRUE(chosen.marked.sameContent(Encode(host, bits, next)));
        }
    }
}

TEST(StrengthForPsnr, RefusesWhatItCannotChoose) {
    const Raster host = Photo(64, 64, PixelFormat::Bit24, 6);
    const std::string bits = Bits(64, 10);
    const struct {
        const char* name;
        Method method;
        double target;
        const char* message;
    } cases[] = {
        {"adaptive", Method::Adaptive, 55, "Metode adaptif tidak memakai koefisien penguat"},
        {"unreachable", Method::Dct, 200, "tidak tercapai: koefisien penguat terkecil (1)"},
        {"zero", Method::Dct, 0, "Sasaran PSNR harus bilangan lebih dari 0 dB"},
        {"not a number", Method::Dct, NAN, "Sasaran PSNR harus bilangan lebih dari 0 dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EncodeAtPsnr(host, bits, SettingsFor(c.method, 8), c.target);
            ADD_FAILURE() << "not refused";
        } catch (const LumoraError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    for (const std::int32_t strength : {0, -1, INT_MIN}) {
        MethodSettings weak = SettingsFor(Method::Dct, 8);
        weak.dct.strength = strength;
        EXPECT_THROW(RefuseWeakStrength(weak), RangeError);
    }
    EXPECT_NO_THROW(RefuseWeakStrength(SettingsFor(Method::Dct, 8)));
}

TEST(WholeBlockCapacity, CountsTheBitsWholeBlocksHold) {
    const struct {
        std::int32_t width, height, block;
        std::int64_t whole;
    } cases[] = {
        {64, 64, 8, 64},         // sides multiples of the block: the capacity
        {20, 20, 8, 4},          // capacity 6, four whole blocks
        {100, 100, 8, 144},      // capacity 156
        {1920, 1080, 16, 7981},  // capacity 8100: the column-first walk meets 119 partial blocks
        {1, 4000, 4, 0},         // capacity 250, no block fits
        {0, 0, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " B=" + std::to_string(c.block));
        EXPECT_EQ(WholeBlockCapacity(c.width, c.height, c.block), c.whole);
    }
}

// The adaptive method at B = 16 on 1920 x 1080 selects a block of the partial
// last band for most passwords: the advice says so and names what works.
TEST(PlacementAdvice, SaysWhyAndWhatWouldPlaceThePayload) {
    const Raster host(1920, 1080, PixelFormat::Bit24);
    const std::string bits = Bits(64, 11);
    MethodSettings settings = SettingsFor(Method::Adaptive, 16);
    settings.adaptive.blockPassword = "kunci";
    std::uint32_t generator = 0;
    try {
        EncodeWatermark(host, bits, settings, generator);
        FAIL() << "placed";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.kind, RefusalKind::NotPlaceable);
    }
    const std::string advice = PlacementAdvice(host, 64, settings);
    for (const char* part : {"melewati tepi citra", "1920 x 1080 bukan kelipatan blok 16", "memuat 8040 bit",
                             "Dengan --block 8 watermark ini dapat disisipkan utuh", "--repeat"}) {
        EXPECT_NE(advice.find(part), std::string::npos) << part << " in: " << advice;
    }
    settings.block = 8;
    EXPECT_NO_THROW(EncodeWatermark(host, bits, settings, generator));
}

}  // namespace
}  // namespace lumora
