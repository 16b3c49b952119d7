// The detection verdict in plain Indonesian for the windows' reports: odds a
// user can read ("1 banding 10^19") instead of a p-value.
#pragma once

#include <string>

#include "pipeline/detection.h"

namespace lumora {

// The false-alarm probability 10^log10p as odds: "1 banding 10^N" with N the
// rounded -log10p when p < 1e-3, else "1 banding K" with K = 1/p rounded
// (one decimal, written with `decimalPoint`, below 10). log10p must be <= 0;
// a larger value counts as 0 (p = 1).
std::string FalseAlarmOddsText(double log10p, char decimalPoint = '.');

// One line: "Watermark terdeteksi — peluang alarm palsu 1 banding 10^19", or
// "Watermark tidak terdeteksi — " with the reason: no block moved, a mark made
// with these passwords that is not this watermark, or the false-alarm odds.
std::string VerdictLine(const Detection& detection, char decimalPoint = '.');

}  // namespace lumora
