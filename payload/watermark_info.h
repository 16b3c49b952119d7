// The description of a payload file, kept beside its bit string so that a
// decoded bit string can be written back as a file of the same kind and size.
#pragma once

#include <cstdint>
#include <string>

#include "core/raster.h"

namespace lumora {

struct InfoWM {
    // "bmp" or "png" for a bitmap payload (the format its decoded file is
    // written in), "txt" for a text payload; reading any other kind of file
    // leaves it as it was.
    std::string Ext;
    // Length of the file in bytes, -1 when it could not be opened. Recorded
    // only; nothing reads it.
    std::int32_t Size = 0;
    // Size in pixels of a bitmap payload, 0 for any other file.
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Pixel format of a bitmap payload as loaded; left as it was for any other
    // file. Recorded only.
    lumora::PixelFormat PixelFormat = lumora::PixelFormat::Device;

    friend bool operator==(const InfoWM&, const InfoWM&) = default;
};

// Whether the record describes a bitmap payload, in either format.
inline bool IsPictureKind(const InfoWM& info) { return info.Ext == "bmp" || info.Ext == "png"; }

}  // namespace lumora
