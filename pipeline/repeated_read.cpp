// The read of the repeated layout (layout_read.h): every carrying block's
// difference in one pass, then the copies combined per payload bit.
#include <optional>
#include <string>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/block_sums.h"
#include "core/blocks/keyed_generator.h"
#include "core/io/image_kind.h"
#include "pipeline/layout_read.h"
#include "pipeline/repetition.h"

namespace lumora {

namespace {

// Each method's encoding gave LayRepeated this same password, so the layout read here matches the
// one written.
std::string_view LayoutPassword(const MethodSettings& settings) {
    return settings.method == Method::Dct ? std::string_view(settings.dct.password)
                                          : std::string_view(settings.adaptive.blockPassword);
}

// The adaptive method embeds its payload scrambled: payload bit j is combined
// evidence at place order[j].
CombinedBits Unscrambled(CombinedBits combined, std::string_view password, std::uint32_t& generator) {
    // The order is drawn from the generator as LayRepeated left it, which matches the encoding,
    // since it scrambles right after laying the slots. With order 2, 0, 1, payload bit 0 takes the
    // evidence at place 2.
    const std::vector<std::uint32_t> order =
        ScrambleOrder(password, static_cast<std::uint32_t>(combined.evidence.size()), generator);
    CombinedBits out;
    out.evidence.resize(order.size());
    out.erased.resize(order.size());
    for (std::size_t j = 0; j < order.size(); ++j) {
        out.evidence[j] = combined.evidence[order[j]];
        out.erased[j] = combined.erased[order[j]];
    }
    return out;
}

}  // namespace

void ReadRepeatedLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                        const MethodSettings& settings, const DecodeOptions& options, const LostPixels& lost,
                        LayoutReading& result) {
    // The payload length comes from the source bits, so an empty payload is refused before any
    // image is examined.
    const auto count = static_cast<std::int32_t>(sourceBits.size());
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
    // The pixel counts are compared as 64-bit products. Images of 100 x 50 and 50 x 100 both pass
    // this check.
    if (std::int64_t{image.width()} * image.height() != std::int64_t{source.width()} * source.height()) {
        throw Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch);
    }
    // As the single read: a JPEG copy is compared as the source's kind.
    const bool convert = image.metadata().lossy && !SameKind(image, source);
    // The converted raster lives on in `converted`; `suspect` refers either to it or to `image`
    // for the rest of the read.
    const std::optional<Raster> converted = convert ? std::optional<Raster>(InKindOf(image, source)) : std::nullopt;
    const Raster& suspect = converted ? *converted : image;
    const PixelFormat format = suspect.pixelFormat();
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
    }

    // The grid comes from the image being read, so its slots are the ones checked against the copy
    // count.
    const BlockGrid grid = BlockGrid::For(suspect.width(), suspect.height(), settings.block);
    const std::int32_t fit = CopiesThatFit(grid, count);
    // A count of 0 or below reads every copy that fits; asking for 6 where 4 fit is refused.
    const std::int32_t copies = options.copies <= 0 ? fit : options.copies;
    if (fit == 0 || copies > fit) throw Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch);

    // The process-wide generator is left alone even for the windows: a
    // repeated read that is tried and not kept must leave no trace.
    if (options.processWide) BlockSize = settings.block;
    std::uint32_t generator = 0;
    const RepeatedLayout layout = LayRepeated(grid, count, copies, LayoutPassword(settings), generator);

    // handled marks the carrying blocks by grid position. The differences come back per grid
    // position and are then gathered into layout order.
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : layout.positions) handled[i] = 1;
    const std::vector<std::int32_t> all =
        BlockSumDifferences(suspect, source, grid, ReadLayoutFor(suspect, settings.channel), handled);
    std::vector<std::int32_t> differences(layout.positions.size());
    for (std::size_t k = 0; k < differences.size(); ++k) differences[k] = all[layout.positions[k]];
    const std::vector<std::uint8_t> lostBlocks =
        lost.none() ? std::vector<std::uint8_t>{} : ErasedBits(lost, grid, layout.positions, layout.positions.size());

    CombinedBits combined = CombineCopies(layout, differences, lostBlocks, options.combining);
    if (settings.method == Method::Adaptive) {
        // Only the adaptive method scrambled its payload, so only it reorders the combined
        // evidence.
        combined = Unscrambled(std::move(combined), settings.adaptive.watermarkPassword, generator);
    }
    std::string read(combined.evidence.size(), '0');
    // Zero evidence, from no copy or from copies that cancel out, reads as '0'.
    for (std::size_t j = 0; j < read.size(); ++j) read[j] = combined.evidence[j] > 0 ? '1' : '0';

    result.extracted = true;
    result.complete = true;
    result.layout = Layout::Repeated;
    result.copies = copies;
    // combined.erased is moved out here, while combined.evidence is still needed below for
    // detection.
    result.readout = ReadOut(sourceBits, std::move(read), std::move(combined.erased));
    result.readout.block = settings.block;
    // The detection is computed only when asked for; otherwise result.detection keeps its previous
    // value.
    if (options.detect) {
        result.detection = Detect(result.readout, combined.evidence, options.unit, options.threshold);
    }
}

}  // namespace lumora
