// The decoding steps shared by the windows and the command-line tool.
//
// ExtractWatermark refuses, in this order, an empty source watermark, a count
// above the capacity of the watermarked image or images whose pixel counts
// differ, and a watermarked image that is neither 8- nor 24-bit (Refusal),
// and extracts with the chosen method. Images with the same pixel count but
// another shape or format are refused by the extraction routines (RangeError).
//
// WriteDecodedPayload writes the bits as a payload file of the source
// watermark's kind; MeasureDecoded gives the bit error percentage and, for a
// bitmap payload, the PSNR against the source watermark. The windows read the
// clock between the two, so they are separate calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/raster.h"
#include "payload/watermark_info.h"
#include "pipeline/method_settings.h"
#include "pipeline/refusal.h"

namespace lumora {

// What the windows and the command-line tool call: sets BlockSize to
// settings.block once the count is positive, and draws from the process-wide
// keyed generator.
std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings);

// The same with the block size from settings.block and every draw from
// `generator`: no process-wide value is read or written.
std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, std::uint32_t& generator);

// Writes a "bmp", "png" or "txt" payload: to `path` when it is not empty (never over
// an existing file), else under the next free numbered name in `folder` (the
// current directory when empty). Returns the path written, or an empty string
// for any other kind, which writes nothing.
std::string WriteDecodedPayload(std::string_view bits, const InfoWM& info, const std::string& folder,
                                const std::string& path = "");

struct DecodeMeasures {
    double bitErrorPercent = 0;
    std::optional<double> psnr;  // bitmap payloads only; +infinity for a perfect decode
};

// `decodedPath` is what WriteDecodedPayload returned; `sourceWatermarkPath`
// the source watermark file (only read for a bitmap payload).
DecodeMeasures MeasureDecoded(std::string_view sourceBits, std::string_view extracted, const InfoWM& info,
                              const std::string& decodedPath, const std::string& sourceWatermarkPath);

// MeasureDecoded's PSNR alone, for callers that have the bit error already.
std::optional<double> DecodedPsnr(const InfoWM& info, const std::string& decodedPath,
                                  const std::string& sourceWatermarkPath);

}  // namespace lumora
