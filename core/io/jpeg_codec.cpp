/*
 * Decodes JPEG bytes with libjpeg-turbo into a Raster. A header check first rejects CMYK and YCCK
 * streams, zero sizes and images past the pixel cap. Each entry point creates its own decompressor
 * handle, owned by a unique_ptr so that it is destroyed when a load error unwinds. ReadHeader is
 * shared, so ReadJpegShape reports the same format DecodeJpeg produces.
 */
#include "core/io/jpeg_codec.h"

#include <turbojpeg.h>

#include <memory>
#include <string>

#include "core/errors.h"

namespace lumora {

namespace {

struct HandleDeleter {
    // Runs whenever a Handle leaves scope, including while ThrowLoad unwinds.
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

std::string LibraryMessage(void* handle) {
    const char* text = tjGetErrorStr2(handle);
    // A null message becomes an empty string, so the callers' string concatenation stays valid.
    return text ? text : "";
}

struct Header {
    int width = 0;
    int height = 0;
    bool grey = false;
};

// The checked header: a colour or grey image of a size within the cap.
Header ReadHeader(void* handle, std::span<const std::uint8_t> bytes, const std::string& name) {
    Header header;
    int subsampling = 0;
    int colorspace = 0;
    // Only the header is parsed here; no pixel memory exists yet.
    if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &header.width,
                            &header.height, &subsampling, &colorspace) != 0) {
        ThrowLoad(name, "bukan JPEG yang sah (" + LibraryMessage(handle) + ")");
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        ThrowLoad(name, "adalah JPEG CMYK; yang dapat dibaca hanya JPEG berwarna (RGB) atau abu-abu");
    }
    header.grey = colorspace == TJCS_GRAY;
    if (header.width <= 0 || header.height <= 0) ThrowLoad(name, "bukan JPEG yang sah: ukuran citra 0");
    // The cap is checked at the bits per pixel of the raster the image becomes: 8 for grey and 24
    // for colour.
    if (!WithinPixelCap(header.width, header.height, header.grey ? 8 : 24)) {
        ThrowLoad(name, "terlalu besar: " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                            " piksel melampaui batas citra");
    }
    return header;
}

Handle NewDecompressor(const std::string& name) {
    Handle handle(tjInitDecompress());
    if (!handle) ThrowLoad(name, "tidak dapat dibaca: memori tidak cukup");
    return handle;
}

}  // namespace

BitmapShape ReadJpegShape(std::span<const std::uint8_t> bytes, const std::string& name) {
    const Handle handle = NewDecompressor(name);
    const Header header = ReadHeader(handle.get(), bytes, name);
    return {header.width, header.height, header.grey ? PixelFormat::Bit8 : PixelFormat::Bit24};
}

Raster DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name, const SizeCheck& check) {
    const Handle handle = NewDecompressor(name);
    const Header header = ReadHeader(handle.get(), bytes, name);
    // The caller's check sees the validated size before the raster below allocates its pixels.
    if (check) check(header.width, header.height);
    const int width = header.width;
    const int height = header.height;
    const bool grey = header.grey;
    const PixelFormat format = grey ? PixelFormat::Bit8 : PixelFormat::Bit24;

    Raster image(width, height, format);
    // A warning (a cut or corrupt stream) is a refusal, and a progressive file
    // with hundreds of scans, which would take minutes, is refused too.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // The raster's row length is passed as the pitch, and TJPF_BGR writes the blue, green, red
    // order the raster uses.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), image.pixels().data(),
                      width, static_cast<int>(image.rowBytes()), height, grey ? TJPF_GRAY : TJPF_BGR, flags) != 0) {
        ThrowLoad(name, "rusak atau terpotong sebagai JPEG (" + LibraryMessage(handle.get()) + ")");
    }
    // Grey samples are stored as indices, so the grey palette makes each index show its own level.
    if (grey) image.palette() = GreyPalette();
    image.metadata().lossy = true;
    return image;
}

}  // namespace lumora
