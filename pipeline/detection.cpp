/*
 * Turns a readout and the block differences it was read from into a verdict, lets a decoy tail
 * weaken it, and renders it as text. Detect fills the counts for Fisher's test and the per-unit
 * bit masks for the permutation test. ApplyDecoyTail must follow Detect, since it reuses the
 * threshold Detect stored. ReasonOf, ReasonText and VerdictSentence only read a finished
 * Detection.
 */
#include "pipeline/detection.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "metrics/detection_statistics.h"

namespace lumora {

PayloadUnit PayloadUnitOf(const InfoWM& info) { return info.Ext == "txt" ? PayloadUnit::Byte : PayloadUnit::Bit; }

Detection Detect(const BitReadout& readout, const std::vector<std::int32_t>& differences, PayloadUnit unit,
                 double threshold) {
    if (differences.size() != std::min(readout.read.size(), readout.expected.size())) {
        throw RangeError("Jumlah selisih blok tidak sesuai dengan bit yang dibaca");
    }
    if (!(threshold > 0 && threshold <= 1)) throw RangeError("Ambang peluang alarm palsu harus di antara 0 dan 1");
    Detection d;
    d.threshold = threshold;
    // Units are bytes only when the payload splits evenly into them: a 20-bit text payload gives
    // 20 % 8 = 4, so it falls back to width 1 and Fisher's test alone decides.
    const std::size_t width = unit == PayloadUnit::Byte && readout.expected.size() % 8 == 0 ? 8 : 1;
    std::vector<UnitReading> units(readout.expected.size() / width);
    std::int64_t expectedOnes = 0, readOnes = 0, bothOnes = 0;
    for (std::size_t j = 0; j < readout.expected.size(); ++j) {
        UnitReading& u = units[j / width];
        // Bits fill a unit from its highest bit down: with width 8, bit j = 10 lands in unit 1 as
        // 1 << (7 - 2) = 0x20; with width 1 every mask is 1.
        const std::uint32_t bit = 1u << (width - 1 - j % width);
        const bool expectedOne = readout.expected[j] == '1';
        // The expected value is filled in before any skip, so a unit keeps its whole expected
        // pattern even when some of its bits say nothing.
        if (expectedOne) u.expected |= bit;
        // Bits past the differences (a shorter read) are skipped like erased ones and count
        // nowhere.
        if (j >= differences.size() || readout.erased[j] != 0) continue;
        if (differences[j] == 0) {
            ++d.bitsWithoutDifference;
            continue;
        }
        const bool readOne = differences[j] > 0;
        if (readOne) u.read |= bit;
        u.informative |= bit;
        ++d.bitsCompared;
        d.bitsAgreeing += expectedOne == readOne;
        expectedOnes += expectedOne;
        readOnes += readOne;
        bothOnes += expectedOne && readOne;
    }
    // With nothing compared both log10 values stay 0 (p = 1) and neither flag is set.
    if (d.bitsCompared == 0) return d;
    d.log10MarkFalseAlarm = FisherUpperTailLog10(bothOnes, expectedOnes, readOnes, d.bitsCompared);
    d.log10FalseAlarm = width == 1 ? d.log10MarkFalseAlarm : UnitPermutationUpperTailLog10(units);
    // The decision is made in log10: the default 1e-6 gives a limit of -6, so a p of 3e-19 (about
    // -18.5) passes.
    const double limit = std::log10(threshold);
    d.markPresent = d.log10MarkFalseAlarm <= limit;
    d.detected = d.log10FalseAlarm <= limit;
    return d;
}

void ApplyDecoyTail(Detection& d, double log10Tail) {
    // Taking the larger of each pair means a decoy tail can only weaken a finding, never
    // strengthen it.
    d.log10FalseAlarm = std::max(d.log10FalseAlarm, log10Tail);
    d.log10MarkFalseAlarm = std::max(d.log10MarkFalseAlarm, log10Tail);
    const double limit = std::log10(d.threshold);
    d.markPresent = d.log10MarkFalseAlarm <= limit;
    d.detected = d.log10FalseAlarm <= limit;
}

std::string FalseAlarmText(const Detection& detection) { return ProbabilityText(detection.log10FalseAlarm); }

VerdictReason ReasonOf(const Detection& d) {
    // The checks run in this order, so a detection is reported as such whatever the other fields
    // hold.
    if (d.detected) return VerdictReason::Detected;
    if (d.bitsCompared == 0) return VerdictReason::NothingCompared;
    if (d.markPresent) return VerdictReason::OtherWatermark;
    return VerdictReason::TooLikely;
}

const char* ReasonText(VerdictReason reason) {
    switch (reason) {
        case VerdictReason::NothingCompared: return "tidak ada blok yang berubah dari citra asal";
        case VerdictReason::OtherWatermark: return "ada tanda dengan password ini, tetapi bukan watermark ini";
        default: return "";
    }
}

std::string VerdictSentence(const Detection& d) {
    const std::string odds = "peluang alarm palsu " + FalseAlarmText(d);
    const VerdictReason reason = ReasonOf(d);
    switch (reason) {
        case VerdictReason::Detected: return "watermark terdeteksi (" + odds + ")";
        case VerdictReason::NothingCompared:
            return std::string("watermark tidak terdeteksi (") + ReasonText(reason) +
                   ": tidak ada bit yang bermakna untuk dibandingkan)";
        case VerdictReason::OtherWatermark:
            return std::string("watermark tidak terdeteksi (") + ReasonText(reason) + "; " + odds + ")";
        case VerdictReason::TooLikely: break;
    }
    // TooLikely breaks out of the switch to this line, which gives only the odds without a reason.
    return "watermark tidak terdeteksi (" + odds + ")";
}

}  // namespace lumora
