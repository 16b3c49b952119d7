#include "pipeline/verdict_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumora {

std::string FalseAlarmOddsText(double log10p, char decimalPoint) {
    log10p = std::min(log10p, 0.0);
    if (log10p < -3) return "1 banding 10^" + std::to_string(static_cast<long long>(std::llround(-log10p)));
    const double odds = std::pow(10.0, -log10p);
    char text[32];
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
    if (d.detected) return "Watermark terdeteksi — " + odds;
    if (d.bitsCompared == 0) return "Watermark tidak terdeteksi — tidak ada blok yang berubah dari citra asal";
    if (d.markPresent) {
        return "Watermark tidak terdeteksi — ada tanda dengan password ini, tetapi bukan watermark ini";
    }
    return "Watermark tidak terdeteksi — " + odds;
}

}  // namespace lumora
