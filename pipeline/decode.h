// The decoding sequence shared by the windows, the command-line tool, the
// robustness run and the benchmarks.
//
// Decode turns a suspect image into a readout, in this order: it decides
// whether the suspect must first be aligned to its source (aligner.h) and
// aligns it, reads the bits (ExtractWatermark), applies the completeness
// policy, marks the erasures (erasures.h) and computes the bit error over the
// bits really read (readout.h). No front end assembles these steps itself.
//
// ExtractWatermark refuses, in this order, an empty source watermark, a count
// above the capacity of the watermarked image or images whose pixel counts
// differ, and a watermarked image that is neither 8- nor 24-bit (Refusal),
// and extracts with the chosen method. Images with the same pixel count but
// another shape or format are refused by the extraction routines (RangeError).
//
// WriteDecodedPayload writes the bits as a payload file of the source
// watermark's kind; DecodedPsnr gives, for a bitmap payload, the PSNR against
// the source watermark. The windows read the clock between the two, so they
// are separate calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/raster.h"
#include "payload/watermark_info.h"
#include "pipeline/aligner.h"
#include "pipeline/detection.h"
#include "pipeline/erasures.h"
#include "pipeline/method_settings.h"
#include "pipeline/readout.h"
#include "pipeline/refusal.h"
#include "pipeline/repetition.h"

namespace lumora {

// What an image that gives back fewer bits than the watermark has (blocks that
// reach past the image edge hold none) means to the caller.
enum class Completeness {
    // Read what there is; the bit error compares strings of different
    // lengths, as the decoding windows always have (BitErrorPercent).
    Literal,
    // Refuse it: Decode throws IncompleteExtraction, so that a script never
    // takes a partial payload for a decoded watermark.
    Refuse,
};

// A refused incomplete extraction: the bits that could be read, and how many
// the watermark has. The message says so in Indonesian.
class IncompleteExtraction : public LumoraError {
public:
    IncompleteExtraction(std::string read, std::int64_t payloadBits);
    const std::string& read() const { return read_; }
    std::int64_t payloadBits() const { return payloadBits_; }

private:
    std::string read_;
    std::int64_t payloadBits_;
};

// Which layout a decoding reads (repetition.h).
enum class Layout { Single, Repeated };
enum class LayoutRead {
    // The single copy first; when its verdict does not detect the watermark,
    // the repeated layout too, kept when its verdict is the stronger one
    // (detected, else a mark present, else the smaller false-alarm
    // probability) and finds a mark made with these passwords. Without a
    // verdict (detect off) the single copy.
    Auto,
    Single,
    Repeated,
};

struct DecodeOptions {
    // Auto aligns a suspect whose frame differs from the source's, and gives
    // a suspect of the source's frame a second look: read as it is first,
    // aligned (tone and geometry) only when that reading does not detect the
    // watermark, the stronger verdict kept (second_look.h).
    align::AlignMode align = align::AlignMode::Off;
    const align::Aligner* aligner = nullptr;  // needed when the suspect is to be aligned
    Completeness completeness = Completeness::Refuse;
    // Pixels known lost in a suspect read as it is (an attack that cut a
    // region away); an aligned suspect brings its own.
    LostPixels lost;
    // Fill the readout's `blocks` even when no pixel is lost (an error map draws them).
    bool locateBits = false;
    // Draw from the process-wide keyed generator and set BlockSize, as the
    // decoding windows do; otherwise a generator of the call's own (safe on
    // worker threads).
    bool processWide = false;
    // The detection verdict (detection.h): whether to give it, the payload's
    // unit (PayloadUnitOf) and the false-alarm threshold.
    bool detect = true;
    PayloadUnit unit = PayloadUnit::Bit;
    double threshold = kDefaultFalseAlarmThreshold;
    LayoutRead layout = LayoutRead::Auto;
    // Of the repeated layout: the copies embedded, 0 for as many as fit
    // (which also reads an embedding of fewer), and how they are combined.
    std::int32_t copies = 0;
    Combining combining = Combining::Soft;
};

struct Decoded {
    std::optional<align::AlignmentReport> alignment;  // present when the suspect was aligned
    bool extracted = false;  // false only after a doubtful or failed alignment: nothing was read
    bool complete = false;   // every payload bit was read
    Raster aligned;          // the aligned copy that was read; empty when the suspect was read as it is
    LostPixels lost;         // of the image read
    BitReadout readout;
    std::optional<Detection> detection;  // when extracted and asked for
    // Under AlignMode::Auto without an aligner: the suspect, read as it is,
    // did not show the watermark, and an aligner would have looked again.
    bool alignmentWanted = false;
    Layout layout = Layout::Single;      // the layout read
    std::int32_t copies = 1;             // copies of the payload that layout reads
};

// The image a decoding read: the aligned copy, or the suspect itself.
inline const Raster& ImageRead(const Decoded& decoded, const Raster& suspect) {
    return decoded.alignment && decoded.alignment->kept ? decoded.aligned : suspect;
}

// Throws what ExtractWatermark throws (Refusal, RangeError) for the image
// read (the repeated layout also refuses a payload of which not one copy fits
// in whole blocks: Refusal SizeMismatch), IncompleteExtraction under Completeness::Refuse, and RangeError when
// the suspect must be aligned and no aligner is given.
Decoded Decode(const Raster& suspect, const Raster& source, std::string_view sourceBits,
               const MethodSettings& settings, const DecodeOptions& options = {});

// What the windows and the command-line tool call: sets BlockSize to
// settings.block once the count is positive, and draws from the process-wide
// keyed generator.
std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, ReadTrace* trace = nullptr);

// The same with the block size from settings.block and every draw from
// `generator`: no process-wide value is read or written. `trace`, when given,
// receives for each decoded bit the grid position (row-major index on the
// marked image's grid) it was read from and its block-sum difference
// (core/blocks/block_walk.h).
std::string ExtractWatermark(const Raster& marked, const Raster& source, std::int32_t count,
                             const MethodSettings& settings, std::uint32_t& generator, ReadTrace* trace = nullptr);

// Writes a "bmp", "png" or "txt" payload: to `path` when it is not empty (never over
// an existing file), else under the next free numbered name in `folder` (the
// current directory when empty). Returns the path written, or an empty string
// for any other kind, which writes nothing.
std::string WriteDecodedPayload(std::string_view bits, const InfoWM& info, const std::string& folder,
                                const std::string& path = "");

// For a bitmap payload, the PSNR of the decoded file `decodedPath` (what
// WriteDecodedPayload returned) against the source watermark file; nothing
// for other payloads or when nothing was written.
std::optional<double> DecodedPsnr(const InfoWM& info, const std::string& decodedPath,
                                  const std::string& sourceWatermarkPath);

}  // namespace lumora
