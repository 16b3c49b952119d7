// Writes a photograph-like BMP for the whole-command benchmark.
//
//   make_photo OUT.bmp 8|24 [SIDE] [SEED]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/io/bmp.h"
#include "synthetic_photo.h"

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "8") != 0 && std::strcmp(argv[2], "24") != 0)) {
        std::fprintf(stderr, "usage: make_photo OUT.bmp 8|24 [SIDE] [SEED]\n");
        return 2;
    }
    const auto format = std::strcmp(argv[2], "8") == 0 ? lumora::PixelFormat::Bit8 : lumora::PixelFormat::Bit24;
    const int side = argc > 3 ? std::atoi(argv[3]) : 4096;
    const auto seed = static_cast<std::uint32_t>(argc > 4 ? std::atoi(argv[4]) : 1);
    try {
        lumora::Raster photo = lumora::bench::SyntheticPhoto(side, format, seed);
        if (format == lumora::PixelFormat::Bit8) photo.palette() = lumora::GreyPalette();
        lumora::SaveBitmap(photo, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
