/*
 * Converts between rasters and OpenCV matrices. RasterToMat gives an attack its input,
 * MakeResultTarget prepares an output raster with a header over its bytes, and MatToRaster returns
 * that raster as it is when the attack wrote into it, or converts the matrix otherwise. Both
 * wrapping paths use the same NeedsNoConversion test, so input and output agree on when no copy is
 * made.
 */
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

// Whether the raster's bytes are the matrix an attack works on.
bool NeedsNoConversion(const Raster& raster) {
    // An empty pixel buffer never counts as wrappable, so Wrap is never called on a raster without
    // data.
    return !raster.pixels().empty() && (raster.pixelFormat() == PixelFormat::Bit24 ||
                                        (raster.pixelFormat() == PixelFormat::Bit8 && IndicesAreGreyLevels(raster)));
}

cv::Mat Wrap(const Raster& raster) {
    const int type = raster.pixelFormat() == PixelFormat::Bit24 ? CV_8UC3 : CV_8UC1;
    // The step is the raster's row length, so the header addresses the raster's own rows and makes
    // no copy.
    return cv::Mat(raster.height(), raster.width(), type, const_cast<std::uint8_t*>(raster.pixels().data()),
                   raster.rowBytes());
}

}  // namespace

cv::Mat RasterToMat(const Raster& raster) {
    if (raster.pixelFormat() != PixelFormat::Bit8 && raster.pixelFormat() != PixelFormat::Bit24) {
        throw RangeError("Hanya untuk citra 8 dan 24 bit");
    }
    if (NeedsNoConversion(raster)) return Wrap(raster);
    if (raster.pixelFormat() == PixelFormat::Bit24 || !IndicesAreGreyLevels(raster)) return align::ToBgr(raster);
    // Reached only by an 8-bit grey-level raster with no pixels; it returns a matrix of that size
    // without data copied in.
    return cv::Mat(raster.height(), raster.width(), CV_8UC1);  // an empty grey raster
}

ResultTarget MakeResultTarget(const Raster& like, Raster reuse) {
    ResultTarget target;
    if (!NeedsNoConversion(like)) return target;
    // Matching size and format is not enough: the byte count must match too before `reuse`'s
    // memory is taken over.
    const bool fits = reuse.width() == like.width() && reuse.height() == like.height() &&
                      reuse.pixelFormat() == like.pixelFormat() && reuse.pixels().size() == like.pixels().size();
    target.raster = fits ? std::move(reuse) : Raster(like.width(), like.height(), like.pixelFormat());
    target.raster.palette() = like.palette();
    target.mat = Wrap(target.raster);
    return target;
}

Raster MatToRaster(const cv::Mat& mat, const Raster& like, ResultTarget& target) {
    // The same data pointer, size and type mean the attack wrote in place into target.mat, so the
    // raster already holds the result. It is moved out, which leaves the target's raster empty.
    if (!target.mat.empty() && mat.data == target.mat.data && mat.size() == target.mat.size() &&
        mat.type() == target.mat.type()) {
        return std::move(target.raster);
    }
    if (like.pixelFormat() == PixelFormat::Bit24) {
        Raster raster = align::RasterFromBgr(mat);
        raster.palette() = like.palette();
        return raster;
    }
    if (mat.channels() == 3) return align::MapToPalette(mat, like.palette());
    Raster raster(mat.cols, mat.rows, like.pixelFormat());
    raster.palette() = like.palette();
    // A grey matrix is copied row by row because its step need not equal the raster's unpadded row
    // length.
    for (int y = 0; y < mat.rows; ++y) std::memcpy(raster.row(y).data(), mat.ptr(y), raster.rowBytes());
    return raster;
}

}  // namespace lumora::attack_detail
