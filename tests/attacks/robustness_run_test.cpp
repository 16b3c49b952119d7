/*
 * Tests RunRobustness and the summary helpers. The run marks the host once, then applies each
 * planned attack strength, extracts the payload and fills one row per strength after an untouched
 * first row. The tests check that the untouched row equals plain extraction and that results do
 * not depend on the thread count. They also check crop erasures against the blocks that lost
 * pixels, that process-wide globals and the OpenCV thread count are restored, and the alignment of
 * raw attacks. Cancellation, progress reporting and errors reaching the caller are covered too.
 * SummariseFamilies, LostPercent and Passes are checked on hand-filled rows.
 */
#include "attacks/robustness_run.h"

#include <gtest/gtest.h>

#include <cmath>

#include "align/raster_mat.h"
#include "attack_fixtures.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "textured_image.h"
#include "tests/support/test_settings.h"

namespace lumora {
namespace {

using test::PayloadBits;
using test::TexturedRaster;

MethodSettings DctSettings() { return testing::Settings(Method::Dct, 8, 'g', 40); }

MethodSettings AdaptiveSettings() { return testing::Settings(Method::Adaptive, 4, 'b'); }

// Builds plan entries from family ids and strength lists, in the order given.
std::vector<AttackPlan> Plan(std::initializer_list<std::pair<const char*, std::vector<double>>> entries) {
    std::vector<AttackPlan> plan;
    for (const auto& [id, strengths] : entries) plan.push_back({FindAttackFamily(id), strengths});
    return plan;
}

// Only the flag differs with the argument; the logarithm is set to -20 or -1 to match it.
Detection Detected(bool detected = true) {
    Detection d;
    d.detected = detected;
    d.log10FalseAlarm = detected ? -20 : -1;
    return d;
}

// The default of one thread gives a serial run.
RobustnessOptions Options(std::vector<AttackPlan> plan, int threads = 1) {
    RobustnessOptions options;
    options.plan = std::move(plan);
    options.threads = threads;
    return options;
}

TEST(RobustnessRun, TheUntouchedRowIsPlainExtraction) {
    struct Case {
        const char* name;
        PixelFormat format;
        MethodSettings settings;
    };
    for (const Case& c : {Case{"dct 24-bit", PixelFormat::Bit24, DctSettings()},
                          Case{"adaptive 8-bit", PixelFormat::Bit8, AdaptiveSettings()}}) {
        SCOPED_TRACE(c.name);
        const Raster host = TexturedRaster(48, 40, c.format);
        const std::string bits = PayloadBits(24);
        // One jpeg strength gives two rows: the untouched row and the attacked one.
        const RobustnessReport report = RunRobustness(host, bits, c.settings, Options(Plan({{"jpeg", {90}}})));

        const Raster marked = EncodeWatermark(host, bits, c.settings);
        const std::string plain = ExtractWatermark(marked, host, 24, c.settings);
        EXPECT_TRUE(report.marked.sameContent(marked));
        // Exact equality: the run must compute PSNR on the same pair of images as psnr here.
        EXPECT_EQ(report.embedPsnr, psnr(host, marked));
        ASSERT_EQ(report.rows.size(), 2u);
        const AttackOutcome& untouched = report.rows[0];
        EXPECT_EQ(untouched.family, nullptr);
        EXPECT_EQ(untouched.extracted, plain);
        EXPECT_EQ(untouched.bitErrorPercent, BitErrorPercent(bits, plain));
        // psnr is optional; for the untouched row it is present and infinite, since nothing
        // changed.
        EXPECT_TRUE(std::isinf(*untouched.psnr));
        EXPECT_EQ(untouched.bits, 24);
        EXPECT_EQ(untouched.erased, 0);
        EXPECT_TRUE(report.rows[1].done);
        EXPECT_EQ(AttackLabel(report.rows[1]), "Kompresi JPEG (kualitas 90)");
    }
}

// Compares every recorded figure, including the kept attacked image and the aligned reading. The
// done flag is not compared.
bool SameRows(const RobustnessReport& a, const RobustnessReport& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const AttackOutcome& x = a.rows[i];
        const AttackOutcome& y = b.rows[i];
        if (x.family != y.family || x.strength != y.strength || x.psnr != y.psnr || x.extracted != y.extracted ||
            x.errors != y.errors || x.erased != y.erased || x.bitErrorPercent != y.bitErrorPercent ||
            x.extractable != y.extractable || !x.attacked.sameContent(y.attacked)) {
            return false;
        }
        if (x.aligned.has_value() != y.aligned.has_value()) return false;
        if (x.aligned &&
            (x.aligned->verdict != y.aligned->verdict || x.aligned->errors != y.aligned->errors ||
             x.aligned->erased != y.aligned->erased || x.aligned->bitErrorPercent != y.aligned->bitErrorPercent)) {
            return false;
        }
    }
    return true;
}

TEST(RobustnessRun, TheTableIsTheSameWhateverTheNumberOfThreads) {
    const Raster host = TexturedRaster(48, 48, PixelFormat::Bit24);
    const std::string bits = PayloadBits(30);
    RobustnessOptions options = Options(PresetPlan(Preset::Lengkap), 1);
    // Kept images let SameRows compare the attacked pictures too.
    options.keepImages = true;
    const RobustnessReport one = RunRobustness(host, bits, DctSettings(), options);
    options.threads = 2;
    const RobustnessReport two = RunRobustness(host, bits, DctSettings(), options);
    options.threads = 5;
    const RobustnessReport five = RunRobustness(host, bits, DctSettings(), options);
    EXPECT_TRUE(SameRows(one, two));
    EXPECT_TRUE(SameRows(one, five));
    for (const AttackOutcome& row : one.rows) EXPECT_TRUE(row.done);
    // Without kept images each worker's attacks reuse one picture's memory:
    // nothing of an earlier attack may show through.
    options.keepImages = false;
    const RobustnessReport reused = RunRobustness(host, bits, DctSettings(), options);
    ASSERT_EQ(reused.rows.size(), one.rows.size());
    for (std::size_t i = 0; i < one.rows.size(); ++i) {
        SCOPED_TRACE(AttackLabel(one.rows[i]));
        EXPECT_EQ(reused.rows[i].psnr, one.rows[i].psnr);
        EXPECT_EQ(reused.rows[i].extracted, one.rows[i].extracted);
        // With keepImages off, no attacked picture is returned.
        EXPECT_TRUE(reused.rows[i].attacked.empty());
    }
}

TEST(RobustnessRun, CropErasuresAreTheBitsWhoseBlocksLostPixels) {
    const Raster host = TexturedRaster(64, 64, PixelFormat::Bit24);
    const std::string bits = PayloadBits(40);
    const MethodSettings settings = DctSettings();
    const RobustnessReport report = RunRobustness(host, bits, settings, Options(Plan({{"crop", {50}}})));
    const AttackOutcome& crop = report.rows[1];

    // The kept centre is 16..47: every 8 x 8 block outside 16..40 lost pixels.
    BlockSize = settings.block;
    // Recomputes the expected erasures independently, with the same grid, keyed block selection
    // (for the 40-bit payload) and column-first walk.
    const BlockGrid grid = BlockGrid::For(64, 64, 8);
    const larik flags = SelectBlocks(settings.dct.password, grid.capacity, 40);
    int expected = 0;
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags,
                        [&](BlockPos p) { expected += !(p.x >= 16 && p.x + 8 <= 48 && p.y >= 16 && p.y + 8 <= 48); });
    EXPECT_GT(expected, 0);
    EXPECT_EQ(crop.erased, expected);
    EXPECT_EQ(crop.errors, 0) << "blocks wholly kept read back as embedded";
    EXPECT_EQ(crop.bitErrorPercent, 0.0);

    // The adaptive method's scrambled bit order is followed too.
    const RobustnessReport adaptive = RunRobustness(TexturedRaster(64, 64, PixelFormat::Bit8), bits, AdaptiveSettings(),
                                                    Options(Plan({{"crop", {50, 100}}})));
    EXPECT_GT(adaptive.rows[1].erased, 0);
    EXPECT_EQ(adaptive.rows[1].errors, 0);
    EXPECT_EQ(adaptive.rows[2].erased, 0);
}

TEST(RobustnessRun, LeavesTheProcessWideBlockSizeAndGeneratorAlone) {
    // Sentinel values that the run, on two workers, must leave unchanged.
    BlockSize = 4;
    KeyedGenerator = 12345;
    const RobustnessReport report = RunRobustness(TexturedRaster(32, 32, PixelFormat::Bit8), PayloadBits(8),
                                                  AdaptiveSettings(), Options(Plan({{"noise", {2}}}), 2));
    EXPECT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(BlockSize, 4);
    EXPECT_EQ(KeyedGenerator, 12345u);
}

// Asked for, OpenCV's own pool is off while the run lasts and back to what it
// was afterwards, also when an attack fails; not asked for, it is left alone.
TEST(RobustnessRun, SwitchesOpenCvsThreadsOffOnlyWhenAskedAndWhileItRuns) {
    // The caller's thread count is saved and restored at the end so that later tests see it
    // unchanged.
    const int before = cv::getNumThreads();
    cv::setNumThreads(3);
    const Raster host = TexturedRaster(32, 32, PixelFormat::Bit8);
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "asked" : "not asked");
        RobustnessOptions options = Options(Plan({{"blur", {1, 2}}}), 2);
        options.serialOpenCv = serial;
        int during = 0;
        // The progress callback runs while the run is under way, so it samples the setting in
        // force then; returning true lets the run go on.
        RunRobustness(host, PayloadBits(8), DctSettings(), options, [&](int, int) {
            during = cv::getNumThreads();
            return true;
        });
        EXPECT_EQ(during, serial ? 1 : 3);
        EXPECT_EQ(cv::getNumThreads(), 3);
    }
    // Twenty rows removed from a 32-row picture throws, and the count must still come back to 3.
    RobustnessOptions failing = Options(Plan({{"rowcol", {20}}}), 2);
    failing.serialOpenCv = true;
    EXPECT_THROW(RunRobustness(host, PayloadBits(8), DctSettings(), failing), RangeError);
    EXPECT_EQ(cv::getNumThreads(), 3);
    cv::setNumThreads(before);
}

TEST(RobustnessRun, RawAttacksAreRefusedAsTheyAreAndReadAfterAlignment) {
    const Raster host = align::RasterFromBgr(align::test::TexturedBgr(cv::Size(256, 256), 3));
    const std::string bits = PayloadBits(96);
    const RobustnessReport report = RunRobustness(
        host, bits, DctSettings(),
        Options(Plan({{"rotate-raw", {0, 5}}, {"rotate", {5}}, {"crop-raw", {75}}, {"screenshot", {0.8}}}), 2));
    ASSERT_EQ(report.rows.size(), 6u);
    const AttackOutcome& unturned = report.rows[1];
    const AttackOutcome& turned = report.rows[2];
    const AttackOutcome& turnedBack = report.rows[3];
    const AttackOutcome& cropped = report.rows[4];
    const AttackOutcome& screenshot = report.rows[5];

    // Without alignment: another size is refused, the same size read as it is.
    EXPECT_TRUE(unturned.extractable);
    EXPECT_EQ(unturned.bitErrorPercent, 0);
    for (const AttackOutcome* row : {&turned, &cropped, &screenshot}) {
        EXPECT_FALSE(row->extractable);
        // bitErrorPercent is an optional, left empty for a refused row.
        EXPECT_FALSE(row->bitErrorPercent);
        // A refused row fails even at a 100 % threshold.
        EXPECT_FALSE(Passes(*row, 100));
    }
    // With it: every raw row is read, and only raw rows are aligned.
    EXPECT_FALSE(turnedBack.aligned);
    for (const AttackOutcome* row : {&unturned, &turned, &cropped, &screenshot}) {
        ASSERT_TRUE(row->aligned);
        EXPECT_EQ(row->aligned->verdict, "yakin") << AttackLabel(*row) << ": " << row->aligned->message;
        ASSERT_TRUE(row->aligned->bitErrorPercent) << AttackLabel(*row);
    }
    EXPECT_EQ(unturned.aligned->bitErrorPercent, 0);
    // A turn read after alignment errs about as much as one undone by its known inverse.
    EXPECT_LE(*turned.aligned->bitErrorPercent, *turnedBack.bitErrorPercent + 5);
    // A crop: the bits of the lost border are erasures, the others are read.
    EXPECT_GT(cropped.aligned->erased, 0);
    EXPECT_LT(cropped.aligned->erased, 96);
    EXPECT_EQ(cropped.aligned->bitErrorPercent, 0);
    // Crop 75 keeps 0.75 · 0.75 = 56.25 % of the area.
    EXPECT_LT(cropped.aligned->coveragePercent, 60);

    // Raw families are summarised by their readings after alignment.
    ASSERT_EQ(report.summaries.size(), 4u);
    EXPECT_TRUE(report.summaries[0].aligned);
    EXPECT_FALSE(report.summaries[0].extractable);
    // A quarter of the picture cut away: the mark is detected, but too much of it is lost to pass.
    EXPECT_FALSE(report.summaries[2].strongestPassing);
    EXPECT_EQ(report.summaries[2].strongestDetected, 75);
    EXPECT_FALSE(report.summaries[1].aligned);
}

TEST(RobustnessRun, CancellingStopsBeforeTheRemainingAttacks) {
    const Raster host = TexturedRaster(256, 256, PixelFormat::Bit24);
    std::vector<AttackPlan> plan;
    // 40 attacks on a 256 x 256 picture; the callback refuses to go on at its first call.
    for (int k = 0; k < 20; ++k) plan.push_back({FindAttackFamily("median"), {5, 3}});
    int calls = 0;
    const RobustnessReport report =
        RunRobustness(host, PayloadBits(16), DctSettings(), Options(plan, 2), [&](int done, int total) {
            ++calls;
            EXPECT_LE(done, total);
            return false;
        });
    EXPECT_TRUE(report.cancelled);
    // Once the callback has returned false, it is not called again.
    EXPECT_EQ(calls, 1);
    int done = 0;
    for (const AttackOutcome& row : report.rows) done += row.done;
    EXPECT_LT(done, static_cast<int>(report.rows.size())) << "attacks not yet started stay undone";
    EXPECT_TRUE(report.summaries.empty()) << "a cancelled run claims nothing about its families";
}

TEST(RobustnessRun, ProgressCountsUpToTheTotal) {
    const Raster host = TexturedRaster(32, 32, PixelFormat::Bit8);
    int last = 0;
    int total = 0;
    // The callback may be called from the run's workers. done must never decrease, and it ends
    // equal to the total.
    RunRobustness(host, PayloadBits(8), DctSettings(), Options(PresetPlan(Preset::Standar), 2), [&](int d, int t) {
        EXPECT_GE(d, last);
        last = d;
        total = t;
        return true;
    });
    EXPECT_EQ(last, total);
    EXPECT_GT(total, 10);
}

TEST(RobustnessRun, RefusalsAndAttackErrorsReachTheCaller) {
    const Raster host = TexturedRaster(32, 32, PixelFormat::Bit8);
    // A 100-bit payload on a 32 x 32 host is refused with Refusal; quality 500 lies outside jpeg's
    // 1..100 range.
    EXPECT_THROW(RunRobustness(host, PayloadBits(100), DctSettings(), Options(Plan({{"jpeg", {50}}}))), Refusal);
    EXPECT_THROW(RunRobustness(host, PayloadBits(8), DctSettings(), Options(Plan({{"jpeg", {500}}}))), RangeError);
    // 20 rows removed from a 32-row picture: refused inside the attack, on a worker.
    EXPECT_THROW(RunRobustness(host, PayloadBits(8), DctSettings(), Options(Plan({{"rowcol", {1, 20}}}), 2)),
                 RangeError);
}

TEST(RobustnessSummary, TheStrongestStrengthBeforeTheFirstFailureInOrderOfSeverity) {
    const AttackFamily* jpeg = FindAttackFamily("jpeg");
    // Listed out of order; by severity: 90 (0 %), 70 (4 %), 50 (9 %), 30 (2 %).
    const std::vector<AttackPlan> plan{{jpeg, {50, 90, 30, 70}}};
    // Row 0 is the untouched row (no family); rows 1..4 follow the plan's listed order.
    std::vector<AttackOutcome> rows(5);
    const double errors[] = {0, 9, 0, 2, 4};
    const double strengths[] = {0, 50, 90, 30, 70};
    for (int i = 0; i < 5; ++i) {
        rows[i].family = i == 0 ? nullptr : jpeg;
        rows[i].strength = strengths[i];
        rows[i].bits = 100;
        rows[i].errors = static_cast<std::int32_t>(errors[i]);
        rows[i].bitErrorPercent = errors[i];
        rows[i].detection = Detected();
        rows[i].done = true;
    }
    // Threshold 5: 90 passes (0 %), 70 passes (4 %) and 50 fails (9 %), so the summary stops at 70
    // even though 30 would pass.
    const auto lenient = SummariseFamilies(rows, plan, 5);
    ASSERT_EQ(lenient.size(), 1u);
    EXPECT_EQ(lenient[0].strongestPassing, 70.0);
    EXPECT_FALSE(lenient[0].allPass);
    const auto strict = SummariseFamilies(rows, plan, 0);
    // 0 % passes at threshold 0, so a loss equal to the threshold counts as passing.
    EXPECT_EQ(strict[0].strongestPassing, 90.0);
    const auto loose = SummariseFamilies(rows, plan, 10);
    EXPECT_EQ(loose[0].strongestPassing, 30.0);
    EXPECT_TRUE(loose[0].allPass);
    rows[2].errors = 20;
    rows[2].bitErrorPercent = 20;
    // Once the mildest strength fails there is no strongest passing strength, even though
    // milder-than-failing results exist further on.
    EXPECT_FALSE(SummariseFamilies(rows, plan, 5)[0].strongestPassing) << "the mildest already fails";
}

// A row passes only when the watermark is detected and little of it is lost
// (wrong plus erased, of all bits); the summary also names how far the mark
// alone is still detected.
TEST(RobustnessSummary, PassingNeedsDetectionAndLittleLossDetectionReachesFurther) {
    const AttackFamily* crop = FindAttackFamily("crop");
    const std::vector<AttackPlan> plan{{crop, {90, 75, 50}}};
    std::vector<AttackOutcome> rows(4);
    struct Row {
        double strength;
        std::int32_t erased, errors;
        bool detected;
    };
    const Row table[] = {{0, 0, 0, true}, {90, 3, 1, true}, {75, 30, 0, true}, {50, 60, 1, false}};
    for (int i = 0; i < 4; ++i) {
        rows[i].family = i == 0 ? nullptr : crop;
        rows[i].strength = table[i].strength;
        rows[i].bits = 100;
        rows[i].erased = table[i].erased;
        rows[i].errors = table[i].errors;
        // The error share counts wrong bits among those not erased: for 90, 1 of 97 bits.
        rows[i].bitErrorPercent = 100.0 * table[i].errors / (100 - table[i].erased);
        rows[i].detection = Detected(table[i].detected);
        rows[i].done = true;
    }
    // Lost adds wrong and erased bits over all bits: (1 + 3)/100 = 4 % and (0 + 30)/100 = 30 %.
    EXPECT_EQ(LostPercent(rows[1]), 4.0);
    EXPECT_EQ(LostPercent(rows[2]), 30.0) << "no wrong bit, but a third of the payload gone";
    EXPECT_TRUE(Passes(rows[1], 5));
    EXPECT_FALSE(Passes(rows[2], 5));
    // 30 % lost passes at threshold 30, since equality passes.
    EXPECT_TRUE(Passes(rows[2], 30));
    EXPECT_FALSE(Passes(rows[3], 100)) << "not detected: fails whatever the threshold";

    const auto summary = SummariseFamilies(rows, plan, 5);
    ASSERT_EQ(summary.size(), 1u);
    // 75 fails on loss but is still detected; 50 is not detected, so detection reaches 75 and not
    // every strength is detected.
    EXPECT_EQ(summary[0].strongestPassing, 90.0);
    EXPECT_EQ(summary[0].strongestDetected, 75.0);
    EXPECT_FALSE(summary[0].allDetected);

    AttackOutcome refused = rows[1];
    refused.extractable = false;
    // A row that could not be extracted has no lost share and counts as not detected.
    EXPECT_FALSE(LostPercent(refused));
    EXPECT_FALSE(Detected(refused));
}

}  // namespace
}  // namespace lumora
