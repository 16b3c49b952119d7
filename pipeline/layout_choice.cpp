// Which layout a decoding keeps (layout_read.h). The single copy is read
// first, so every image embedded before the repeated layout existed decodes
// as it always has; the repeated layout is read only when the single copy's
// verdict does not detect the watermark, and kept only when its verdict is the
// stronger one and finds a mark.
#include <exception>
#include <utility>

#include "pipeline/layout_read.h"

namespace lumora {

namespace {

void MoveInto(LayoutReading&& reading, Decoded& result) {
    result.extracted = reading.extracted;
    result.complete = reading.complete;
    result.readout = std::move(reading.readout);
    result.detection = std::move(reading.detection);
    result.layout = reading.layout;
    result.copies = reading.copies;
}

bool Detected(const LayoutReading& reading) { return reading.detection && reading.detection->detected; }

// A verdict is stronger when it detects this watermark, then when it finds a
// mark made with these passwords, then by the smaller false-alarm
// probabilities. A reading that finds no mark is never stronger: the choice
// never turns noise into a layout.
bool Stronger(const LayoutReading& candidate, const LayoutReading* other) {
    const Detection& a = *candidate.detection;
    if (!a.markPresent) return false;
    if (other == nullptr) return true;
    const Detection& b = *other->detection;
    if (a.detected != b.detected) return a.detected;
    if (a.markPresent != b.markPresent) return a.markPresent;
    if (a.log10FalseAlarm != b.log10FalseAlarm) return a.log10FalseAlarm < b.log10FalseAlarm;
    return a.log10MarkFalseAlarm < b.log10MarkFalseAlarm;
}

}  // namespace

void ReadChosenLayout(const Raster& image, const Raster& source, std::string_view sourceBits,
                      const MethodSettings& settings, const DecodeOptions& options, Decoded& result) {
    const bool aligned = result.alignment.has_value();
    LayoutReading single;
    if (options.layout == LayoutRead::Repeated) {
        ReadRepeatedLayout(image, source, sourceBits, settings, options, result.lost, single);
        MoveInto(std::move(single), result);
        return;
    }
    if (options.layout == LayoutRead::Single || !options.detect) {
        ReadSingleLayout(image, source, sourceBits, settings, options, result.lost, aligned, single);
        MoveInto(std::move(single), result);
        return;
    }

    // A short single read of a repeated-layout image (a selected block on the
    // edge) must not hide the repeated layout: its refusal waits.
    std::exception_ptr singleFailed;
    try {
        ReadSingleLayout(image, source, sourceBits, settings, options, result.lost, aligned, single);
    } catch (const IncompleteExtraction&) {
        singleFailed = std::current_exception();
    }
    if (!singleFailed && Detected(single)) {
        MoveInto(std::move(single), result);
        return;
    }
    LayoutReading repeated;
    bool repeatedRead = true;
    try {
        ReadRepeatedLayout(image, source, sourceBits, settings, options, result.lost, repeated);
    } catch (const Refusal&) {
        repeatedRead = false;  // not one copy fits: the image cannot hold this layout
    }
    const bool keepRepeated = repeatedRead && Stronger(repeated, singleFailed ? nullptr : &single);
    if (keepRepeated) {
        MoveInto(std::move(repeated), result);
        return;
    }
    if (singleFailed) std::rethrow_exception(singleFailed);
    MoveInto(std::move(single), result);
}

}  // namespace lumora
