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

TEST(StudentTail, ClosedFormsAlsoFarOut) {
    struct Row {
        double t, df, p;
    };
    const double pi = 3.14159265358979323846;
    const Row rows[] = {
        {1, 1, 0.25},                                       // 1/2 - atan(t)/pi
        {-1, 1, 0.75},
        {1e6, 1, std::atan(1e-6) / pi},
        {1, 2, 0.5 * (1 - 1 / std::sqrt(3.0))},             // (1 - t / sqrt(t^2 + 2)) / 2
        {1e4, 2, 1 / (std::sqrt(1e8 + 2) * (std::sqrt(1e8 + 2) + 1e4))},
        {0, 30, 0.5},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(StudentUpperTailLog10(row.t, row.df), std::log10(row.p), 1e-9) << row.t << " " << row.df;
    }
    EXPECT_THROW(StudentUpperTailLog10(1, 0), RangeError);

    // A draw from the same null as the sample sits inside it; a sample
    // without spread says nothing.
    EXPECT_NEAR(*PredictiveUpperTailLog10(0, {-1, 1}), std::log10(0.5), 1e-12);
    EXPECT_LT(*PredictiveUpperTailLog10(40, {-1, 1, 0, 0.5, -0.5, 1.5, -1.5, 0.2}), -6);
    EXPECT_FALSE(PredictiveUpperTailLog10(3, {2, 2, 2}).has_value());
    EXPECT_FALSE(PredictiveUpperTailLog10(3, {2}).has_value());
}

TEST(ProbabilityText, FewDigitsAndValidJsonFarBelowADouble) {
    EXPECT_EQ(ProbabilityText(0), "1");
    EXPECT_EQ(ProbabilityText(std::log10(0.042)), "0.042");
    EXPECT_EQ(ProbabilityText(std::log10(3e-19)), "3e-19");
    EXPECT_EQ(ProbabilityText(-9000.2), "6e-9001");
}

// The block differences a reading rests on, as Decode's trace gives them.
std::vector<std::int32_t> ReadTraceDifferences(const Raster& suspect, const Raster& source, const std::string& bits,
                                               const MethodSettings& settings) {
    ReadTrace trace;
    std::uint32_t generator = 0;
    ExtractWatermark(suspect, source, static_cast<std::int32_t>(bits.size()), settings, generator, &trace);
    return trace.differences;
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

// A 32 x 32 logo, rows from the top: a ring with a disc inside, "0" for ink.
std::string RingLogo() {
    std::string bits;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            bits.push_back((d >= 11 && d <= 14) || d <= 5 ? '0' : '1');
        }
    }
    return bits;
}

// The DCT password only picks blocks in walk order, and the same password
// draws the same sequence over the grid of another block size: reading with
// another password, or at another block size, gives back a slightly shifted
// copy of the same smooth logo, which agrees with it far beyond chance. Only
// the settings it was marked with may find it.
TEST(Detection, ADctLogoIsFoundOnlyWithItsOwnSettings) {
    const std::string logo = RingLogo();
    DecodeOptions options;
    options.completeness = Completeness::Literal;
    int wrongDetected = 0, wrongWithFisherAlone = 0;
    // An untouched copy differs from its source only in the marked blocks:
    // what is read depends on the selections, not on the picture.
    const Raster host = Photo(768, 512, PixelFormat::Bit24, 3);
    for (const std::int32_t block : {8, 16}) {
        const MethodSettings settings = SettingsFor(Method::Dct, block, 'g');
        const Raster marked = EncodeWatermark(host, logo, settings);
        EXPECT_TRUE(Decode(marked, host, logo, settings, options).detection->detected);
        for (int k = 0; k < 4; ++k) {
            MethodSettings wrong = settings;
            if (k < 2) wrong.dct.password = "bukan" + std::to_string(k);
            else wrong.block = k == 2 ? 4 : 24 - settings.block;
            const Decoded read = Decode(marked, host, logo, wrong, options);
            wrongDetected += read.detection->detected;
            wrongWithFisherAlone +=
                Detect(read.readout, ReadTraceDifferences(marked, host, logo, wrong), PayloadUnit::Bit).detected;
        }
    }
    EXPECT_EQ(wrongDetected, 0);
    EXPECT_GT(wrongWithFisherAlone, 0);  // the trap is real on these pictures

    // At full capacity every password reads every block: only the block size
    // tells the mark's own reading from another.
    const Raster small = Photo(256, 256, PixelFormat::Bit24, 3);
    const MethodSettings full = SettingsFor(Method::Dct, 8, 'g');
    const Raster marked = EncodeWatermark(small, logo, full);
    EXPECT_TRUE(Decode(marked, small, logo, full, options).detection->detected);
    MethodSettings finer = full;
    finer.block = 4;
    EXPECT_FALSE(Decode(marked, small, logo, finer, options).detection->detected);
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
