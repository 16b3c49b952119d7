#include "pipeline/decode.h"

#include "adaptive/adaptive_extract.h"
#include "core/block_grid.h"
#include "core/bmp.h"
#include "dct/dct_extract.h"
#include "metrics/metrics.h"
#include "payload/payload_writer.h"

namespace lumora {

std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings) {
    if (count <= 0) throw Refusal(RefusalKind::EmptyPayload, kMsgEmptyPayload);

    BlockSize = settings.block;
    if (count > Capacity(marked.width(), marked.height(), BlockSize) ||
        std::int64_t{marked.width()} * marked.height() != std::int64_t{source.width()} * source.height()) {
        throw Refusal(RefusalKind::SizeMismatch, kMsgSizeMismatch);
    }

    const bool dct = settings.method == Method::Dct;
    switch (marked.pixelFormat()) {
        case PixelFormat::Bit8:
            return dct ? ExtractDct8(marked, source, count, settings.password)
                       : ExtractAdaptive8(source, marked, settings.watermarkPassword, settings.blockPassword, count);
        case PixelFormat::Bit24:
            return dct ? ExtractDct24(marked, source, count, settings.password, settings.channel)
                       : ExtractAdaptive24(source, marked, settings.watermarkPassword, settings.blockPassword,
                                           count, settings.channel);
        default:
            break;
    }
    throw Refusal(RefusalKind::UnsupportedFormat, kMsgUnsupportedFormat);
}

std::string WriteDecodedPayload(std::string_view bits, const InfoWM& info, const std::string& folder,
                                const std::string& path) {
    if (info.Ext != "bmp" && info.Ext != "txt") return {};
    if (!path.empty()) {
        WriteWatermarkFile(bits, info, path);
        return path;
    }
    return BitsToWatermarkFile(bits, info, folder);
}

DecodeMeasures MeasureDecoded(std::string_view sourceBits, std::string_view extracted, const InfoWM& info,
                              const std::string& decodedPath, const std::string& sourceWatermarkPath) {
    DecodeMeasures measures;
    if (info.Ext == "bmp" && !decodedPath.empty()) {
        measures.psnr = WatermarkPsnr(LoadBitmap(decodedPath), sourceWatermarkPath);
    }
    measures.bitErrorPercent = BitErrorPercent(sourceBits, extracted);
    return measures;
}

}  // namespace lumora
