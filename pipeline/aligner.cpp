#include "pipeline/aligner.h"

namespace lumora::align {

std::optional<AlignMode> ParseAlignMode(std::string_view text) {
    if (text == "auto") return AlignMode::Auto;
    if (text == "on") return AlignMode::On;
    if (text == "off") return AlignMode::Off;
    return std::nullopt;
}

bool ShouldAlign(const BitmapShape& suspect, bool suspectLossy, const BitmapShape& source, AlignMode mode) {
    if (mode != AlignMode::Auto) return mode == AlignMode::On;
    if (suspect.width != source.width || suspect.height != source.height) return true;
    // A JPEG of the same size differs only by its container: extraction maps
    // it to the source's kind itself.
    return suspect.format != source.format && !suspectLossy;
}

bool ShouldAlign(const Raster& suspect, const Raster& source, AlignMode mode) {
    return ShouldAlign({suspect.width(), suspect.height(), suspect.pixelFormat()}, suspect.metadata().lossy,
                       {source.width(), source.height(), source.pixelFormat()}, mode);
}

}  // namespace lumora::align
