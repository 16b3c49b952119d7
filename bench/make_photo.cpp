// Writes a photograph-like BMP for the whole-command benchmark.
//
//   make_photo OUT.bmp 8|24 [SIDE|WIDTHxHEIGHT] [SEED]
//
// A WIDTHxHEIGHT photograph is the top-left part of a square one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/io/bmp.h"
#include "synthetic_photo.h"

// The second argument must be exactly "8" or "24"; anything else prints the usage and returns 2
// before any image is made.
int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "8") != 0 && std::strcmp(argv[2], "24") != 0)) {
        std::fprintf(stderr, "usage: make_photo OUT.bmp 8|24 [SIDE|WIDTHxHEIGHT] [SEED]\n");
        return 2;
    }
    const auto format = std::strcmp(argv[2], "8") == 0 ? lumora::PixelFormat::Bit8 : lumora::PixelFormat::Bit24;
    // The side defaults to 4096. For "640x480", atoi stops at the 'x', so width is 640, and the
    // text after the 'x' gives height 480. A plain SIDE leaves height equal to width.
    int width = argc > 3 ? std::atoi(argv[3]) : 4096;
    int height = width;
    if (argc > 3 && std::strchr(argv[3], 'x') != nullptr) height = std::atoi(std::strchr(argv[3], 'x') + 1);
    const auto seed = static_cast<std::uint32_t>(argc > 4 ? std::atoi(argv[4]) : 1);
    try {
        // The square is made at the larger side so that every cut row fits inside it. Copying
        // rowBytes() from the start of each of the first height rows keeps the top-left part.
        const lumora::Raster square = lumora::bench::SyntheticPhoto(std::max(width, height), format, seed);
        lumora::Raster photo(width, height, format);
        for (int y = 0; y < height; ++y) {
            std::memcpy(photo.row(y).data(), square.row(y).data(), photo.rowBytes());
        }
        // Only 8-bit output gets a grey palette. Any exception from generating or saving prints
        // its message and returns 1.
        if (format == lumora::PixelFormat::Bit8) photo.palette() = lumora::GreyPalette();
        lumora::SaveBitmap(photo, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
