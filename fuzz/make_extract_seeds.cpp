// Makes a starting corpus for fuzz_extract: for a few textured images made
// here and for every 8- or 24-bit BMP named on the command line, inputs whose
// two images match (the image with itself, and a watermarked copy with its
// host, for both methods and both payload kinds), so that fuzzing starts from
// extractions that get past the size checks.
//   fuzz_extract_seeds OUT_DIR [BMP...]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "fuzz/extract_input.h"
#include "pipeline/encode.h"
#include "tests/support/test_images.h"

namespace {

using namespace lumora;
using Bytes = std::vector<std::uint8_t>;

Raster Textured(int width, int height, PixelFormat format) {
    return testing::Textured(width, height, format, 1, testing::Texture::Busy);
}

class SeedWriter {
public:
    explicit SeedWriter(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }

    void AddPairs(const Raster& host, const Bytes& hostFile) {
        const PixelFormat format = host.pixelFormat();
        if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) return;
        if (std::size_t(host.width()) * std::size_t(host.height()) > 512 * 512) return;
        write(fuzz::MakeExtractInput(Method::Dct, 8, 'b', false, 3, 0, "kunci", hostFile, hostFile));
        for (const Method method : {Method::Dct, Method::Adaptive}) {
            for (const bool bitmap : {false, true}) {
                for (const int block : {4, 8}) {
                    const Bytes input = fuzz::MakeExtractInput(method, block, 'g', bitmap, bitmap ? 5 : 2,
                                                               bitmap ? 3 : 0, "acakblk", {}, hostFile);
                    const auto parsed = fuzz::ParseExtractInput(input);
                    try {
                        const Raster marked =
                            EncodeWatermark(host, fuzz::SourceWatermarkBits(*parsed), withStrength(parsed->settings));
                        const Bytes markedFile = EncodeBmp(marked);
                        write(fuzz::MakeExtractInput(method, block, 'g', bitmap, bitmap ? 5 : 2, bitmap ? 3 : 0,
                                                     "acakblk", markedFile, hostFile));
                    } catch (const LumoraError&) {
                        // Too small for this payload, or a bit that cannot be placed.
                    }
                }
            }
        }
    }

    int written() const { return count_; }

private:
    static MethodSettings withStrength(MethodSettings settings) {
        settings.dct.strength = 20;
        return settings;
    }

    void write(const Bytes& input) {
        const auto path = folder_ / ("seed-" + std::to_string(count_++));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }

    std::filesystem::path folder_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [BMP...]\n", argv[0]);
        return 2;
    }
    SeedWriter seeds(argv[1]);
    for (const auto& [w, h, format] : {std::tuple{32, 32, PixelFormat::Bit8}, std::tuple{40, 24, PixelFormat::Bit24},
                                       std::tuple{17, 33, PixelFormat::Bit8}}) {
        const Raster image = Textured(w, h, format);
        seeds.AddPairs(image, EncodeBmp(image));
    }
    for (int i = 2; i < argc; ++i) {
        try {
            const Raster image = LoadBitmap(argv[i]);
            std::ifstream in(argv[i], std::ios::binary);
            const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            seeds.AddPairs(image, file);
        } catch (const LumoraError&) {
            // Broken files are seeds of the other targets.
        }
    }
    std::printf("%d seeds in %s\n", seeds.written(), argv[1]);
    return 0;
}
