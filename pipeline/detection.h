// The detection verdict of a decoding: is this watermark in the copy, and
// how sure is that?
//
// The bit error alone misleads: an unmarked original reads all zeros (no
// block changed), so its bit error is just the share of 1-bits in the
// watermark, and two texts agree on far more than half of their bits by
// their structure alone. The verdict therefore:
// - leaves out erased bits and bits whose blocks did not move at all
//   (difference exactly zero): they carry no information;
// - asks, with Fisher's exact test conditional on what was read, whether the
//   bits read agree with the expected ones beyond chance: a mark made with
//   these passwords is present;
// - asks, with a permutation test over the payload's units (a text's bytes;
//   a bitmap's pixels, where it is Fisher's test again), whether the
//   agreement goes beyond what any payload of the same kind would give: it
//   is this watermark. Its p-value is the false-alarm probability, the
//   chance that a copy without this watermark agrees at least this well.
// The watermark is detected when the false-alarm probability is at most the
// threshold (1e-6 unless set).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payload/watermark_info.h"
#include "pipeline/readout.h"

namespace lumora {

inline constexpr double kDefaultFalseAlarmThreshold = 1e-6;

// What a payload is made of, for the permutation test.
enum class PayloadUnit { Bit, Byte };

// Byte for a text payload, Bit for a bitmap (one bit per pixel) and any other.
PayloadUnit PayloadUnitOf(const InfoWM& info);

struct Detection {
    bool detected = false;
    bool markPresent = false;    // Fisher's test alone passes the threshold
    double log10FalseAlarm = 0;  // of this watermark (the permutation test)
    double log10MarkFalseAlarm = 0;  // of any mark made with these passwords (Fisher's test)
    double threshold = kDefaultFalseAlarmThreshold;
    std::int64_t bitsCompared = 0;           // read, not erased, block moved
    std::int64_t bitsAgreeing = 0;           // of those
    std::int64_t bitsWithoutDifference = 0;  // read, not erased, block unchanged
};

// `differences[j]`: the signed block-sum difference bit j was read from
// (ReadTrace::differences, payload order, one per bit read). Throws RangeError
// when it does not have one entry per bit read, or for a threshold outside
// (0, 1].
Detection Detect(const BitReadout& readout, const std::vector<std::int32_t>& differences, PayloadUnit unit,
                 double threshold = kDefaultFalseAlarmThreshold);

// Adds a second null to both findings (decoy_reads.h): each false-alarm
// probability becomes the larger of its own and 10^log10Tail, and the
// decisions follow.
void ApplyDecoyTail(Detection& detection, double log10Tail);

// The false-alarm probability as a JSON number ("3e-19", "0.042").
std::string FalseAlarmText(const Detection& detection);

// What a verdict rests on, for the sentences of the command line and the windows.
enum class VerdictReason {
    Detected,
    NothingCompared,  // no block moved: no bit says anything
    OtherWatermark,   // a mark made with these passwords, but not this watermark
    TooLikely,        // the agreement is too likely by chance
};
VerdictReason ReasonOf(const Detection& detection);

// The reason in Indonesian for NothingCompared and OtherWatermark; empty for the others.
const char* ReasonText(VerdictReason reason);

// One Indonesian sentence: "watermark terdeteksi (peluang alarm palsu 3e-19)",
// or "watermark tidak terdeteksi (…)" with the reason.
std::string VerdictSentence(const Detection& detection);

}  // namespace lumora
