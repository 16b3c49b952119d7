#include "attacks/raster_mat.h"

#include <cstring>

#include "align/palette_map.h"
#include "align/raster_mat.h"
#include "core/errors.h"

namespace lumora::attack_detail {

namespace {

// Only the exact ramp: a palette that merely looks grey (reordered, or with
// other reserved bytes) is attacked through its colours like any other.
bool IndicesAreGreyLevels(const Raster& raster) {
    const auto& palette = raster.palette();
    return palette.empty() || palette == GreyPalette();
}

}  // namespace

cv::Mat RasterToMat(const Raster& raster) {
    if (raster.pixelFormat() != PixelFormat::Bit8 && raster.pixelFormat() != PixelFormat::Bit24) {
        throw RangeError("Hanya untuk citra 8 dan 24 bit");
    }
    if (raster.pixelFormat() == PixelFormat::Bit24 || !IndicesAreGreyLevels(raster)) return align::ToBgr(raster);
    cv::Mat mat(raster.height(), raster.width(), CV_8UC1);
    for (int y = 0; y < raster.height(); ++y) std::memcpy(mat.ptr(y), raster.row(y).data(), raster.rowBytes());
    return mat;
}

Raster MatToRaster(const cv::Mat& mat, const Raster& like) {
    if (like.pixelFormat() == PixelFormat::Bit24) {
        Raster raster = align::RasterFromBgr(mat);
        raster.palette() = like.palette();
        return raster;
    }
    if (mat.channels() == 3) return align::MapToPalette(mat, like.palette());
    Raster raster(mat.cols, mat.rows, like.pixelFormat());
    raster.palette() = like.palette();
    for (int y = 0; y < mat.rows; ++y) std::memcpy(raster.row(y).data(), mat.ptr(y), raster.rowBytes());
    return raster;
}

}  // namespace lumora::attack_detail
