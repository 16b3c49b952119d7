// The read step of a decoding, once the image to read is known (the suspect,
// or its aligned copy): one function per layout, and the choice between them.
// Decode (decode.h) calls ReadChosenLayout; nothing else needs these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/raster.h"
#include "pipeline/decode.h"

namespace lumora {

// What reading one layout gives; the fields of Decoded with the same names.
struct LayoutReading {
    bool extracted = false;
    bool complete = false;
    BitReadout readout;
    std::optional<Detection> detection;
    Layout layout = Layout::Single;
    std::int32_t copies = 1;
};

// The single copy in the selected blocks. `aligned` says whether `image` is an
// aligned copy (a short read of one is read out with erasures). Throws what
// ExtractWatermark throws and IncompleteExtraction under Completeness::Refuse.
void ReadSingleLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                      const MethodSettings& settings, const DecodeOptions& options, const LostPixels& lost,
                      bool aligned, LayoutReading& result);

// The repeated layout with options.copies copies (0: as many as fit),
// combined as options.combining says; a bit is erased when every copy of it
// lost a pixel. Draws from a generator of its own, also under
// options.processWide (which only sets BlockSize). Throws Refusal (SizeMismatch) when the images' pixel counts
// differ or not one copy fits, Refusal (UnsupportedFormat) for an image that is
// neither 8- nor 24-bit, RangeError for images of different shapes.
void ReadRepeatedLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                        const MethodSettings& settings, const DecodeOptions& options, const LostPixels& lost,
                        LayoutReading& result);

// Reads `image` in the layout options.layout asks for (see LayoutRead) and
// moves the reading into `result`. Throws what the layout read throws; under
// Auto, what the single read throws when the repeated one does not detect.
void ReadChosenLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                      const MethodSettings& settings, const DecodeOptions& options, Decoded& result);

}  // namespace lumora
