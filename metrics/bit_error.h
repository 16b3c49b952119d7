// Share of payload bits that came back wrong.
#pragma once

#include <string_view>

namespace lumora {

// Percentage of positions at which the two bit strings differ (characters
// compared as they are), rounded to hundredths; the order of the arguments
// does not matter. Strings of different lengths cannot be compared and give
// -99.99. Two empty strings throw ArithmeticError("Invalid floating point
// operation"), the 0/0 of the percentage.
double BitErrorPercent(std::string_view source, std::string_view extracted);

}  // namespace lumora
