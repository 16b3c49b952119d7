// Not a timed benchmark: wrong bits of a 64-bit payload in the single copy
// and the repeated layout after signal attacks, on 1920 x 1080
// photograph-like images (DCT, B = 8, green channel, strength 12; the
// repeated layout with as many copies as fit, combined soft, also at
// strength 5). Prints a
// Markdown table (README "Repetition"); "(n)" marks a row where the verdict
// does not detect the watermark.
//
//   build/bench/repeat_table [PHOTOS]
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "core/raster.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "mat_attacks.h"
#include "synthetic_photo.h"

namespace {

using namespace lumora;
using bench::FromMat;
using bench::Jpeg;
using bench::Noise;
using bench::View;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

Raster Photo(std::uint32_t seed) {
    const Raster square = bench::SyntheticPhoto(kWidth, PixelFormat::Bit24, seed);
    Raster cut(kWidth, kHeight, PixelFormat::Bit24);
    for (int y = 0; y < kHeight; ++y) std::memcpy(cut.row(y).data(), square.row(y).data(), cut.row(y).size());
    return cut;
}

// Two messenger-like hops (long side 1280, JPEG 80, 4:2:0, twice), then
// scaled back to the source's size for reading.
cv::Mat TwoHops(const cv::Mat& in) {
    cv::Mat small;
    cv::resize(in, small, cv::Size(1280, 720), 0, 0, cv::INTER_AREA);
    cv::Mat hop = Jpeg(Jpeg(small, 80), 80);
    cv::Mat back;
    cv::resize(hop, back, in.size(), 0, 0, cv::INTER_CUBIC);
    return back;
}

struct Attack {
    const char* name;
    std::function<cv::Mat(const cv::Mat&)> apply;
};

}  // namespace

int main(int argc, char** argv) {
    const int photos = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::vector<Attack> attacks = {
        {"JPEG 90", [](const cv::Mat& m) { return Jpeg(m, 90); }},
        {"JPEG 75", [](const cv::Mat& m) { return Jpeg(m, 75); }},
        {"JPEG 50", [](const cv::Mat& m) { return Jpeg(m, 50); }},
        {"noise σ 10", [](const cv::Mat& m) { return Noise(m, 10); }},
        {"two hops", TwoHops},
    };
    const std::string bits = "0100110001110101011011010110111101110010011000010010000100100001";

    std::cout << "| photo | layout | PSNR dB |";
    for (const Attack& a : attacks) std::cout << ' ' << a.name << " |";
    std::cout << "\n|---|---|---|";
    for (std::size_t i = 0; i < attacks.size(); ++i) std::cout << "---|";
    std::cout << "\n";
    for (int p = 1; p <= photos; ++p) {
        const Raster host = Photo(static_cast<std::uint32_t>(p));
        struct Row {
            bool repeated;
            std::int32_t strength;
        };
        for (const Row row : {Row{false, 12}, Row{true, 12}, Row{true, 5}}) {
            const bool repeated = row.repeated;
            MethodSettings settings;
            settings.method = Method::Dct;
            settings.block = 8;
            settings.channel = 'g';
            settings.dct = {row.strength, "rahasia"};
            settings.repeat.repeated = repeated;
            std::uint32_t generator = 0;
            Raster marked = EncodeWatermark(host, bits, settings, generator);
            std::cout << "| " << p << " | " << (repeated ? "repeat fill" : "single") << ", S " << row.strength << " | "
                      << RoundToHundredths(psnr(host, marked)) << " |";
            DecodeOptions options;
            options.unit = PayloadUnit::Bit;
            options.completeness = Completeness::Literal;
            for (const Attack& a : attacks) {
                const Raster attacked = FromMat(a.apply(View(marked)));
                const Decoded d = Decode(attacked, host, bits, settings, options);
                std::cout << ' ' << d.readout.wrongBits << (d.detection->detected ? "" : " (n)") << " |";
            }
            std::cout << "\n";
        }
    }
    return 0;
}
