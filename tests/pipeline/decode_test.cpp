// ExtractWatermark against the extraction routines it stands for, on the
// process-wide state and on a generator of its own.
#include <gtest/gtest.h>

#include <string>

#include "adaptive/adaptive_extract.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "dct/dct_extract.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

// Bits read, plus the process-wide generator value the read left behind, so tests can see whether
// extraction moved it.
struct Extracted {
    std::string bits;
    std::uint32_t generator = 0;
};

// Does by hand what ExtractWatermark should do. The routine is picked by method and by whether the
// marked raster is 8-bit, under a ScopedBlockSize for settings.block. The DCT routines take marked
// before source and the adaptive ones take source before marked, and only the 24-bit routines get
// the channel.
Extracted ExtractStepByStep(const Raster& marked, const Raster& source, std::int32_t count,
                            const MethodSettings& settings) {
    const ScopedBlockSize block(settings.block);
    const bool eightBit = marked.pixelFormat() == PixelFormat::Bit8;
    Extracted out;
    if (settings.method == Method::Dct) {
        out.bits = eightBit ? ExtractDct8(marked, source, count, settings.dct.password)
                            : ExtractDct24(marked, source, count, settings.dct.password, settings.channel);
    } else {
        const AdaptiveSettings& a = settings.adaptive;
        out.bits =
            eightBit ? ExtractAdaptive8(source, marked, a.watermarkPassword, a.blockPassword, count)
                     : ExtractAdaptive24(source, marked, a.watermarkPassword, a.blockPassword, count, settings.channel);
    }
    out.generator = KeyedGenerator;
    return out;
}

TEST(ExtractWatermark, ReadsWhatTheRoutinesRead) {
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        for (const std::int32_t block : {4, 8, 16}) {
            for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24}) {
                SCOPED_TRACE(std::string(testing::MethodName(method)) + " B=" + std::to_string(block) + " " +
                             std::to_string(BitsPerPixel(format)) + "-bit");
                const Raster host = Photo(80, 48, format, 21);
                const std::int32_t count = Capacity(80, 48, block);
                // One bit per block at full capacity for 80 x 48 at this block size.
                const std::string bits = Bits(static_cast<std::size_t>(count), 22);
                const MethodSettings settings = SettingsFor(method, block, 'b');
                std::uint32_t embedding = 0;
                const Raster marked = EncodeWatermark(host, bits, settings, embedding);

                // Seeding the shared generator with 5 shows whether the step-by-step read moved
                // it.
                KeyedGenerator = 5;
                const Extracted expected = ExtractStepByStep(marked, host, count, settings);
                EXPECT_EQ(expected.bits.size(), bits.size());

                // A full-capacity selection is not drawn; only the adaptive
                // unscramble then moves the generator.
                const bool drawn = method == Method::Adaptive;
                // At full capacity only the adaptive method moves the generator; DCT leaves it at
                // 5.
                EXPECT_EQ(expected.generator == 5u, !drawn);

                const ScopedBlockSize restore(8);
                // Starting from 6 instead of 5 still gives the same bits. When it is drawn, the
                // generator ends at the value the step-by-step read left, so that value does not
                // depend on the seed.
                KeyedGenerator = 6;
                EXPECT_EQ(ExtractWatermark(marked, host, count, settings), expected.bits);
                EXPECT_EQ(KeyedGenerator, drawn ? expected.generator : 6u);
                // Without a generator of its own, ExtractWatermark leaves the global block size at
                // the settings' value.
                EXPECT_EQ(BlockSize, block);

                BlockSize = 8;
                KeyedGenerator = 7;
                // With its own generator passed in, only that variable moves: the global generator
                // stays 7 and the block size stays 8.
                std::uint32_t generator = 8;
                EXPECT_EQ(ExtractWatermark(marked, host, count, settings, generator), expected.bits);
                EXPECT_EQ(generator, drawn ? expected.generator : 8u);
                EXPECT_EQ(KeyedGenerator, 7u);
                EXPECT_EQ(BlockSize, 8);
            }
        }
    }
}

}  // namespace
}  // namespace lumora
