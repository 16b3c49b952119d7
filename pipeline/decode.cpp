#include "pipeline/decode.h"

#include "adaptive/adaptive_extract.h"
#include "core/blocks/block_grid.h"
#include "core/io/image_file.h"
#include "core/io/image_kind.h"
#include "dct/dct_extract.h"
#include "metrics/metrics.h"
#include "payload/payload_writer.h"

namespace lumora {

std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings) {
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);
    BlockSize = settings.block;
    return ExtractWatermark(marked, source, count, settings, KeyedGenerator);
}

std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, std::uint32_t& generator) {
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);

    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), settings.block);
    if (count > grid.capacity ||
        std::int64_t{marked.width()} * marked.height() != std::int64_t{source.width()} * source.height()) {
        throw Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch);
    }
    // A watermarked image that came back as a JPEG (of a palette image, or in
    // colour of a grey one) is compared as the source's kind; any other
    // image must be of the source's kind already.
    const bool convert = marked.metadata().lossy && !SameKind(marked, source);
    const std::optional<Raster> converted = convert ? std::optional<Raster>(InKindOf(marked, source)) : std::nullopt;
    const Raster& suspect = converted ? *converted : marked;
    const PixelFormat format = suspect.pixelFormat();
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
    }

    switch (settings.method) {
        case Method::Dct:
            return ExtractDctBits(suspect, source, grid, settings.channel, settings.dct.password, count, generator);
        case Method::Adaptive:
            return ExtractAdaptiveBits(suspect, source, grid, settings.channel, settings.adaptive.watermarkPassword,
                                       settings.adaptive.blockPassword, count, generator);
    }
    throw RangeError("Metode tidak dikenal");
}

std::string WriteDecodedPayload(std::string_view bits, const InfoWM& info, const std::string& folder,
                                const std::string& path) {
    if (!IsPictureKind(info) && info.Ext != "txt") return {};
    if (!path.empty()) {
        WriteWatermarkFile(bits, info, path);
        return path;
    }
    return BitsToWatermarkFile(bits, info, folder);
}

DecodeMeasures MeasureDecoded(std::string_view sourceBits, std::string_view extracted, const InfoWM& info,
                              const std::string& decodedPath, const std::string& sourceWatermarkPath) {
    DecodeMeasures measures;
    measures.psnr = DecodedPsnr(info, decodedPath, sourceWatermarkPath);
    measures.bitErrorPercent = BitErrorPercent(sourceBits, extracted);
    return measures;
}

std::optional<double> DecodedPsnr(const InfoWM& info, const std::string& decodedPath,
                                  const std::string& sourceWatermarkPath) {
    if (!IsPictureKind(info) || decodedPath.empty()) return std::nullopt;
    return WatermarkPsnr(LoadImage(decodedPath), sourceWatermarkPath);
}

}  // namespace lumora
