/*
 * Converts an image between the 8-bit palette and 24-bit raster formats so that it matches a
 * reference image's format and palette. SameKind decides whether any work is needed. InKindOf
 * copies alpha and metadata, then either expands indices to their palette colours or maps each
 * colour to the nearest entry of the reference palette through NearestEntry. NearestEntry caches
 * its last answer and uses a closed form on the grey palette. ColourOf gives an index past a short
 * palette its grey, and SameColours compares palettes while ignoring the reserved byte.
 */
#include "core/io/image_kind.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lumora {

namespace {

// Only these two formats are converted; for any other format InKindOf returns its input as it is.
bool Known(PixelFormat format) { return format == PixelFormat::Bit8 || format == PixelFormat::Bit24; }

// Finds the nearest palette entry of a colour, remembering the last answer:
// neighbouring pixels of a photograph often share their colour.
class NearestEntry {
public:
    explicit NearestEntry(const std::vector<PaletteEntry>& palette)
        : palette_(palette), grey_(palette == GreyPalette()) {}

    std::uint8_t operator()(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        // Packs the colour into 24 bits. The initial lastKey_ of UINT32_MAX lies above every such
        // key, so the first call always computes an answer.
        const std::uint32_t key = std::uint32_t{blue} | std::uint32_t{green} << 8 | std::uint32_t{red} << 16;
        if (key == lastKey_) return last_;
        lastKey_ = key;
        if (grey_) {
            // (b - v)^2 + (g - v)^2 + (r - v)^2 is least at the mean, which is
            // never halfway between two levels.
            last_ = static_cast<std::uint8_t>((2 * (blue + green + red) + 3) / 6);
            return last_;
        }
        // The strict less-than keeps the lowest index on a tie, and an empty palette leaves index
        // 0.
        int best = 0;
        int bestDistance = INT32_MAX;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const PaletteEntry& e = palette_[i];
            const int db = e.blue - blue, dg = e.green - green, dr = e.red - red;
            const int distance = db * db + dg * dg + dr * dr;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        last_ = static_cast<std::uint8_t>(best);
        return last_;
    }

private:
    std::vector<PaletteEntry> palette_;
    bool grey_;
    std::uint32_t lastKey_ = UINT32_MAX;
    std::uint8_t last_ = 0;
};

PaletteEntry ColourOf(const Raster& image, std::uint8_t index) {
    if (index < image.palette().size()) return image.palette()[index];
    return {index, index, index, 0};  // an index past a short palette: its grey, as a viewer shows it
}

// Palettes compare by their colours: the reserved byte of an entry means
// nothing and is not kept by every format.
bool SameColours(const std::vector<PaletteEntry>& a, const std::vector<PaletteEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].blue != b[i].blue || a[i].green != b[i].green || a[i].red != b[i].red) return false;
    }
    return true;
}

}  // namespace

bool SameKind(const Raster& image, const Raster& reference) {
    if (image.pixelFormat() != reference.pixelFormat()) return false;
    // Two 24-bit images are of one kind whatever palettes they carry; only 8-bit images also
    // compare colours.
    return image.pixelFormat() != PixelFormat::Bit8 || SameColours(image.palette(), reference.palette());
}

Raster InKindOf(const Raster& image, const Raster& reference) {
    const PixelFormat from = image.pixelFormat();
    const PixelFormat to = reference.pixelFormat();
    if (!Known(from) || !Known(to) || SameKind(image, reference)) return image;

    Raster result(image.width(), image.height(), to);
    // The palette is assigned before the branch, so a 24-bit result holds the reference's palette
    // too.
    result.palette() = reference.palette();
    result.alpha() = image.alpha();
    result.metadata() = image.metadata();
    if (to == PixelFormat::Bit24) {
        for (std::int32_t y = 0; y < image.height(); ++y) {
            const auto in = image.row(y);
            auto out = result.row(y);
            for (std::size_t x = 0; x < in.size(); ++x) {
                const PaletteEntry c = ColourOf(image, in[x]);
                out[3 * x] = c.blue;
                out[3 * x + 1] = c.green;
                out[3 * x + 2] = c.red;
            }
        }
        return result;
    }

    // An empty reference palette is matched as the grey palette and then stored as the result's
    // palette, so the result's indices have colours.
    NearestEntry nearest(reference.palette().empty() ? GreyPalette() : reference.palette());
    if (reference.palette().empty()) result.palette() = GreyPalette();
    if (from == PixelFormat::Bit8) {
        // All 256 possible indices are mapped once, so each pixel costs a table lookup instead of
        // a palette search. For example, index 7 coloured (10, 11, 11) becomes index 11 on the
        // grey palette.
        std::array<std::uint8_t, 256> map{};
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry c = ColourOf(image, static_cast<std::uint8_t>(i));
            map[i] = nearest(c.blue, c.green, c.red);
        }
        for (std::int32_t y = 0; y < image.height(); ++y) {
            const auto in = image.row(y);
            auto out = result.row(y);
            for (std::size_t x = 0; x < in.size(); ++x) out[x] = map[in[x]];
        }
        return result;
    }
    for (std::int32_t y = 0; y < image.height(); ++y) {
        const auto in = image.row(y);
        auto out = result.row(y);
        // A 24-bit row holds blue, green, red for each pixel, which is the argument order
        // NearestEntry takes.
        for (std::int32_t x = 0; x < image.width(); ++x) out[x] = nearest(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
    }
    return result;
}

}  // namespace lumora
