// The tests behind a detection verdict, as base-10 logarithms of upper-tail
// probabilities (a p-value of 1e-9000 is an everyday result for a long
// payload read back cleanly, far below what a double holds).
//
// Both tests compare the expected payload bits with the bits read, over the
// bits that carry information, and ask how likely an agreement at least this
// large is when the bits read have nothing to do with this payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// Fisher's exact test, one-sided for agreement beyond chance, on the 2 x 2
// table of expected bit x bit read over `total` bits: `bothOnes` bits are 1
// in both, `expectedOnes` expected bits and `readOnes` read bits are 1. The
// margins are taken as given, so bits that lean to 0 or 1 (a darkened or
// brightened copy) do not look like agreement. Returns log10 of
// P(X >= bothOnes) for X hypergeometric; 0 (p = 1) for an empty or
// degenerate table. Throws RangeError for counts that cannot form a table.
double FisherUpperTailLog10(std::int64_t bothOnes, std::int64_t expectedOnes, std::int64_t readOnes,
                            std::int64_t total);

// One unit of a payload read back: its expected bits, the bits read, and
// which of them carry information (bit k of each, k < unit width).
struct UnitReading {
    std::uint32_t expected = 0;
    std::uint32_t read = 0;
    std::uint32_t informative = 0;
};

// A permutation test over the payload's units (bytes of a text): under the
// null the units of this payload are dealt to the unit places in a random
// order, so each unit keeps its own bit pattern (every ASCII byte has a 0 on
// top, letters share their upper bits) and two payloads of the same kind do
// not agree "beyond chance" by their structure alone. The statistic is the
// number of agreeing informative bits; its mean and variance under the
// permutation are exact, the tail is the normal one (with a continuity
// correction), never below the chance of the one arrangement observed
// (c1! c2! ... / m! for units repeated c1, c2, ... times). Returns log10 of
// the upper-tail probability; 0 when fewer than two units are given or the
// statistic cannot vary.
double UnitPermutationUpperTailLog10(const std::vector<UnitReading>& units);

// The agreement of a 2 x 2 table (as FisherUpperTailLog10 takes it) as a
// score that is about standard normal when the bits read have nothing to do
// with the expected ones: the phi coefficient times sqrt(total). 0 for an
// empty or degenerate table.
double AgreementScore(std::int64_t bothOnes, std::int64_t expectedOnes, std::int64_t readOnes, std::int64_t total);

// log10 of P(T > t) for T Student-distributed with `df` > 0 degrees of
// freedom. Throws RangeError for df <= 0 or a t that is not finite.
double StudentUpperTailLog10(double t, double df);

// Whether `observed` stands out from `sample`, values drawn under the null
// hypothesis alongside it: the upper tail of the Student prediction interval
// (observed - mean) / (sd * sqrt(1 + 1/k)) with k - 1 degrees of freedom,
// as log10. Nothing for fewer than two values or a sample without spread,
// which say nothing about the null's tail.
std::optional<double> PredictiveUpperTailLog10(double observed, const std::vector<double>& sample);

// "3e-19", "0.042" or "1": the probability 10^log10p in few digits, as a
// valid JSON number also below what a double holds.
std::string ProbabilityText(double log10p);

}  // namespace lumora
