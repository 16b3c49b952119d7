/*
 * Turns a detection's log10 false-alarm probability into Indonesian odds text, then builds a
 * one-line verdict from it.
 */
#include "pipeline/verdict_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumora {

std::string FalseAlarmOddsText(double log10p, char decimalPoint) {
    log10p = std::min(log10p, 0.0);
    // Beyond 1 in 1000, only the rounded exponent is shown: a log10p of -19.4 gives "1 banding
    // 10^19".
    if (log10p < -3) return "1 banding 10^" + std::to_string(static_cast<long long>(std::llround(-log10p)));
    const double odds = std::pow(10.0, -log10p);
    char text[32];
    // Below 9.95, "%.1f" still prints at most 9.9, so one decimal is kept and its point is swapped
    // for the caller's. For example, p = 0.25 with ',' gives "4,0".
    if (odds < 9.95) {
        std::snprintf(text, sizeof text, "%.1f", odds);
        for (char* c = text; *c; ++c) {
            if (*c == '.') *c = decimalPoint;
        }
    } else {
        std::snprintf(text, sizeof text, "%.0f", odds);
    }
    return std::string("1 banding ") + text;
}

std::string VerdictLine(const Detection& d, char decimalPoint) {
    const std::string odds = "peluang alarm palsu " + FalseAlarmOddsText(d.log10FalseAlarm, decimalPoint);
    const VerdictReason reason = ReasonOf(d);
    if (reason == VerdictReason::Detected) return "Watermark terdeteksi — " + odds;
    if (reason == VerdictReason::TooLikely) return "Watermark tidak terdeteksi — " + odds;
    // The other reasons carry no odds, so their text comes from ReasonText alone.
    return std::string("Watermark tidak terdeteksi — ") + ReasonText(reason);
}

}  // namespace lumora
