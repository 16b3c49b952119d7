#include "pipeline/watermark_psnr.h"

#include "core/io/image_file.h"
#include "metrics/image_metrics.h"
#include "payload/payload_reader.h"
#include "payload/payload_writer.h"

namespace lumora {

double WatermarkPsnr(const Raster& decoded, const Raster& sourceWatermark) {
    // A PNG of 1-, 2- or 4-bit indices is read widened to 8 bits, but its
    // indices are not levels: it is measured by its bits like a packed BMP.
    const bool levels = sourceWatermark.metadata().paletteBits == 0;
    if (sourceWatermark.pixelFormat() == PixelFormat::Bit8 && levels) return psnr(decoded, sourceWatermark);
    const Raster perfect =
        BitsToRaster(BitmapPayloadBits(sourceWatermark), sourceWatermark.width(), sourceWatermark.height());
    return psnr(decoded, perfect);
}

double WatermarkPsnr(const Raster& decoded, const std::string& sourceWatermarkPath) {
    return WatermarkPsnr(decoded, LoadImage(sourceWatermarkPath));
}

}  // namespace lumora
