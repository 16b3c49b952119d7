/*
 * Decodes a JPEG in memory with TurboJPEG into a Raster. The header is read first: CMYK and YCCK
 * are refused, and the pixel cap is checked before any pixel memory is taken. Grey files decode to
 * 8-bit indices with the grey palette, and all others decode to 24-bit BGR. The result is marked
 * lossy.
 */
#include "core/jpeg_codec.h"

#include <turbojpeg.h>

#include <memory>
#include <string>

#include "core/errors.h"

namespace lumora {

namespace {

// Lets unique_ptr free the TurboJPEG handle on every path, including each throw.
struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

[[noreturn]] void ThrowLoad(const std::string& name, const std::string& fault) {
    throw LoadError("Berkas " + name + " " + fault);
}

// A null message from the library becomes an empty string.
std::string LibraryMessage(void* handle) {
    const char* text = tjGetErrorStr2(handle);
    return text ? text : "";
}

}  // namespace

Raster DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name) {
    Handle handle(tjInitDecompress());
    if (!handle) ThrowLoad(name, "tidak dapat dibaca: memori tidak cukup");
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0) {
        ThrowLoad(name, "bukan JPEG yang sah (" + LibraryMessage(handle.get()) + ")");
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        ThrowLoad(name, "adalah JPEG CMYK; yang dapat dibaca hanya JPEG berwarna (RGB) atau abu-abu");
    }
    const bool grey = colorspace == TJCS_GRAY;
    const PixelFormat format = grey ? PixelFormat::Bit8 : PixelFormat::Bit24;
    if (width <= 0 || height <= 0) ThrowLoad(name, "bukan JPEG yang sah: ukuran citra 0");
    // Checked before the Raster is built, so a header claiming a huge size gets no buffer.
    if (!WithinPixelCap(width, height, BitsPerPixel(format))) {
        ThrowLoad(name, "terlalu besar: " + std::to_string(width) + " x " + std::to_string(height) +
                            " piksel melampaui batas citra");
    }

    Raster image(width, height, format);
    // A warning (a cut or corrupt stream) is a refusal, and a progressive file
    // with hundreds of scans, which would take minutes, is refused too.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), image.pixels().data(),
                      width, static_cast<int>(image.rowBytes()), height, grey ? TJPF_GRAY : TJPF_BGR, flags) != 0) {
        ThrowLoad(name, "rusak atau terpotong sebagai JPEG (" + LibraryMessage(handle.get()) + ")");
    }
    if (grey) image.palette() = GreyPalette();
    image.metadata().lossy = true;
    return image;
}

}  // namespace lumora
