// Wall-clock readings and the processing time between two of them.
#pragma once

#include <cstdint>

namespace lumora {

// The local date and time as days since 30 December 1899 plus the elapsed
// fraction of the day, (h*3600000 + min*60000 + s*1000 + ms) / 86400000, at
// millisecond resolution.
double ClockNow();

// Whole milliseconds between two readings, in either order: |b - a| in days,
// times 86 400 000, each step at extended precision rounded to a double, then
// truncated toward zero (so readings N ms apart can give N - 1). Throws
// ArithmeticError for readings whose difference is not a finite number of
// milliseconds that fits 64 bits.
std::int64_t ElapsedMilliseconds(double a, double b);

}  // namespace lumora
