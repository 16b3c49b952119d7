// The detection verdict: exact tails on small tables, and the cases that fool
// a bit error rate (an unmarked original, a wrong password, another text
// under the same password, a brightened copy).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "metrics/detection_statistics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Photo;
using testing::SettingsFor;

// Eight bits per byte, the most significant first, as a text payload gives them.
std::string TextBits(std::string_view text) {
    std::string bits;
    for (const unsigned char c : text) {
        for (int b = 7; b >= 0; --b) bits.push_back((c >> b) & 1 ? '1' : '0');
    }
    return bits;
}

const std::string kCaption = TextBits("Foto pantai Kuta, hak cipta Studio Lumora 2026, dilarang disalin");
const std::string kOtherCaption = TextBits("Foto gunung Rinjani dari udara, hak cipta Studio Lumora, 2026 ok");

TEST(FisherUpperTail, SmallTablesByHand) {
    struct Row {
        std::int64_t both, expectedOnes, readOnes, total;
        double p;
    };
    const Row rows[] = {
        {2, 2, 2, 4, 1.0 / 6},          // C(2,2) C(2,0) / C(4,2)
        {5, 5, 5, 10, 1.0 / 252},       // the one perfect table of 252
        {4, 5, 5, 10, 26.0 / 252},      // 25 tables with four ones in common, and the perfect one
        {1, 5, 5, 10, 251.0 / 252},     // all but the table with nothing in common
        {0, 5, 5, 10, 1.0},             // the least overlap possible
        {0, 0, 0, 0, 1.0},              // nothing to compare
        {3, 3, 10, 10, 1.0},            // every read bit 1: no information
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(FisherUpperTailLog10(r.both, r.expectedOnes, r.readOnes, r.total), std::log10(r.p), 1e-9)
            << r.both << " " << r.expectedOnes << " " << r.readOnes << " " << r.total;
    }
    EXPECT_THROW(FisherUpperTailLog10(3, 2, 5, 10), RangeError);
}

TEST(UnitPermutation, NoTailBelowTheOneArrangementSeen) {
    // Four distinct bytes read back perfectly: 4! = 24 arrangements, so no
    // p-value below 1/24, however far the normal tail reaches.
    std::vector<UnitReading> units;
    for (const std::uint32_t byte : {0x41u, 0x62u, 0x3Fu, 0x7Eu}) units.push_back({byte, byte, 0xFFu});
    EXPECT_NEAR(UnitPermutationUpperTailLog10(units), std::log10(1.0 / 24), 1e-9);
    // Every unit alike: the statistic cannot vary.
    EXPECT_EQ(UnitPermutationUpperTailLog10({{0x41, 0x41, 0xFF}, {0x41, 0x41, 0xFF}}), 0);
}

TEST(ProbabilityText, FewDigitsAndValidJsonFarBelowADouble) {
    EXPECT_EQ(ProbabilityText(0), "1");
    EXPECT_EQ(ProbabilityText(std::log10(0.042)), "0.042");
    EXPECT_EQ(ProbabilityText(std::log10(3e-19)), "3e-19");
    EXPECT_EQ(ProbabilityText(-9000.2), "6e-9001");
}

Decoded Read(const Raster& suspect, const Raster& source, const std::string& bits, const MethodSettings& settings) {
    DecodeOptions options;
    options.unit = PayloadUnit::Byte;
    options.completeness = Completeness::Literal;
    return Decode(suspect, source, bits, settings, options);
}

TEST(Detection, OnlyThisWatermarkWithThesePasswordsIsDetected) {
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        SCOPED_TRACE(testing::MethodName(method));
        const Raster host = Photo(256, 256, PixelFormat::Bit24, 31);
        const MethodSettings settings = SettingsFor(method, 8, 'g');
        const Raster marked = EncodeWatermark(host, kCaption, settings);

        const Detection mine = *Read(marked, host, kCaption, settings).detection;
        EXPECT_TRUE(mine.detected);
        EXPECT_LT(mine.log10FalseAlarm, -30);
        EXPECT_EQ(mine.bitsCompared, static_cast<std::int64_t>(kCaption.size()) - mine.bitsWithoutDifference);

        // The unmarked original reads no moved block at all: nothing to compare.
        const Detection original = *Read(host, host, kCaption, settings).detection;
        EXPECT_FALSE(original.detected);
        EXPECT_EQ(original.bitsCompared, 0);
        EXPECT_EQ(original.bitsWithoutDifference, static_cast<std::int64_t>(kCaption.size()));

        MethodSettings wrong = settings;
        wrong.dct.password = "salah";
        wrong.adaptive.blockPassword = "salah";
        wrong.adaptive.watermarkPassword = "salah juga";
        EXPECT_FALSE(Read(marked, host, kCaption, wrong).detection->detected);

        // Another caption of the same length under the same password agrees
        // on far more than half of the bits by the structure of text alone.
        const Raster other = EncodeWatermark(host, kOtherCaption, settings);
        const Decoded readOther = Read(other, host, kCaption, settings);
        EXPECT_GT(readOther.detection->bitsAgreeing, readOther.detection->bitsCompared * 6 / 10);
        EXPECT_FALSE(readOther.detection->detected) << FalseAlarmText(*readOther.detection);
        EXPECT_TRUE(readOther.detection->markPresent);

        // A brightened unmarked copy reads 1 everywhere: no agreement beyond chance.
        Raster brighter = host;
        for (std::int32_t y = 0; y < brighter.height(); ++y) {
            for (std::uint8_t& v : brighter.row(y)) v = static_cast<std::uint8_t>(std::min(255, v + 12));
        }
        const Detection bright = *Read(brighter, host, kCaption, settings).detection;
        EXPECT_FALSE(bright.detected);
        EXPECT_FALSE(bright.markPresent);
    }
}

TEST(Detection, ThresholdIsTheUsersChoice) {
    const Raster host = Photo(128, 128, PixelFormat::Bit8, 5);
    const MethodSettings settings = SettingsFor(Method::Dct, 8, 'g');
    const std::string bits = kCaption.substr(0, 64);
    const Raster marked = EncodeWatermark(host, bits, settings);
    DecodeOptions options;
    options.threshold = 1e-40;  // beyond what 64 bits can ever show
    EXPECT_FALSE(Decode(marked, host, bits, settings, options).detection->detected);
    options.threshold = 1e-6;
    EXPECT_TRUE(Decode(marked, host, bits, settings, options).detection->detected);
    options.threshold = 0;
    EXPECT_THROW(Decode(marked, host, bits, settings, options), RangeError);
}

}  // namespace
}  // namespace lumora
