/*
 * Runs the adaptive watermark method step by step, so that its results can be compared with other
 * routines. LiteralEmbed turns the block password and the payload length into one selection flag
 * for each grid slot. It then walks the slots row-first through LiteralWalk and rewrites each
 * handled block with LiteralRewrite, spending the bits in walk order. LiteralExtract rebuilds the
 * same flags from the same password and count, repeats the same walk, and reads one bit per
 * handled block by comparing the marked and source means. Because both sides share the walk, the
 * bit order of extraction matches the bit order of embedding.
 */
#include "literal_adaptive.h"

#include <cmath>
#include <vector>

#include "core/blocks/keyed_generator.h"

namespace lumora::testing {

namespace {

// Visits the handled steps of the row-first walk: selected, on the grid, and
// (blocks reaching past the image are skipped) wholly inside the image.
template <class Handle>
void LiteralWalk(std::int32_t width, std::int32_t height, const larik& flags, Handle&& handle) {
    // cols and rows round the image-to-block ratio to the nearest integer instead of flooring it.
    // With a block size of 8 and a width of 108, 13.5 rounds to 14, so x can reach 104, and that
    // block is then dropped by the x + b <= width test.
    const std::int32_t b = BlockSize;
    const std::int32_t n = Capacity(width, height, b);
    const auto cols = static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(width) / b));
    const auto rows = static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(height) / b));
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The position moves on at every one of the n steps, selected or not. This keeps each flag
    // tied to a fixed grid cell.
    for (std::int32_t j = 1; j <= n; ++j) {
        if (flags[j - 1] == 1 && x < b * cols && y < b * rows && x + b <= width && y + b <= height) {
            handle(BlockPos{x, y});
        }
        // The walk advances across a row and wraps to the next row at column 0. Once the last cell
        // is reached, x and y stop changing.
        if (x + b < b * cols) {
            x += b;
        } else if (y + b < b * rows) {
            y += b;
            x = 0;
        }
    }
}

// Scales a Draw over the given range down by ten and rounds it to a whole level.
std::int64_t Noise(std::uint32_t range) {
    return static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(Draw(range)) / 10.0L));
}

void LiteralRewrite(Raster& image, BlockPos pos, ChannelLayout layout, bool one, StoreMode store) {
    const int b = BlockSize;
    const int area = b * b;
    std::vector<std::int32_t> block(area);
    ReadBlock(image, pos, b, layout, block.data());

    std::int64_t sum = 0;
    std::int32_t min = 255;
    std::int32_t max = 0;
    for (const std::int32_t v : block) {
        sum += v;
        if (v < min) min = v;
        if (v > max) max = v;
    }
    // Values equal to the mean fall into the lower group below.
    const double m = static_cast<double>(static_cast<long double>(sum) / area);
    std::int64_t upperSum = 0, lowerSum = 0, upperCount = 0, lowerCount = 0;
    for (const std::int32_t v : block) {
        if (v > m) {
            upperSum += v;
            ++upperCount;
        } else {
            lowerSum += v;
            ++lowerCount;
        }
    }
    // If either group is empty, for example in a flat block where every value equals the mean,
    // upper and lower stay as raw sums rather than group means.
    double upper = static_cast<double>(upperSum);
    double lower = static_cast<double>(lowerSum);
    if (upperCount > 0 && lowerCount > 0) {
        upper = static_cast<double>(static_cast<long double>(upperSum) / upperCount);
        lower = static_cast<double>(static_cast<long double>(lowerSum) / lowerCount);
    }
    // The noise spread is a tenth of the block's value range, with a floor of 1. For max 200 and
    // min 150 the spread is 5.0, so range is 50.
    double spread = static_cast<double>((max - min) * 0.1L);
    if (spread < 1.0) spread = 1.0;
    const auto range = static_cast<std::uint32_t>(std::nearbyint(static_cast<long double>(spread) * 10.0L));
    const auto roundedMean = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(m)));

    std::vector<std::int64_t> out(area);
    for (int i = 0; i < area; ++i) {
        const std::int64_t v = block[i];
        // A one bit pushes the block mean up: values above the upper mean jump to max, values from
        // the mean up to the upper mean and values under the lower mean gain noise, and the rest
        // take the rounded mean. A zero bit mirrors this downward toward min.
        if (one) {
            if (v > upper)
                out[i] = max;
            else if (v >= m)
                out[i] = v + Noise(range);
            else if (v < lower)
                out[i] = v + Noise(range);
            else
                out[i] = roundedMean;
        } else {
            if (v < lower)
                out[i] = min;
            else if (v < m)
                out[i] = v - Noise(range);
            else if (v >= upper)
                out[i] = v - Noise(range);
            else
                out[i] = roundedMean;
        }
    }
    // Results can leave 0..255 after adding noise, so each one is stored through the chosen mode
    // before it is written back.
    for (std::int64_t& value : out) value = StoreSample(value, store);
    WriteBlock(image, pos, b, layout, out.data());
}

}  // namespace

void LiteralEmbed(Raster& image, std::string_view blockPassword, std::string_view bits, ChannelLayout layout,
                  StoreMode store) {
    const std::int32_t n = Capacity(image.width(), image.height(), BlockSize);
    // The flags depend on the password, the slot count and the payload length. Extraction must
    // pass the same three values to select the same blocks.
    const larik flags = SelectBlocks(blockPassword, n, static_cast<std::int32_t>(bits.size()));
    std::size_t k = 0;
    // k advances only on handled blocks, so bit k goes to the k-th handled block in walk order.
    LiteralWalk(image.width(), image.height(), flags,
                [&](BlockPos pos) { LiteralRewrite(image, pos, layout, bits[k++] == '1', store); });
}

std::string LiteralExtract(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                           std::string_view blockPassword, std::int32_t count, ChannelLayout layout) {
    const int b = BlockSize;
    const std::int32_t n = Capacity(source.width(), source.height(), b);
    // count must equal the embedded payload length, or the selected blocks differ from those used
    // at embedding.
    const larik flags = SelectBlocks(blockPassword, n, count);
    std::string raw;
    std::vector<std::int32_t> block(b * b);
    // Reuses the one block buffer. Each call finishes reading before the next one starts.
    auto mean = [&](const Raster& image, BlockPos pos) {
        ReadBlock(image, pos, b, layout, block.data());
        std::int64_t sum = 0;
        for (const std::int32_t v : block) sum += v;
        return static_cast<double>(static_cast<long double>(sum) / (b * b));
    };
    LiteralWalk(source.width(), source.height(), flags,
                [&](BlockPos pos) { raw.push_back(mean(marked, pos) > mean(source, pos) ? '1' : '0'); });
    return UnscrambleBits(raw, watermarkPassword);
}

}  // namespace lumora::testing
