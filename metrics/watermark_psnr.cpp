/*
 * PSNR of a decoded watermark against its source watermark, which is given as a raster or as a
 * path to load.
 */
#include "metrics/watermark_psnr.h"

#include "core/image_file.h"
#include "metrics/image_metrics.h"
#include "payload/payload_reader.h"
#include "payload/payload_writer.h"

namespace lumora {

double WatermarkPsnr(const Raster& decoded, const Raster& sourceWatermark) {
    if (sourceWatermark.pixelFormat() == PixelFormat::Bit8) return psnr(decoded, sourceWatermark);
    // Other source depths are turned into their payload bits and then into the 8-bit
    // black-and-white raster that a perfect decode would give, which meets psnr's rule of matching
    // 8-bit formats.
    const Raster perfect = BitsToRaster(BitmapPayloadBits(sourceWatermark), sourceWatermark.width(),
                                        sourceWatermark.height());
    return psnr(decoded, perfect);
}

double WatermarkPsnr(const Raster& decoded, const std::string& sourceWatermarkPath) {
    return WatermarkPsnr(decoded, LoadImage(sourceWatermarkPath));
}

}  // namespace lumora
