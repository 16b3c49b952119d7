/*
 * Computes log10 upper-tail probabilities and scores for detection tests: Fisher's exact test, a
 * unit permutation test, the phi-based agreement score and Student tails. It works in natural logs
 * at long double precision and converts with kLn10 at the end, so p-values far below the double
 * range stay representable. StudentUpperTailLog10 rests on a Lentz continued fraction for the
 * incomplete beta, and PredictiveUpperTailLog10 builds on StudentUpperTailLog10.
 */
#include "metrics/detection_statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/errors.h"

namespace lumora {

namespace {

constexpr long double kLn10 = 2.302585092994045684017991454684364208L;

// ln C(n, k) through lgamma, so huge counts never overflow. Example: n 4 and k 2 give ln 6.
long double LogChoose(std::int64_t n, std::int64_t k) {
    return std::lgamma(static_cast<long double>(n) + 1) - std::lgamma(static_cast<long double>(k) + 1) -
           std::lgamma(static_cast<long double>(n - k) + 1);
}

// log10 of the standard normal upper tail at z.
double NormalUpperTailLog10(long double z) {
    if (z < 30) {
        const long double q = 0.5L * std::erfc(z / std::sqrt(2.0L));
        // The clamp keeps log10 finite should q underflow to zero.
        return static_cast<double>(std::log10(std::max(q, std::numeric_limits<long double>::min())));
    }
    // Far out, the asymptotic form: exact to well under a part in a thousand.
    const long double ln = -z * z / 2 - std::log(z * std::sqrt(2 * 3.14159265358979323846264338327950288L)) +
                           std::log1p(-1 / (z * z));
    return static_cast<double>(ln / kLn10);
}

}  // namespace

double FisherUpperTailLog10(std::int64_t bothOnes, std::int64_t expectedOnes, std::int64_t readOnes,
                            std::int64_t total) {
    // These conditions are the four cells of the table being non-negative: both ones,
    // expected-only ones, read-only ones and the both-zero cell.
    if (total < 0 || expectedOnes < 0 || readOnes < 0 || bothOnes < 0 || expectedOnes > total || readOnes > total ||
        bothOnes > std::min(expectedOnes, readOnes) || readOnes - bothOnes > total - expectedOnes) {
        throw RangeError("Tabel bit tidak sah");
    }
    const std::int64_t low = std::max<std::int64_t>(0, expectedOnes + readOnes - total);
    const std::int64_t high = std::min(expectedOnes, readOnes);
    // The validation makes bothOnes at least low, the smallest X the margins allow. Here it equals
    // low, so P(X >= low) = 1, whose log is 0.
    if (bothOnes <= low) return 0;
    const long double denominator = LogChoose(total, readOnes);
    const auto logTerm = [&](std::int64_t k) {
        // ln P(X = k) for the hypergeometric: C(E, k) C(T - E, R - k) / C(T, R).
        return LogChoose(expectedOnes, k) + LogChoose(total - expectedOnes, readOnes - k) - denominator;
    };
    // The terms fall off past the mode; sum them relative to the largest one
    // met, and stop once they no longer count.
    long double largest = logTerm(bothOnes), sum = 0;
    // A log-sum-exp kept against the largest term so far, rescaling the running sum when a larger
    // one appears. The loop stops once a term is e^-80 below it. Example: total 4, expected 2,
    // read 2, both 2 leaves only k = 2, at 1/6, so log10 is about -0.778.
    for (std::int64_t k = bothOnes; k <= high; ++k) {
        const long double t = logTerm(k);
        if (t > largest) {
            sum *= std::exp(largest - t);
            largest = t;
        }
        sum += std::exp(t - largest);
        if (t < largest - 80) break;
    }
    // The clamp keeps rounding from reporting a probability above 1.
    const long double ln = std::min(0.0L, largest + std::log(sum));
    return static_cast<double>(ln / kLn10);
}

double AgreementScore(std::int64_t bothOnes, std::int64_t expectedOnes, std::int64_t readOnes, std::int64_t total) {
    const long double n = static_cast<long double>(total), a = static_cast<long double>(bothOnes),
                      r = static_cast<long double>(expectedOnes), c = static_cast<long double>(readOnes);
    // Zero spread means a margin of 0 or total, where phi is undefined. Example: n 4 and a, r, c
    // all 2 give (8 - 4) / 4 * 2 = 2.
    const long double spread = r * c * (n - r) * (n - c);
    if (total <= 0 || spread <= 0) return 0;
    return static_cast<double>((a * n - r * c) / std::sqrt(spread) * std::sqrt(n));
}

namespace {

// The continued fraction of the regularised incomplete beta function
// (modified Lentz), which converges fast for x < (a + 1) / (a + b + 2).
long double BetaContinuedFraction(long double a, long double b, long double x) {
    constexpr long double kTiny = 1e-300L;
    // kTiny replaces near-zero denominators so the Lentz recurrence never divides by zero.
    long double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < kTiny) d = kTiny;
    d = 1 / d;
    long double h = d;
    for (int m = 1; m <= 400; ++m) {
        const long double m2 = 2.0L * m;
        long double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        // Each round applies the even coefficient m(b - m)x / ((a + 2m - 1)(a + 2m)) and then the
        // odd one. The loop stops when a round's factor d * c is within 1e-15 of 1, or after 400
        // rounds.
        for (int step = 0; step < 2; ++step) {
            d = 1 + aa * d;
            if (std::fabs(d) < kTiny) d = kTiny;
            c = 1 + aa / c;
            if (std::fabs(c) < kTiny) c = kTiny;
            d = 1 / d;
            h *= d * c;
            aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        }
        if (std::fabs(d * c - 1) < 1e-15L) break;
    }
    return h;
}

// ln of the regularised incomplete beta function I_x(a, b), 0 < x < 1.
long double LogIncompleteBeta(long double a, long double b, long double x) {
    // front is ln(x^a (1 - x)^b / B(a, b)).
    const long double front = a * std::log(x) + b * std::log1p(-x) + std::lgamma(a + b) - std::lgamma(a) -
                              std::lgamma(b);
    if (x < (a + 1) / (a + b + 2)) return front + std::log(BetaContinuedFraction(a, b, x) / a);
    // Past the switch point this uses I_x(a, b) = 1 - I_{1-x}(b, a). The clamp keeps the log
    // finite when the complement rounds to 1.
    const long double other = std::exp(front) * BetaContinuedFraction(b, a, 1 - x) / b;
    return std::log(std::max(1 - other, std::numeric_limits<long double>::min()));
}

}  // namespace

double StudentUpperTailLog10(double t, double df) {
    if (!(df > 0)) throw RangeError("Derajat bebas harus positif");
    if (!std::isfinite(t)) throw RangeError("Nilai statistik uji tidak terhingga");
    const long double tt = t, x = df / (df + tt * tt);
    // For t = 0, x is 1 and the tail is exactly one half.
    if (x >= 1) return static_cast<double>(std::log10(0.5L));
    // P(T > |t|) = I_x(df / 2, 1 / 2) / 2.
    const long double lnHalfTail = std::log(0.5L) + LogIncompleteBeta(df / 2.0L, 0.5L, x);
    if (t > 0) return static_cast<double>(lnHalfTail / kLn10);
    // For negative t, P(T > t) = 1 - P(T > |t|). Example: df 1 and t 1 give x 0.5 and a half tail
    // of 0.25.
    return static_cast<double>(std::log10(1 - std::exp(lnHalfTail)));
}

std::optional<double> PredictiveUpperTailLog10(double observed, const std::vector<double>& sample) {
    const std::size_t k = sample.size();
    if (k < 2) return std::nullopt;
    long double mean = 0;
    for (const double v : sample) mean += v;
    mean /= static_cast<long double>(k);
    long double squares = 0;
    for (const double v : sample) squares += (v - mean) * (v - mean);
    const long double sd = std::sqrt(squares / static_cast<long double>(k - 1));
    if (sd == 0) return std::nullopt;
    // Example: sample {1, 3} has mean 2 and sd about 1.414. An observed 4 gives t = 2 / (1.414 *
    // sqrt(1.5)), about 1.155, with 1 degree of freedom.
    const long double t = (observed - mean) / (sd * std::sqrt(1 + 1.0L / static_cast<long double>(k)));
    return StudentUpperTailLog10(static_cast<double>(t), static_cast<double>(k - 1));
}

double UnitPermutationUpperTailLog10(const std::vector<UnitReading>& units) {
    const std::size_t m = units.size();
    if (m < 2) return 0;
    // A(s, t): informative bits of place s that agree with unit t's pattern.
    // Units with the same pattern give the same column, so the columns are
    // grouped by pattern.
    std::vector<std::uint32_t> patterns;
    std::vector<long double> weight;
    {
        std::vector<std::uint32_t> all;
        all.reserve(m);
        for (const UnitReading& u : units) all.push_back(u.expected);
        std::sort(all.begin(), all.end());
        // Runs of equal patterns in the sorted list become one pattern, with weight equal to the
        // run length.
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i;
            while (j < all.size() && all[j] == all[i]) ++j;
            patterns.push_back(all[i]);
            weight.push_back(static_cast<long double>(j - i));
            i = j;
        }
    }
    const auto agree = [](const UnitReading& place, std::uint32_t pattern) {
        // ~(read ^ pattern) marks the bits that are equal. Example: informative 1111, read 1010
        // and pattern 1000 give 1101, which is 3.
        return static_cast<long double>(std::popcount(place.informative & ~(place.read ^ pattern)));
    };
    const long double n = static_cast<long double>(m);
    std::vector<long double> rowMean(m, 0), columnSum(patterns.size(), 0);
    long double observed = 0, total = 0;
    for (std::size_t s = 0; s < m; ++s) {
        observed += agree(units[s], units[s].expected);
        for (std::size_t v = 0; v < patterns.size(); ++v) {
            const long double a = agree(units[s], patterns[v]);
            rowMean[s] += weight[v] * a;
            columnSum[v] += a;
        }
        total += rowMean[s];
        rowMean[s] /= n;
    }
    // Under a random assignment the statistic has mean total / n. Its variance is the sum of the
    // squared doubly centred entries over n - 1, with each pattern column counted weight times.
    const long double grand = total / (n * n);
    const long double mean = total / n;
    long double squares = 0;
    for (std::size_t s = 0; s < m; ++s) {
        for (std::size_t v = 0; v < patterns.size(); ++v) {
            const long double d = agree(units[s], patterns[v]) - rowMean[s] - columnSum[v] / n + grand;
            squares += weight[v] * d * d;
        }
    }
    const long double variance = squares / (n - 1);
    if (variance <= 0) return 0;
    // The 0.5 is the continuity correction for a count statistic.
    const long double z = (observed - mean - 0.5L) / std::sqrt(variance);
    // No tail is smaller than the chance of dealing the units exactly as they
    // are: (c1! c2! ... ) / m! for units that repeat c1, c2, ... times. A short
    // text cannot be more certain than that, whatever the normal tail says.
    long double arrangements = std::lgamma(n + 1);
    for (const long double c : weight) arrangements -= std::lgamma(c + 1);
    // log10 of c1! c2! ... / m!. Example: three distinct units give log10(1/6), about -0.778.
    const double floor = static_cast<double>(-arrangements / kLn10);
    return std::min(0.0, std::max(floor, NormalUpperTailLog10(z)));
}

std::string ProbabilityText(double log10p) {
    // At -3 or above the value prints directly with two significant digits, and a positive log10p
    // is treated as 1. Example: -1.377 gives 0.042.
    if (log10p >= -3) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2g", std::pow(10.0, std::min(log10p, 0.0)));
        return text;
    }
    double exponent = std::floor(log10p);
    long mantissa = std::lround(std::pow(10.0, log10p - exponent));
    // Rounding can reach 10 and carry into the exponent. Example: -18.01 gives 10^0.99, about
    // 9.77, which rounds to 10 and becomes 1e-18. -18.52 gives 3e-19.
    if (mantissa >= 10) {
        mantissa = 1;
        exponent += 1;
    }
    return std::to_string(mantissa) + "e" + std::to_string(static_cast<long long>(exponent));
}

}  // namespace lumora
