// The channel table: PSNR and wrong bits of a 64-bit payload in the blue,
// green and luma channels, for DCT B = 8 strength 12 and adaptive B = 16, on
// 1920 x 1080 synthetic photographs, after JPEG 75 and 50 (4:2:0), Gaussian
// noise sigma 10, and one messenger-like hop (long side 1280, JPEG 80, 4:2:0,
// scaled back with a bicubic filter so the copy can be compared). Not a
// timed benchmark: prints a Markdown table of the median over the photographs.
//
//   channel_table [PHOTOS]   (default 4)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/mat_attacks.h"
#include "bench/synthetic_photo.h"
#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "metrics/image_metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"

namespace {

using lumora::Raster;
using lumora::bench::FromMat;
using lumora::bench::Jpeg;
using lumora::bench::Noise;
using lumora::bench::View;

// Takes the top 1080 rows of a 1920 square; both rasters share width and format, so each row
// copies rowBytes unchanged.
Raster Photo1080(std::uint32_t seed) {
    const Raster square = lumora::bench::SyntheticPhoto(1920, lumora::PixelFormat::Bit24, seed);
    Raster photo(1920, 1080, lumora::PixelFormat::Bit24);
    for (int y = 0; y < 1080; ++y) std::memcpy(photo.row(y).data(), square.row(y).data(), photo.rowBytes());
    return photo;
}

struct Attack {
    const char* name;
    std::function<cv::Mat(const cv::Mat&)> apply;
};

const Attack kAttacks[] = {
    {"JPEG 75", [](const cv::Mat& in) { return Jpeg(in, 75); }},
    {"JPEG 50", [](const cv::Mat& in) { return Jpeg(in, 50); }},
    {"noise 10", [](const cv::Mat& in) { return Noise(in, 10, 7); }},
    {"hop",
     [](const cv::Mat& in) {
         cv::Mat small, back;
         // Going from 1920 x 1080 to 1280 x 720 keeps the 16:9 shape; the JPEG 80 copy is then
         // scaled up to the input size so its blocks line up with the host.
         cv::resize(in, small, cv::Size(1280, 720), 0, 0, cv::INTER_AREA);
         cv::resize(Jpeg(small, 80), back, in.size(), 0, 0, cv::INTER_CUBIC);
         return back;
     }},
};

struct Setup {
    const char* name;
    lumora::MethodSettings settings;
};

lumora::MethodSettings Settings(lumora::Method method, int block, char channel) {
    lumora::MethodSettings s;
    s.method = method;
    s.block = block;
    s.channel = channel;
    s.dct.strength = 12;
    s.dct.password = "kunci";
    s.adaptive.watermarkPassword = "acak";
    s.adaptive.blockPassword = "blok";  // places 64 bits at B = 16 on 1920 x 1080
    return s;
}

// Takes its copy by value to sort it; an even count averages the two middle values, so {3, 1, 4,
// 2} gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The optional argument sets how many synthetic photographs are used, 4 if absent.
    const int photos = argc > 1 ? std::atoi(argv[1]) : 4;
    std::string bits;
    // A 16-character pattern repeated four times; XOR with 1 turns '0' into '1' and back, so the
    // second and fourth sixteen bits are inverted, and bit 16 is '1'.
    for (int i = 0; i < 64; ++i) bits.push_back("0110100111010010"[i % 16] ^ (i / 16 % 2));
    std::vector<Raster> hosts;
    // Seeds 1000, 1001 and so on make each host different but reproducible.
    for (int p = 0; p < photos; ++p) hosts.push_back(Photo1080(1000 + static_cast<std::uint32_t>(p)));

    std::printf("| method | channel | PSNR dB |");
    for (const Attack& a : kAttacks) std::printf(" %s |", a.name);
    std::printf("\n|---|---|---|");
    for (std::size_t i = 0; i < std::size(kAttacks); ++i) std::printf("---|");
    std::printf("\n");
    // Luma at strength 7 has about green's PSNR at 12: the same distortion
    // spent on luminance alone.
    struct Row {
        lumora::Method method;
        char channel;
        int strength;
    };
    // The strength column only reaches settings.dct.strength; the adaptive rows carry 0 there.
    const Row rows[] = {{lumora::Method::Dct, 'b', 12},     {lumora::Method::Dct, 'g', 12},
                        {lumora::Method::Dct, 'l', 12},     {lumora::Method::Dct, 'l', 7},
                        {lumora::Method::Adaptive, 'b', 0}, {lumora::Method::Adaptive, 'g', 0},
                        {lumora::Method::Adaptive, 'l', 0}};
    for (const Row& row : rows) {
        {
            const lumora::Method method = row.method;
            const char channel = row.channel;
            lumora::MethodSettings settings = Settings(method, method == lumora::Method::Dct ? 8 : 16, channel);
            settings.dct.strength = row.strength;
            std::vector<double> quality;
            std::vector<std::vector<double>> wrong(std::size(kAttacks));
            for (const Raster& host : hosts) {
                // generator is reset to 0 before the embedding and again before each extraction,
                // so every call starts from the same value.
                std::uint32_t generator = 0;
                const Raster marked = lumora::EncodeWatermark(host, bits, settings, generator);
                quality.push_back(lumora::psnr(host, marked));
                for (std::size_t a = 0; a < std::size(kAttacks); ++a) {
                    // The marked raster is attacked through View as a cv::Mat and turned back into
                    // a Raster for extraction.
                    const Raster copy = FromMat(kAttacks[a].apply(View(marked)));
                    generator = 0;
                    const std::string read = lumora::ExtractWatermark(copy, host, 64, settings, generator);
                    int errors = 0;
                    // Counts wrong bits over the 64-bit payload; the PSNR above compares the host
                    // with the unattacked marked copy.
                    for (std::size_t i = 0; i < bits.size(); ++i) errors += read[i] != bits[i];
                    wrong[a].push_back(errors);
                }
            }
            const std::string name =
                method == lumora::Method::Dct ? "DCT B=8 s=" + std::to_string(row.strength) : "adaptive B=16";
            // Any channel letter other than 'b' and 'g' prints as luma.
            const char* channelName = channel == 'b' ? "blue" : channel == 'g' ? "green" : "luma";
            // Each cell is the median over the photographs, with PSNR given to one decimal.
            std::printf("| %s | %s | %.1f |", name.c_str(), channelName, Median(quality));
            for (const auto& w : wrong) std::printf(" %.1f |", Median(w));
            std::printf("\n");
            // Flushing prints each row as soon as its photographs are done.
            std::fflush(stdout);
        }
    }
}
