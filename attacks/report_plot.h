// The robustness chart: bit error (%, up) against attack strength (across),
// one small panel per extractable family with the strengths in order of
// severity (mildest left), and the threshold as a dashed line. The same
// layout is drawn as SVG text or as a PNG picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "attacks/robustness_run.h"

namespace lumora {

std::string PlotSvg(const RobustnessReport& report, const std::string& title);

// The PNG file's bytes.
std::vector<std::uint8_t> PlotPng(const RobustnessReport& report, const std::string& title);

}  // namespace lumora
