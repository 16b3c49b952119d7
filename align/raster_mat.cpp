/*
 * Converts the core's rasters to OpenCV matrices and back. Each reader checks the format first and
 * returns a matrix of the same size when there are no pixels. It then either copies the 24-bit
 * bytes or sends the 8-bit indices through a 256-entry lookup table built from the effective
 * palette. The writer copies a BGR matrix row by row into a new 24-bit raster.
 */
#include "align/raster_mat.h"

#include <opencv2/imgproc.hpp>

#include "core/errors.h"

namespace lumora::align {

namespace {

// Only 8- and 24-bit rasters have a matrix type here; the message gives size and depth so the
// refused image can be identified.
void RequireKnownFormat(const Raster& raster) {
    if (raster.pixelFormat() != PixelFormat::Bit8 && raster.pixelFormat() != PixelFormat::Bit24) {
        throw RangeError("Penyejajaran hanya untuk citra 8 dan 24 bit (citra " + std::to_string(raster.width()) +
                         " x " + std::to_string(raster.height()) + ", " + std::to_string(raster.bitsPerPixel()) +
                         " bit)");
    }
}

// A matrix header over the raster's bytes: rows have no padding.
cv::Mat Wrap(const Raster& raster, int type) {
    // The const_cast lets the header share the raster's bytes without copying; every use in this
    // file only reads through it, since ToBgr clones and the others write into new matrices.
    return cv::Mat(raster.height(), raster.width(), type, const_cast<std::uint8_t*>(raster.pixels().data()),
                   raster.rowBytes());
}

}  // namespace

std::vector<PaletteEntry> EffectivePalette(const Raster& raster) {
    std::vector<PaletteEntry> palette = raster.palette();
    if (palette.empty()) return GreyPalette();
    // Indices past the palette's end show as black, as a viewer would.
    palette.resize(256);
    // A non-empty palette always comes back with 256 entries, so the tables below can read every
    // possible index.
    return palette;
}

bool HasGreyPalette(const Raster& raster) {
    if (raster.pixelFormat() != PixelFormat::Bit8) return false;
    for (const PaletteEntry& e : EffectivePalette(raster)) {
        if (e.red != e.green || e.green != e.blue) return false;
    }
    return true;
}

cv::Mat ToBgr(const Raster& raster) {
    RequireKnownFormat(raster);
    // OpenCV's conversions refuse an empty matrix; an empty raster is simply an empty picture.
    if (raster.pixels().empty()) return cv::Mat(raster.height(), raster.width(), CV_8UC3);
    if (raster.pixelFormat() == PixelFormat::Bit24) return Wrap(raster, CV_8UC3).clone();
    const std::vector<PaletteEntry> palette = EffectivePalette(raster);
    cv::Mat lut(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i) lut.at<cv::Vec3b>(i) = cv::Vec3b(palette[i].blue, palette[i].green, palette[i].red);
    cv::Mat indices3;
    // A three-channel lookup table needs a three-channel source, so the index plane is first
    // spread into three identical channels.
    cv::cvtColor(Wrap(raster, CV_8UC1), indices3, cv::COLOR_GRAY2BGR);
    cv::Mat bgr;
    cv::LUT(indices3, lut, bgr);
    return bgr;
}

cv::Mat ToGrey(const Raster& raster) {
    RequireKnownFormat(raster);
    if (raster.pixels().empty()) return cv::Mat(raster.height(), raster.width(), CV_8UC1);
    cv::Mat grey;
    if (raster.pixelFormat() == PixelFormat::Bit24) {
        cv::cvtColor(Wrap(raster, CV_8UC3), grey, cv::COLOR_BGR2GRAY);
        return grey;
    }
    const std::vector<PaletteEntry> palette = EffectivePalette(raster);
    cv::Mat lut(1, 256, CV_8UC1);
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette[i];
        // The same weights as OpenCV's BGR to grey conversion.
        lut.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>(0.114 * e.blue + 0.587 * e.green + 0.299 * e.red);
    }
    cv::LUT(Wrap(raster, CV_8UC1), lut, grey);
    return grey;
}

Raster RasterFromBgr(const cv::Mat& bgr) {
    CV_Assert(bgr.type() == CV_8UC3 || bgr.empty());
    Raster raster(bgr.cols, bgr.rows, PixelFormat::Bit24);
    for (int y = 0; y < bgr.rows; ++y) {
        const std::uint8_t* from = bgr.ptr<std::uint8_t>(y);
        // Copying through ptr row by row means a padded matrix or a submatrix still yields packed
        // raster rows.
        std::copy(from, from + raster.rowBytes(), raster.row(y).begin());
    }
    return raster;
}

}  // namespace lumora::align
