// embed_core_time IMAGE METHOD REPEATS: the core's own time for what
// lumora.embed does with an image already in memory (read the typed payload,
// embed with a generator of the call's own, compute the PSNR), without any
// Python around it. Prints the median of REPEATS runs in seconds; the
// Python benchmark (python_embed.py) holds lumora.embed to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/method_options.h"
#include "cli/options.h"
#include "cli/payload_source.h"
#include "core/blocks/block_grid.h"
#include "core/io/image_file.h"
#include "metrics/image_metrics.h"
#include "pipeline/encode.h"

int main(int argc, char** argv) {
    using namespace lumora;
    if (argc != 4) {
        std::fprintf(stderr, "pemakaian: embed_core_time CITRA dct|adaptive ULANGAN\n");
        return 2;
    }
    const Raster host = LoadImage(argv[1]);
    const std::string method = argv[2];
    std::vector<std::string> args = {"--method", method, "--text", "Lumora, foto 2026"};
    if (method == "dct") {
        args.insert(args.end(), {"--strength", "30", "--password", "kunci"});
    } else {
        args.insert(args.end(), {"--watermark-password", "satu", "--block-password", "dua"});
    }
    const cli::Options options(args, {"method", "text", "strength", "password", "watermark-password", "block-password"},
                               {});
    const MethodSettings settings = cli::ReadMethodSettings(options, cli::Direction::Embed);
    const int repeats = std::max(1, std::atoi(argv[3]));
    std::vector<double> seconds;
    volatile double sink = 0;  // keeps the PSNR from being left out
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::int32_t capacity = Capacity(host.width(), host.height(), settings.block);
        const cli::PayloadSource payload =
            cli::ReadPayload(options, capacity, Refusal(RefusalKind::PayloadTooLarge, kMsgTooLarge));
        std::uint32_t generator = 0;
        const Raster marked = EncodeWatermark(host, payload.bits, settings, generator);
        sink = sink + psnr(host, marked);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f\n", seconds[seconds.size() / 2]);
    return 0;
}
