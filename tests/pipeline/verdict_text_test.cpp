// The verdict as the windows word it: odds a reader can take in at a glance,
// and the reason when nothing was detected.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pipeline/verdict_text.h"

namespace lumora {
namespace {

TEST(FalseAlarmOddsText, PowersOfTenBelowOneInAThousandPlainOddsAbove) {
    struct Row {
        double log10p;
        const char* text;
    };
    const Row rows[] = {
        {std::log10(3e-19), "1 banding 10^19"},  // 18.52 rounds to 19
        {-9000.2, "1 banding 10^9000"},          // far below what a double holds
        {std::log10(9e-4), "1 banding 10^3"},
        {-3, "1 banding 1000"},
        {std::log10(0.04), "1 banding 25"},
        {std::log10(0.7), "1 banding 1,4"},
        {0, "1 banding 1,0"},
        {0.1, "1 banding 1,0"},  // rounding noise above p = 1
    };
    for (const Row& r : rows) EXPECT_EQ(FalseAlarmOddsText(r.log10p, ','), r.text) << r.log10p;
}

TEST(VerdictLine, NamesTheReasonWhenNothingIsDetected) {
    Detection detected;
    detected.detected = detected.markPresent = true;
    detected.bitsCompared = 600;
    detected.log10FalseAlarm = std::log10(3e-19);
    EXPECT_EQ(VerdictLine(detected), "Watermark terdeteksi — peluang alarm palsu 1 banding 10^19");

    Detection unmoved;  // an unmarked original: every block as in the source
    unmoved.bitsWithoutDifference = 600;
    EXPECT_EQ(VerdictLine(unmoved), "Watermark tidak terdeteksi — tidak ada blok yang berubah dari citra asal");

    Detection otherText = detected;  // these passwords, another payload
    otherText.detected = false;
    otherText.log10FalseAlarm = std::log10(0.2);
    EXPECT_EQ(VerdictLine(otherText),
              "Watermark tidak terdeteksi — ada tanda dengan password ini, tetapi bukan watermark ini");

    Detection chance;
    chance.bitsCompared = 600;
    chance.log10FalseAlarm = std::log10(0.04);
    EXPECT_EQ(VerdictLine(chance), "Watermark tidak terdeteksi — peluang alarm palsu 1 banding 25");
}

}  // namespace
}  // namespace lumora
