#include "align/palette_map.h"

#include <array>
#include <limits>
#include <unordered_map>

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

// The nearest index of each colour met, each searched once: photographs repeat
// colours a great deal. A table of every colour costs 32 MB; from a megapixel on
// that is no more than a hash map of that many colours would take, so only
// smaller pictures keep a hash map instead.
class NearestMemo {
public:
    NearestMemo(const std::vector<PaletteEntry>& palette, std::size_t pixels) : palette_(palette) {
        if (pixels >= kWholeTableFrom) table_.assign(std::size_t{1} << 24, -1);
    }

    std::uint8_t operator()(int blue, int green, int red) {
        const std::uint32_t key = (static_cast<std::uint32_t>(red) << 16) | (green << 8) | blue;
        if (!table_.empty()) {
            std::int16_t& slot = table_[key];
            if (slot < 0) slot = static_cast<std::int16_t>(Nearest(palette_, blue, green, red));
            return static_cast<std::uint8_t>(slot);
        }
        const auto [found, added] = map_.try_emplace(key, 0);
        if (added) found->second = static_cast<std::uint8_t>(Nearest(palette_, blue, green, red));
        return found->second;
    }

private:
    static constexpr std::size_t kWholeTableFrom = std::size_t{1} << 20;
    const std::vector<PaletteEntry>& palette_;
    std::vector<std::int16_t> table_;  // by colour, -1 when not yet searched
    std::unordered_map<std::uint32_t, std::uint8_t> map_;
};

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
    NearestMemo nearest(palette, picture.total());
    for (int y = 0; y < picture.rows; ++y) {
        const std::uint8_t* in = picture.ptr<std::uint8_t>(y);
        std::uint8_t* out = raster.row(y).data();
        for (int x = 0; x < picture.cols; ++x) out[x] = nearest(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
    }
    return raster;
}

}  // namespace lumora::align
