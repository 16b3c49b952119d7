#include "dct/dct_embed.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/block_sums.h"
#include "core/errors.h"
#include "core/keyed_generator.h"
#include "core/raster_checks.h"
#include "dct/block_dct.h"
#include "dct/block_embedding.h"
#include "dct/dct_embed_detail.h"
#include "dct/fast_block.h"

namespace lumora {

namespace detail {

namespace {

// What a grid position carries: nothing (not handled), a "0", or a one bit.
enum Carried : std::uint8_t { kNotHandled = 0, kZero = 1, kOne = 2 };

// The handled blocks, one band of block rows at a time. The order in which
// blocks are processed does not matter: they do not overlap, and which bit
// each one carries was fixed by the walk. Bands keep the rows in the cache.
template <int Stride>
void EmbedBands(Raster& image, const BlockGrid& grid, const std::vector<Carried>& carried, int offset,
                FastBlockEmbedder& embedder) {
    const int b = grid.block;
    std::uint8_t pixels[kMaxBlockSize * kMaxBlockSize];
    std::uint8_t values[kMaxBlockSize * kMaxBlockSize];
    std::uint8_t* rows[kMaxBlockSize];
    for (std::int32_t band = 0; band < grid.rows; ++band) {
        const Carried* marks = &carried[static_cast<std::size_t>(band) * grid.cols];
        bool any = false;
        for (std::int32_t c = 0; c < grid.cols && !any; ++c) any = marks[c] != kNotHandled;
        if (!any) continue;
        // A handled block lies wholly inside the image, so its rows exist and
        // its bytes lie within them.
        for (int r = 0; r < b; ++r) rows[r] = image.row(band * b + r).data();
        for (std::int32_t c = 0; c < grid.cols; ++c) {
            if (marks[c] == kNotHandled) continue;
            const std::size_t first = static_cast<std::size_t>(c) * b * Stride + offset;
            for (int r = 0; r < b; ++r) {
                const std::uint8_t* from = rows[r] + first;
                if constexpr (Stride == 1) {
                    std::memcpy(pixels + r * b, from, static_cast<std::size_t>(b));
                } else {
                    for (int i = 0; i < b; ++i) pixels[r * b + i] = from[i * Stride];
                }
            }
            embedder.embed(pixels, marks[c] == kZero ? '0' : '1', values);
            for (int r = 0; r < b; ++r) {
                std::uint8_t* to = rows[r] + first;
                if constexpr (Stride == 1) {
                    std::memcpy(to, values + r * b, static_cast<std::size_t>(b));
                } else {
                    for (int i = 0; i < b; ++i) to[i * Stride] = values[r * b + i];
                }
            }
        }
    }
}

}  // namespace

FastBlockCounters EmbedDctBlocks(Raster& image, const BlockGrid& grid, ChannelLayout layout, const larik& flags,
                                 std::string_view bits, std::int32_t strength, DctArithmetic arithmetic) {
    const int b = CheckedBlockSize(grid.block);
    RequireGridOf(image, grid);
    // The k-th handled block of the walk carries bits[k-1].
    const std::vector<std::uint32_t> handled = HandledPositions(grid, Walk::ColumnFirst, flags);
    if (bits.size() < handled.size()) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari blok terpilih (" +
                         std::to_string(handled.size()) + ")");
    }

    if (arithmetic == DctArithmetic::Literal || !FastBlockEmbedder::Supports(b)) {
        std::vector<std::int32_t> pixels(static_cast<std::size_t>(b) * b);
        std::vector<std::int64_t> values(pixels.size());
        for (std::size_t k = 0; k < handled.size(); ++k) {
            const BlockPos pos{static_cast<std::int32_t>(handled[k] % static_cast<std::uint32_t>(grid.cols)) * b,
                               static_cast<std::int32_t>(handled[k] / static_cast<std::uint32_t>(grid.cols)) * b};
            ReadBlock(image, pos, b, layout, pixels.data());
            EmbedBlockLiteral(b, pixels.data(), strength, bits[k], values.data());
            WriteBlock(image, pos, b, layout, values.data());
        }
        return {};
    }

    std::vector<Carried> carried(static_cast<std::size_t>(grid.positions()), kNotHandled);
    for (std::size_t k = 0; k < handled.size(); ++k) carried[handled[k]] = bits[k] == '0' ? kZero : kOne;
    FastBlockEmbedder embedder(b, strength);
    if (layout.stride == 1) {
        EmbedBands<1>(image, grid, carried, layout.offset, embedder);
    } else {
        EmbedBands<3>(image, grid, carried, layout.offset, embedder);
    }
    return embedder.counters();
}

}  // namespace detail

namespace {

// What the two entry functions share once the format is checked: the block
// size from BlockSize and the selection from the process-wide generator.
void EmbedDctWithSharedState(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                             std::int32_t count, char channel) {
    const ChannelLayout layout = LayoutFor(image, channel);
    const int b = CheckedBlockSize();
    if (count > 0 && bits.size() < static_cast<std::size_t>(count)) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari jumlah blok (" +
                         std::to_string(count) + ")");
    }
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    detail::EmbedDctBlocks(image, grid, layout, flags, bits, strength, detail::DctArithmetic::Fast);
}

}  // namespace

void EmbedDct8(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
               std::int32_t count) {
    RequireFormat(image, PixelFormat::Bit8, "EmbedDct8");
    EmbedDctWithSharedState(image, strength, bits, password, count, 'b');
}

void EmbedDct24(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                std::int32_t count, char channel) {
    RequireFormat(image, PixelFormat::Bit24, "EmbedDct24");
    EmbedDctWithSharedState(image, strength, bits, password, count, channel);
}

void EmbedDctBlocks(Raster& image, const BlockGrid& grid, char channel, const larik& flags, std::string_view bits,
                    std::int32_t strength) {
    detail::EmbedDctBlocks(image, grid, LayoutFor(image, channel), flags, bits, strength,
                           detail::DctArithmetic::Fast);
}

}  // namespace lumora
