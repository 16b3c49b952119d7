/*
 * Checks the format and shape of the inputs to embedding and extraction. Each check throws
 * RangeError with a message built from the routine name and from Describe of the images involved.
 */
#include "core/blocks/raster_checks.h"

#include "core/errors.h"

namespace lumora {

std::string Describe(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", " +
           std::to_string(image.bitsPerPixel()) + " bit";
}

// The message gives the bit depth the routine expects beside the image's own description.
void RequireFormat(const Raster& image, PixelFormat format, const char* routine) {
    if (image.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya untuk citra " + std::to_string(BitsPerPixel(format)) +
                         " bit (citra ini " + Describe(image) + ")");
    }
}

void RequirePair(const Raster& marked, const Raster& source, PixelFormat format, const char* routine) {
    if (marked.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya untuk citra " + std::to_string(BitsPerPixel(format)) +
                         " bit (citra ber-watermark " + Describe(marked) + ")");
    }
    // Runs after the format check, so a pair whose marked image has the wrong format reports that
    // fault rather than the mismatch. The source's format is only compared with the marked one's.
    if (source.width() != marked.width() || source.height() != marked.height() ||
        source.pixelFormat() != marked.pixelFormat()) {
        throw RangeError("Citra ber-watermark (" + Describe(marked) + ") dan citra asal (" + Describe(source) +
                         ") harus sama lebar, tinggi, dan format pikselnya");
    }
}

void RequireGridOf(const Raster& image, const BlockGrid& grid) {
    // Only width and height are compared; the grid's block size is not checked here.
    if (grid.width != image.width() || grid.height != image.height()) {
        throw RangeError("Kisi blok untuk " + std::to_string(grid.width) + " x " + std::to_string(grid.height) +
                         " tidak cocok dengan citra " + Describe(image));
    }
}

}  // namespace lumora
