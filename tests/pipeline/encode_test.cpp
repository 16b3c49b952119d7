// EncodeWatermark against the routines it stands for: the placement check,
// the scramble and the embedding routines called one after the other as the
// windows describe them. One selection must give the same bytes and leave the
// generator in the same state wherever a later step reads it; the form with a
// generator of its own must do the same without touching BlockSize or the
// process-wide generator.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "adaptive/adaptive_embed.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/blocks/keyed_generator.h"
#include "dct/dct_embed.h"
#include "pipeline/encode.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

struct Embedded {
    Raster image;
    std::uint32_t generator = 0;
};

// The routine sequence, on the process-wide state.
Embedded EmbedStepByStep(const Raster& host, const std::string& bits, const MethodSettings& settings) {
    const ScopedBlockSize block(settings.block);
    const BlockGrid grid = BlockGrid::For(host.width(), host.height(), BlockSize);
    const auto count = static_cast<std::int32_t>(bits.size());
    Embedded out{host};
    const bool eightBit = host.pixelFormat() == PixelFormat::Bit8;
    if (settings.method == Method::Dct) {
        EXPECT_TRUE(AllBitsPlaced(grid, Walk::ColumnFirst, settings.dct.password, count));
        std::string padded = bits;
        padded.resize(static_cast<std::size_t>(grid.capacity), '1');
        if (eightBit) {
            EmbedDct8(out.image, settings.dct.strength, padded, settings.dct.password, count);
        } else {
            EmbedDct24(out.image, settings.dct.strength, padded, settings.dct.password, count, settings.channel);
        }
    } else {
        EXPECT_TRUE(AllBitsPlaced(grid, Walk::RowFirst, settings.adaptive.blockPassword, count));
        const std::string scrambled = ScrambleBits(bits, settings.adaptive.watermarkPassword);
        if (eightBit) {
            EmbedAdaptive8(out.image, settings.adaptive.blockPassword, scrambled);
        } else {
            EmbedAdaptive24(out.image, settings.adaptive.blockPassword, scrambled, settings.channel);
        }
    }
    out.generator = KeyedGenerator;
    return out;
}

struct Job {
    Method method;
    std::int32_t block;
    PixelFormat format;
    std::size_t bits;  // 0: full capacity
};

std::vector<Job> AllJobs() {
    std::vector<Job> jobs;
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const std::int32_t block : {4, 8, 16}) {
            for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24}) {
                jobs.push_back({method, block, format, 0});
                jobs.push_back({method, block, format, 7});
            }
        }
    }
    return jobs;
}

std::string NameOf(const Job& job) {
    return std::string(testing::MethodName(job.method)) + " B=" + std::to_string(job.block) + " " +
           std::to_string(BitsPerPixel(job.format)) + "-bit " +
           (job.bits == 0 ? std::string("full") : std::to_string(job.bits) + " bits");
}

constexpr std::int32_t kWidth = 96;
constexpr std::int32_t kHeight = 64;

std::string BitsFor(const Job& job) {
    return Bits(job.bits != 0 ? job.bits : static_cast<std::size_t>(Capacity(kWidth, kHeight, job.block)), 5);
}

TEST(EncodeWatermark, SelectsOnceWithTheSameBytesAndGeneratorState) {
    for (const Job& job : AllJobs()) {
        SCOPED_TRACE(NameOf(job));
        const Raster host = Photo(kWidth, kHeight, job.format, 11);
        const std::string bits = BitsFor(job);
        const MethodSettings settings = SettingsFor(job.method, job.block, 'r');

        KeyedGenerator = 123;
        const Embedded expected = EmbedStepByStep(host, bits, settings);
        ASSERT_FALSE(expected.image.sameContent(host));

        // A full-capacity DCT selection is not drawn: every block is
        // selected, and nothing reads the state the draws would leave.
        const bool drawn = job.method == Method::Adaptive || job.bits != 0;

        const ScopedBlockSize restore(8);
        KeyedGenerator = 456;
        EXPECT_TRUE(EncodeWatermark(host, bits, settings).sameContent(expected.image));
        EXPECT_EQ(KeyedGenerator, drawn ? expected.generator : 456u);
        EXPECT_EQ(BlockSize, job.block);

        BlockSize = 8;
        KeyedGenerator = 789;
        std::uint32_t generator = 1;
        EXPECT_TRUE(EncodeWatermark(host, bits, settings, generator).sameContent(expected.image));
        EXPECT_EQ(generator, drawn ? expected.generator : 1u);
        EXPECT_EQ(KeyedGenerator, 789u);
        EXPECT_EQ(BlockSize, 8);
    }
}

// Worker threads, each with its own generator and block size, give what one
// thread gives.
TEST(EncodeWatermark, GeneratorsOfTheirOwnRunSideBySide) {
    const std::vector<Job> jobs = AllJobs();
    const Raster host8 = Photo(kWidth, kHeight, PixelFormat::Bit8, 12);
    const Raster host24 = Photo(kWidth, kHeight, PixelFormat::Bit24, 13);
    const auto run = [&](const Job& job) {
        std::uint32_t generator = 0;
        return EncodeWatermark(job.format == PixelFormat::Bit8 ? host8 : host24, BitsFor(job),
                               SettingsFor(job.method, job.block), generator);
    };
    std::vector<Raster> alone;
    for (const Job& job : jobs) alone.push_back(run(job));

    std::vector<Raster> together(jobs.size());
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < 3; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = t; i < jobs.size(); i += 3) together[i] = run(jobs[i]);
        });
    }
    for (auto& worker : workers) worker.join();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(NameOf(jobs[i]));
        EXPECT_TRUE(together[i].sameContent(alone[i]));
    }
}

}  // namespace
}  // namespace lumora
