// Alignment of a 12-megapixel suspect to its source, with the time of each
// stage as counters (milliseconds): a synthetic photograph of 3464 x 3464,
// the suspect shown at 80 %, turned 2 degrees, framed by 3 pixels and saved
// as JPEG 85.
#include <benchmark/benchmark.h>

#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "align/raster_mat.h"
#include "synthetic_photo.h"

namespace lumora {
namespace {

struct Pair {
    Raster source, suspect;
};

// Built once, on the first call, and shared by every benchmark run, so the costly synthesis, warp
// and JPEG round trip stay outside the timed loop.
const Pair& TwelveMegapixels() {
    static const Pair pair = [] {
        Pair p;
        p.source = bench::SyntheticPhoto(3464, PixelFormat::Bit24, 12);
        const cv::Mat picture = align::ToBgr(p.source);
        const cv::Point2f centre(picture.cols / 2.f, picture.rows / 2.f);
        const cv::Size shownSize(picture.cols * 4 / 5, picture.rows * 4 / 5);
        // Scale 0.8 with a 2-degree turn about the full picture's centre; the two additions move
        // that centre to the centre of the smaller output. For 3464, shownSize is 2771 x 2771, so
        // each shift is 1385.5 - 1732 = -346.5.
        cv::Mat turn = cv::getRotationMatrix2D(centre, 2, 0.8);
        turn.at<double>(0, 2) += shownSize.width / 2.0 - centre.x;
        turn.at<double>(1, 2) += shownSize.height / 2.0 - centre.y;
        cv::Mat turned, shown;
        cv::warpAffine(picture, turned, turn, shownSize, cv::INTER_AREA);
        // A 3-pixel frame of constant grey on every side makes the suspect 2777 x 2777 before
        // JPEG.
        cv::copyMakeBorder(turned, shown, 3, 3, 3, 3, cv::BORDER_CONSTANT, cv::Scalar::all(235));
        std::vector<std::uint8_t> jpeg;
        cv::imencode(".jpg", shown, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
        p.suspect = align::RasterFromBgr(cv::imdecode(jpeg, cv::IMREAD_COLOR));
        return p;
    }();
    return pair;
}

void BM_AlignTwelveMegapixels(benchmark::State& state) {
    const Pair& pair = TwelveMegapixels();
    align::AlignOptions options;
    options.registration.detector = static_cast<align::Detector>(state.range(0));
    align::StageTimes sum;
    bool direct = false;
    for (auto _ : state) {
        const align::AlignedFrame aligned = align::AlignToSource(pair.suspect, pair.source, options);
        // A result short of Confident marks the benchmark as failed instead of reporting its time.
        if (aligned.report.verdict != align::Verdict::Confident) state.SkipWithError("not aligned");
        direct = aligned.report.direct;
        const align::StageTimes& t = aligned.report.times;
        sum.featuresMs += t.featuresMs;
        sum.estimateMs += t.estimateMs;
        sum.refineMs += t.refineMs;
        sum.resampleMs += t.resampleMs;
        sum.toneMs += t.toneMs;
        sum.totalMs += t.totalMs;
    }
    // Counters hold the mean stage times per alignment; direct keeps only the last iteration's
    // value.
    const double n = static_cast<double>(state.iterations());
    state.counters["features_ms"] = sum.featuresMs / n;
    state.counters["estimate_ms"] = sum.estimateMs / n;
    state.counters["refine_ms"] = sum.refineMs / n;
    state.counters["resample_ms"] = sum.resampleMs / n;
    state.counters["tone_ms"] = sum.toneMs / n;
    state.counters["total_ms"] = sum.totalMs / n;
    const char* names[] = {"ORB", "AKAZE", "SIFT"};
    // The argument indexes names, so only 0, 1 and 2 have a label.
    state.SetLabel(std::string(names[state.range(0)]) + (direct ? ", direct method" : ", features"));
}
// The argument is the detector: 0 ORB (the default), 1 AKAZE, 2 SIFT.
BENCHMARK(BM_AlignTwelveMegapixels)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
// AKAZE and SIFT run a single iteration each, so their counters come from one alignment.
BENCHMARK(BM_AlignTwelveMegapixels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace lumora
