/*
 * Recovers an embedded bit string by comparing the selected blocks of a marked raster with those
 * of its unmarked source. The format entry points check the pair, build the grid from BlockSize
 * and call ExtractAdaptiveBits with the process-wide generator. ExtractAdaptiveBits reads raw bits
 * in row-first walk order, then unscrambles them with the watermark password from the generator
 * state that the read leaves. When given a trace, it reorders the per-step entries to follow the
 * decoded bit order.
 */
#include "adaptive/adaptive_extract.h"

#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/blocks/raster_checks.h"
#include "core/blocks/block_walk.h"

namespace lumora {

std::string ExtractAdaptive8(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                             std::string_view blockPassword, std::int32_t count) {
    RequirePair(marked, source, PixelFormat::Bit8, "Ekstraksi adaptif 8 bit");
    return ExtractAdaptiveBits(marked, source, BlockGrid::For(source.width(), source.height(), BlockSize),
                               'b' /* ignored for 8-bit */, watermarkPassword, blockPassword, count, KeyedGenerator);
}

std::string ExtractAdaptive24(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                              std::string_view blockPassword, std::int32_t count, char channel) {
    RequirePair(marked, source, PixelFormat::Bit24, "Ekstraksi adaptif 24 bit");
    return ExtractAdaptiveBits(marked, source, BlockGrid::For(source.width(), source.height(), BlockSize), channel,
                               watermarkPassword, blockPassword, count, KeyedGenerator);
}

std::string ExtractAdaptiveBits(const Raster& marked, const Raster& source, const BlockGrid& grid, char channel,
                                std::string_view watermarkPassword, std::string_view blockPassword, std::int32_t count,
                                std::uint32_t& generator, ReadTrace* trace) {
    // The channel letter is checked before either image is read.
    const ChannelLayout layout = ReadLayoutFor(marked, channel);
    // Passing marked's own format makes this check only that the two images agree in size and
    // format.
    RequirePair(marked, source, marked.pixelFormat(), "Ekstraksi adaptif");
    RequireGridOf(marked, grid);
    // Both means divide their sum by the same B^2: comparing the sums compares them exactly.
    const std::string raw =
        ReadSelectedBits(marked, source, grid, Walk::RowFirst, layout, blockPassword, count, generator, trace);
    if (trace != nullptr) {
        // Decoded bit j is the raw bit read at walk step order[j]. A generator
        // of its own: the state the extraction leaves is the unscramble's.
        std::uint32_t own = generator;
        const std::vector<std::uint32_t> order =
            ScrambleOrder(watermarkPassword, static_cast<std::uint32_t>(raw.size()), own);
        // The walk-order trace is moved aside and rebuilt in place. For example, with order {2, 0,
        // 1}, decoded entry 0 takes walk entry 2.
        ReadTrace walked = std::move(*trace);
        trace->positions.resize(order.size());
        trace->differences.resize(order.size());
        for (std::size_t j = 0; j < order.size(); ++j) {
            trace->positions[j] = walked.positions[order[j]];
            trace->differences[j] = walked.differences[order[j]];
        }
    }
    // This uses the real generator, so its final state is the one the unscramble leaves.
    return UnscrambleBits(raw, watermarkPassword, generator);
}

}  // namespace lumora
