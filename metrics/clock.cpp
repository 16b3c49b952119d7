/*
 * Reads local wall-clock time as a fractional day count from 30 December 1899. It also turns the
 * gap between two such readings into whole milliseconds, refusing gaps that are not finite or do
 * not fit 64 bits.
 */
#include "metrics/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "core/errors.h"
#include "metrics/extended_precision.h"

namespace lumora {
namespace {

constexpr long double kMillisecondsPerDay = 86'400'000.0L;

// Days from 30 December 1899 to the given civil date (proleptic Gregorian).
std::int64_t DaysSinceEpoch1899(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    const sys_days epoch = year_month_day{std::chrono::year{1899}, December, std::chrono::day{30}};
    return (date - epoch).count();
}

}  // namespace

double ClockNow() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    // Whole seconds go through localtime_r for the local calendar fields. The millisecond
    // remainder is added separately, because tm has no field for it.
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<std::chrono::seconds>(now));
    const auto millisecond = (now.time_since_epoch() % 1000).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    const long double dayMilliseconds = local.tm_hour * 3'600'000.0L + local.tm_min * 60'000.0L +
                                        local.tm_sec * 1000.0L + static_cast<long double>(millisecond);
    const double fraction = static_cast<double>(dayMilliseconds / kMillisecondsPerDay);
    // tm_year counts from 1900 and tm_mon from 0. Example: 1 January 1900 is day 2, and
    // 06:00:00.000 adds 0.25.
    const std::int64_t days = DaysSinceEpoch1899(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                                 static_cast<unsigned>(local.tm_mday));
    return static_cast<double>(static_cast<long double>(days) + fraction);
}

std::int64_t ElapsedMilliseconds(double a, double b) {
    // Taking the absolute value makes the order of the two readings irrelevant.
    const double days = static_cast<double>(std::fabs(static_cast<long double>(b) - a));
    const double milliseconds = static_cast<double>(days * kMillisecondsPerDay);
    constexpr double kLimit = 9223372036854775807.0;
    // Converting a double outside the int64 range is undefined behaviour, so this guard must run
    // before the cast. kLimit rounds to 2^63 as a double, which >= excludes.
    if (!std::isfinite(milliseconds) || milliseconds >= kLimit) {
        throw ArithmeticError("Invalid floating point operation");
    }
    return static_cast<std::int64_t>(milliseconds);
}

}  // namespace lumora
