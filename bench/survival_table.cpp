// Not a timed benchmark: what a mark survives, per method, channel and
// layout, on photograph-like hosts (four of 1920 x 1080 and one of 512 x 512
// unless told otherwise). Each configuration is embedded once and read after
// every attack below, with `--align auto` (a copy of another size, or one the
// plain read does not detect, is aligned). Prints one Markdown table: the
// PSNR and, per attack, the wrong bits of the payload; "(n)" marks a reading
// whose verdict does not detect the watermark, "-" one that was not read
// (the alignment refused it).
//
//   build/bench/survival_table [--photos N] [--small] [--bits 64|512] [--strengths 12,5]
// --small reads only the 512 x 512 photograph.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "core/blocks/block_grid.h"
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

// The square is generated at the larger side and its top-left width x height part is copied out.
// For 1920 x 1080, the square is 1920 on a side and its first 1080 rows are kept.
Raster Photo(int width, int height, std::uint32_t seed) {
    const Raster square = bench::SyntheticPhoto(std::max(width, height), PixelFormat::Bit24, seed);
    Raster cut(width, height, PixelFormat::Bit24);
    for (int y = 0; y < height; ++y) std::memcpy(cut.row(y).data(), square.row(y).data(), cut.row(y).size());
    return cut;
}

// An empty cv::Size makes OpenCV take the output size from the factor on both axes. INTER_AREA is
// the default, for shrinking.
cv::Mat Resize(const cv::Mat& in, double factor, int interpolation = cv::INTER_AREA) {
    cv::Mat out;
    cv::resize(in, out, cv::Size(), factor, factor, interpolation);
    return out;
}

// Only images longer than 1280 on a side are shrunk before the JPEG 80 pass. 1920 x 1080 gives a
// factor of 0.667 and becomes 1280 x 720, while 512 x 512 gives 2.5 and is only re-encoded.
cv::Mat Hop(const cv::Mat& in) {
    const double factor = 1280.0 / std::max(in.cols, in.rows);
    return Jpeg(factor < 1 ? Resize(in, factor) : in, 80);
}

// The image turns about its centre at its own size. The corners left uncovered are filled by
// reflection rather than a constant colour.
cv::Mat Rotate(const cv::Mat& in, double degrees) {
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), degrees, 1.0);
    cv::Mat out;
    cv::warpAffine(in, out, m, in.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return out;
}

// Shrinking by 0.8 and adding a 3-pixel light-grey frame turns 1920 x 1080 into 1536 x 864 and
// then 1542 x 870, which is then saved at JPEG 85.
cv::Mat Screenshot(const cv::Mat& in) {
    cv::Mat small = Resize(in, 0.8, cv::INTER_LINEAR), framed;
    cv::copyMakeBorder(small, framed, 3, 3, 3, 3, cv::BORDER_CONSTANT, cv::Scalar(240, 240, 240));
    return Jpeg(framed, 85);
}

struct Attack {
    const char* name;
    std::function<cv::Mat(const cv::Mat&)> apply;
};

// The list is built once. Its order gives the column order of the header and of every row. Several
// attacks return an image of another size or orientation than the marked one.
const std::vector<Attack>& Attacks() {
    static const std::vector<Attack> attacks = {
        {"JPEG 90", [](const cv::Mat& m) { return Jpeg(m, 90); }},
        {"JPEG 75", [](const cv::Mat& m) { return Jpeg(m, 75); }},
        {"JPEG 50", [](const cv::Mat& m) { return Jpeg(m, 50); }},
        {"noise 2", [](const cv::Mat& m) { return Noise(m, 2); }},
        {"noise 5", [](const cv::Mat& m) { return Noise(m, 5); }},
        {"noise 10", [](const cv::Mat& m) { return Noise(m, 10); }},
        {"blur 1", [](const cv::Mat& m) { cv::Mat o; cv::GaussianBlur(m, o, cv::Size(0, 0), 1.0); return o; }},
        {"median 3", [](const cv::Mat& m) { cv::Mat o; cv::medianBlur(m, o, 3); return o; }},
        {"0.5 and back",
         [](const cv::Mat& m) { return Resize(Resize(m, 0.5), 2.0, cv::INTER_CUBIC); }},
        {"0.5 small", [](const cv::Mat& m) { return Resize(m, 0.5); }},
        {"crop 10 %",
         [](const cv::Mat& m) {
             // A tenth is removed from each side: 1920 x 1080 loses 192 and 108 pixels per side,
             // leaving 1536 x 864. clone() gives the result its own pixels instead of a view into
             // m.
             const int dx = m.cols / 10, dy = m.rows / 10;
             return m(cv::Rect(dx, dy, m.cols - 2 * dx, m.rows - 2 * dy)).clone();
         }},
        {"rotate 5°", [](const cv::Mat& m) { return Rotate(m, 5); }},
        {"bright +10 %", [](const cv::Mat& m) { cv::Mat o; m.convertTo(o, -1, 1.1, 0); return o; }},
        {"screenshot", Screenshot},
        {"two hops", [](const cv::Mat& m) { return Hop(Hop(m)); }},
        {"mirror", [](const cv::Mat& m) { cv::Mat o; cv::flip(m, o, 1); return o; }},
        {"turn 90°", [](const cv::Mat& m) { cv::Mat o; cv::rotate(m, o, cv::ROTATE_90_CLOCKWISE); return o; }},
    };
    return attacks;
}

// One table row per photo. strength is only printed and used for DCT; the adaptive rows carry 0.
struct Config {
    Method method;
    std::int32_t block;
    char channel;
    bool repeated;
    std::int32_t strength;
};

// Any channel other than 'b' or 'g' is labelled "luma", which covers kLumaChannel.
std::string Name(const Config& c) {
    std::ostringstream s;
    s << (c.method == Method::Dct ? "DCT" : "adaptive") << " B" << c.block << ' '
      << (c.channel == 'b' ? "blue" : c.channel == 'g' ? "green" : "luma");
    if (c.method == Method::Dct) s << " S" << c.strength;
    s << (c.repeated ? ", fill" : ", single");
    return s.str();
}

// Each character of the fixed caption becomes 8 bits, highest first, so 'A' gives 01000001. substr
// cuts the result to `bits`; a larger request just returns every bit of the caption.
std::string Caption(std::size_t bits) {
    std::string text = "Foto karya Rina Wulandari - Danau Kelimutu, Flores, Agustus 2024";
    std::string out;
    for (const unsigned char c : text) {
        for (int b = 7; b >= 0; --b) out.push_back((c >> b) & 1 ? '1' : '0');
    }
    return out.substr(0, bits);
}

}  // namespace

int main(int argc, char** argv) {
    int photos = 4;
    bool small = false;
    std::size_t bits = 64;
    std::vector<std::int32_t> strengths = {12};
    // Unknown arguments are skipped, and a value flag given as the last argument is ignored.
    // "--strengths 12,5" replaces the default {12} with {12, 5}.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--photos" && i + 1 < argc) photos = std::atoi(argv[++i]);
        else if (a == "--small") small = true;
        else if (a == "--bits" && i + 1 < argc) bits = static_cast<std::size_t>(std::atoi(argv[++i]));
        else if (a == "--strengths" && i + 1 < argc) {
            strengths.clear();
            std::stringstream list(argv[++i]);
            for (std::string s; std::getline(list, s, ',');) strengths.push_back(std::atoi(s.c_str()));
        }
    }
    // For each strength there are single and then repeated DCT rows at B = 8 over blue, green and
    // luma, followed by six adaptive rows at B = 16. The defaults give 12 configurations per
    // photo.
    std::vector<Config> configs;
    for (const std::int32_t s : strengths) {
        for (const bool repeated : {false, true}) {
            for (const char channel : {'b', 'g', kLumaChannel}) configs.push_back({Method::Dct, 8, channel, repeated, s});
        }
    }
    for (const bool repeated : {false, true}) {
        for (const char channel : {'b', 'g', kLumaChannel}) configs.push_back({Method::Adaptive, 16, channel, repeated, 0});
    }
    const std::string payload = Caption(bits);
    const align::RegistrationAligner aligner;

    std::cout << "| photo | configuration | PSNR dB |";
    for (const Attack& a : Attacks()) std::cout << ' ' << a.name << " |";
    std::cout << "\n|---|---|---|";
    for (std::size_t i = 0; i < Attacks().size(); ++i) std::cout << "---|";
    std::cout << "\n";
    // The 1920 x 1080 hosts come first unless --small is given, and the 512 x 512 one is always
    // last. Seeds are p + 1, so with the defaults the small host uses seed 5.
    std::vector<std::pair<int, int>> sizes;
    if (!small) {
        for (int p = 0; p < photos; ++p) sizes.push_back({1920, 1080});
    }
    sizes.push_back({512, 512});
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        const Raster host = Photo(sizes[p].first, sizes[p].second, static_cast<std::uint32_t>(p + 1));
        for (const Config& c : configs) {
            MethodSettings settings;
            settings.method = c.method;
            settings.block = c.block;
            settings.channel = c.channel;
            settings.dct = {c.strength, "rahasia"};
            settings.adaptive = {"rahasia", "kunci"};
            settings.repeat.repeated = c.repeated;
            std::uint32_t generator = 0;
            Raster marked;
            // When embedding throws, the row shows only the "refused" message, with no PSNR or
            // attack cells, and the next configuration follows.
            try {
                marked = EncodeWatermark(host, payload, settings, generator);
            } catch (const std::exception& e) {
                std::cout << "| " << sizes[p].first << "x" << sizes[p].second << " #" << p + 1 << " | " << Name(c)
                          << " | refused: " << e.what() << " |\n";
                continue;
            }
            std::cout << "| " << sizes[p].first << "x" << sizes[p].second << " #" << p + 1 << " | " << Name(c) << " | "
                      << RoundToHundredths(psnr(host, marked)) << " |";
            // Every attack is read with bit units, the literal payload and automatic alignment,
            // all sharing one aligner.
            DecodeOptions options;
            options.unit = PayloadUnit::Bit;
            options.completeness = Completeness::Literal;
            options.align = align::AlignMode::Auto;
            options.aligner = &aligner;
            for (const Attack& a : Attacks()) {
                const Raster attacked = FromMat(a.apply(View(marked)));
                try {
                    const Decoded d = Decode(attacked, host, payload, settings, options);
                    // A reading with nothing extracted prints "-", as the header describes for a
                    // refused alignment.
                    if (!d.extracted) {
                        std::cout << " - |";
                        continue;
                    }
                    // Erased bits count as wrong. A missing detection is shown as not detected.
                    const std::int64_t wrong = d.readout.wrongBits + d.readout.erasedBits;
                    std::cout << ' ' << wrong << (d.detection && d.detection->detected ? "" : " (n)") << " |";
                } catch (const std::exception&) {
                    std::cout << " err |";
                }
            }
            // std::endl flushes each finished row, so a long run shows its table as it goes.
            std::cout << std::endl;
        }
    }
    return 0;
}
