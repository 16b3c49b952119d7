#include "align/palette_map.h"

#include <array>
#include <limits>

namespace lumora::align {

namespace {

int Distance(const PaletteEntry& e, int blue, int green, int red) {
    const int db = e.blue - blue, dg = e.green - green, dr = e.red - red;
    return db * db + dg * dg + dr * dr;
}

int Nearest(const std::vector<PaletteEntry>& palette, int blue, int green, int red) {
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int d = Distance(palette[i], blue, green, red);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

Raster MapToPalette(const cv::Mat& picture, const std::vector<PaletteEntry>& palette) {
    CV_Assert(!palette.empty() && palette.size() <= 256 && (picture.type() == CV_8UC1 || picture.type() == CV_8UC3));
    Raster raster(picture.cols, picture.rows, PixelFormat::Bit8);
    raster.palette() = palette;
    if (picture.type() == CV_8UC1) {
        std::array<std::uint8_t, 256> index{};
        for (int g = 0; g < 256; ++g) index[g] = static_cast<std::uint8_t>(Nearest(palette, g, g, g));
        for (int y = 0; y < picture.rows; ++y) {
            const std::uint8_t* in = picture.ptr<std::uint8_t>(y);
            std::uint8_t* out = raster.row(y).data();
            for (int x = 0; x < picture.cols; ++x) out[x] = index[in[x]];
        }
        return raster;
    }
    // Photographs repeat colours a great deal: each colour is searched once.
    std::vector<std::int16_t> cache(std::size_t{1} << 24, -1);
    for (int y = 0; y < picture.rows; ++y) {
        const std::uint8_t* in = picture.ptr<std::uint8_t>(y);
        std::uint8_t* out = raster.row(y).data();
        for (int x = 0; x < picture.cols; ++x) {
            const int b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
            std::int16_t& slot = cache[(static_cast<std::size_t>(r) << 16) | (g << 8) | b];
            if (slot < 0) slot = static_cast<std::int16_t>(Nearest(palette, b, g, r));
            out[x] = static_cast<std::uint8_t>(slot);
        }
    }
    return raster;
}

}  // namespace lumora::align
