#include "pipeline/second_look.h"

#include <string>
#include <utility>
#include <vector>

namespace lumora {

namespace {

// Detected beats not detected; otherwise the smaller false-alarm
// probability. A tie keeps the first.
bool Stronger(const Detection& candidate, const Detection& incumbent) {
    if (candidate.detected != incumbent.detected) return candidate.detected;
    return candidate.log10FalseAlarm < incumbent.log10FalseAlarm;
}

// Whether reading every bit right could detect this watermark at all: a
// payload too short for the threshold gains nothing from an alignment.
bool Detectable(std::string_view sourceBits, const DecodeOptions& options) {
    const BitReadout perfect =
        ReadOut(sourceBits, std::string(sourceBits), std::vector<std::uint8_t>(sourceBits.size(), 0));
    // The verdict reads a bit from the sign of its block's difference.
    std::vector<std::int32_t> moved(sourceBits.size());
    for (std::size_t j = 0; j < sourceBits.size(); ++j) moved[j] = sourceBits[j] == '1' ? 1 : -1;
    return Detect(perfect, moved, options.unit, options.threshold).detected;
}

}  // namespace

bool GivesSecondLook(const Raster& suspect, const Raster& source, const DecodeOptions& options) {
    return options.align == align::AlignMode::Auto && options.detect &&
           !align::ShouldAlign(suspect, source, align::AlignMode::Auto);
}

Decoded DecodeWithSecondLook(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                             const MethodSettings& settings, const DecodeOptions& options) {
    DecodeOptions asItIs = options;
    asItIs.align = align::AlignMode::Off;
    Decoded first = Decode(suspect, source, sourceBits, settings, asItIs);
    // A short read has no second look: an aligned copy has the same frame and gives no more bits.
    if (!first.complete || first.detection->detected || !Detectable(sourceBits, options)) return first;
    if (options.aligner == nullptr) {
        first.alignmentWanted = true;
        return first;
    }
    DecodeOptions aligning = options;
    aligning.align = align::AlignMode::On;
    aligning.lost = {};
    Decoded second = Decode(suspect, source, sourceBits, settings, aligning);
    second.alignment->reason = align::AlignReason::NotDetected;
    if (second.extracted && Stronger(*second.detection, *first.detection)) return second;
    first.alignment = std::move(second.alignment);
    first.alignment->kept = false;
    return first;
}

}  // namespace lumora
