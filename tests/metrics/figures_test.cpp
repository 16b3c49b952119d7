/*
 * Checks the figures the metrics report: the share of differing positions between two bit strings,
 * rounding to hundredths, whole milliseconds between two day-count clock readings, and the clock
 * reading against the system time. Every expected value is compared as an exact double, so the
 * rounding of each result is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/errors.h"
#include "metrics/bit_error.h"
#include "metrics/clock.h"
#include "metrics/rounding.h"

namespace lumora {
namespace {

// Puts a '1' at every (length / differing)-th position from 0; for example, length 800 with 3
// differing gives positions 0, 266 and 532. differing must be non-zero because it divides length.
std::string WithDifferences(std::size_t length, std::size_t differing) {
    std::string bits(length, '0');
    for (std::size_t i = 0; i < differing; ++i) bits[i * (length / differing)] = '1';
    return bits;
}

// Each case is checked both ways round. For example, 1 of 32 is 3.125, which becomes 3.12, and 3
// of 800 is 0.375, which becomes 0.37. Strings of unequal length, including empty against
// non-empty, give -99.99 instead of a share.
TEST(BitErrorPercent, ShareOfDifferingPositionsRounded) {
    const struct {
        std::string source;
        std::string extracted;
        double percent;
    } cases[] = {
        {"0101", "0111", 25},
        {"000", WithDifferences(3, 1), 33.33},
        {"000", WithDifferences(3, 2), 66.67},
        {std::string(8, '0'), WithDifferences(8, 1), 12.5},
        {std::string(32, '0'), WithDifferences(32, 1), 3.12},
        {std::string(800, '0'), WithDifferences(800, 3), 0.37},
        {"0110", "0110", 0},
        {"ab", "ac", 50},  // characters are compared as they are
        {"01", "011", -99.99},
        {"", "0", -99.99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BitErrorPercent(c.source, c.extracted), c.percent) << c.source << " / " << c.extracted;
        EXPECT_EQ(BitErrorPercent(c.extracted, c.source), c.percent) << c.extracted << " / " << c.source;
    }
}

// Comparing zero positions raises ArithmeticError with this message instead of returning a
// percentage.
TEST(BitErrorPercent, TwoEmptyStringsAreAnInvalidOperation) {
    try {
        BitErrorPercent("", "");
        FAIL() << "no error";
    } catch (const ArithmeticError& error) {
        EXPECT_STREQ(error.what(), "Invalid floating point operation");
    }
}

// The exact halfway values 3.125 and 0.375 go down. Values too large to carry hundredths, and
// infinity, come back unchanged.
TEST(RoundToHundredths, HalfwayValuesRoundDown) {
    EXPECT_EQ(RoundToHundredths(3.125), 3.12);
    EXPECT_EQ(RoundToHundredths(0.375), 0.37);
    EXPECT_EQ(RoundToHundredths(48.130803608679), 48.13);
    EXPECT_EQ(RoundToHundredths(-2.005), -2.0);
    EXPECT_EQ(RoundToHundredths(12.5), 12.5);
    EXPECT_EQ(RoundToHundredths(1e300), 1e300);
    EXPECT_EQ(RoundToHundredths(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

// The order of the two readings does not matter. Readings 1.0 apart, one full day, give
// 86,400,000, and an infinite reading raises ArithmeticError.
TEST(ElapsedMilliseconds, SymmetricTruncatedWholeMilliseconds) {
    const double start = 45292.5;  // noon, 1 January 2024
    // Readings N ms apart differ by a day fraction that is not exact in a
    // double; truncation then gives N - 1 for some N.
    const struct {
        int apart;
        std::int64_t elapsed;
    } cases[] = {{0, 0}, {1, 1}, {7, 6}, {10, 9}, {100, 100}, {1500, 1500}};
    for (const auto& c : cases) {
        const double later = start + c.apart / 86'400'000.0;
        EXPECT_EQ(ElapsedMilliseconds(start, later), c.elapsed) << c.apart;
        EXPECT_EQ(ElapsedMilliseconds(later, start), c.elapsed) << c.apart;
    }
    EXPECT_EQ(ElapsedMilliseconds(0.0, 1.0), 86'400'000);
    EXPECT_THROW(ElapsedMilliseconds(0.0, std::numeric_limits<double>::infinity()), ArithmeticError);
}

// TZ is set to UTC so the local-time reading lines up with the day count built from std::time. The
// previous TZ is put back right after the readings, before any check runs.
TEST(ClockNow, DaysSinceTheEndOf1899InLocalTime) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // std::time counts whole seconds, so the upper bound adds one second to cover a reading taken
    // late in the same second.
    const double before = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;  // 1 January 1970
    const double reading = ClockNow();
    const double after = 25569.0 + static_cast<double>(std::time(nullptr) + 1) / 86400.0;
    if (previous) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    // The reading and the bounds are rounded separately to doubles near 46,000 days; a millisecond of slack
    // keeps a reading taken exactly on a second boundary from falling a rounding step below `before`.
    constexpr double kOneMillisecond = 1.0 / 86'400'000.0;
    EXPECT_GE(reading, before - kOneMillisecond);
    EXPECT_LE(reading, after + kOneMillisecond);
}

}  // namespace
}  // namespace lumora
