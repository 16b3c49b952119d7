#include "attacks/raster_mat.h"

#include <cstring>
#include <unordered_map>

#include "core/errors.h"

namespace lumora::attack_detail {

namespace {

// The palette index whose colour lies nearest (squared distance) to the
// given one; the lowest index wins a tie.
class NearestPaletteIndex {
public:
    explicit NearestPaletteIndex(const std::vector<PaletteEntry>& palette) : palette_(palette) {}

    std::uint8_t operator()(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        const std::uint32_t key = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        int best = 0;
        int bestDistance = INT32_MAX;
        for (std::size_t i = 0; i < palette_.size() && i < 256; ++i) {
            const int db = int{palette_[i].blue} - blue;
            const int dg = int{palette_[i].green} - green;
            const int dr = int{palette_[i].red} - red;
            const int distance = db * db + dg * dg + dr * dr;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        cache_.emplace(key, static_cast<std::uint8_t>(best));
        return static_cast<std::uint8_t>(best);
    }

private:
    const std::vector<PaletteEntry>& palette_;
    std::unordered_map<std::uint32_t, std::uint8_t> cache_;
};

}  // namespace

bool HasGreyPalette(const Raster& raster) {
    const auto& palette = raster.palette();
    return palette.empty() || palette == GreyPalette();
}

cv::Mat RasterToMat(const Raster& raster) {
    const int width = raster.width();
    const int height = raster.height();
    if (raster.pixelFormat() == PixelFormat::Bit24) {
        cv::Mat mat(height, width, CV_8UC3);
        for (int y = 0; y < height; ++y) std::memcpy(mat.ptr(y), raster.row(y).data(), raster.rowBytes());
        return mat;
    }
    if (raster.pixelFormat() != PixelFormat::Bit8) throw RangeError("Hanya untuk citra 8 dan 24 bit");
    if (HasGreyPalette(raster)) {
        cv::Mat mat(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y) std::memcpy(mat.ptr(y), raster.row(y).data(), raster.rowBytes());
        return mat;
    }
    const auto& palette = raster.palette();
    cv::Mat mat(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        const auto row = raster.row(y);
        auto* out = mat.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const PaletteEntry colour = row[x] < palette.size() ? palette[row[x]] : PaletteEntry{};
            out[3 * x] = colour.blue;
            out[3 * x + 1] = colour.green;
            out[3 * x + 2] = colour.red;
        }
    }
    return mat;
}

Raster MatToRaster(const cv::Mat& mat, const Raster& like) {
    Raster raster(mat.cols, mat.rows, like.pixelFormat());
    raster.palette() = like.palette();
    if (like.pixelFormat() == PixelFormat::Bit24 || mat.channels() == 1) {
        for (int y = 0; y < mat.rows; ++y) std::memcpy(raster.row(y).data(), mat.ptr(y), raster.rowBytes());
        return raster;
    }
    NearestPaletteIndex nearest(like.palette());
    for (int y = 0; y < mat.rows; ++y) {
        const auto* in = mat.ptr<std::uint8_t>(y);
        auto row = raster.row(y);
        for (int x = 0; x < mat.cols; ++x) row[x] = nearest(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
    }
    return raster;
}

}  // namespace lumora::attack_detail
