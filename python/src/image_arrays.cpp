/*
 * Moves images between rasters and NumPy uint8 arrays. PixelArray and AlphaArray return arrays
 * over the raster's own buffers, with the Image as their base so that the Image outlives them.
 * ImageFor recognises such an array by its base, data pointer, contiguity and shape, and hands
 * back that Image. Any other array is checked for dtype, rank and size, then copied into a new 8-
 * or 24-bit raster. PixelShape is the one layout rule that both directions use.
 */
#include "image_arrays.h"

#include <cstring>
#include <string>

#include "core/errors.h"

namespace lumora::python {

namespace {

using Bytes = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>;

// The shape an image's pixels are shown in (see image_arrays.h).
std::vector<py::ssize_t> PixelShape(const Raster& raster) {
    const auto height = static_cast<py::ssize_t>(raster.height());
    const auto width = static_cast<py::ssize_t>(raster.width());
    switch (raster.pixelFormat()) {
        case PixelFormat::Bit8:
            return {height, width};
        case PixelFormat::Bit24:
            return {height, width, 3};
        default:
            // Other depths get no channel axis, so each row is shown as its rowBytes raw bytes.
            return {height, static_cast<py::ssize_t>(raster.rowBytes())};
    }
}

// Only uint8 arrays are taken: a silent cast of floats or wider integers
// would hide a mistake in the caller's conversion.
Bytes RequireBytes(const py::array& array, const char* what) {
    if (!array.dtype().is(py::dtype::of<std::uint8_t>())) {
        throw RangeError(std::string(what) + " harus bertipe uint8, bukan " + py::str(array.dtype()).cast<std::string>());
    }
    // After the dtype check, ensure with c_style gives a C-contiguous uint8 array, so strided
    // input becomes contiguous here.
    return Bytes::ensure(array);
}

bool ViewsWhole(const py::array& pixels, const Image& image) {
    // A matching start pointer is not enough on its own: a slice such as pixels[:10] starts at the
    // same address, so contiguity and the exact shape are checked as well.
    if (pixels.data() != image.raster.pixels().data()) return false;
    if (!(pixels.flags() & py::array::c_style)) return false;
    const std::vector<py::ssize_t> shape = PixelShape(image.raster);
    if (static_cast<std::size_t>(pixels.ndim()) != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (pixels.shape(static_cast<py::ssize_t>(i)) != shape[i]) return false;
    }
    return true;
}

std::vector<PaletteEntry> PaletteFrom(const py::object& palette) {
    if (palette.is_none()) return GreyPalette();
    const Bytes entries = RequireBytes(py::array::ensure(palette), "Palet");
    if (entries.ndim() != 2 || (entries.shape(1) != 3 && entries.shape(1) != 4) || entries.shape(0) < 1 ||
        entries.shape(0) > 256) {
        throw RangeError("Palet harus larik (n, 3) atau (n, 4) biru-hijau-merah dengan 1 sampai 256 warna");
    }
    std::vector<PaletteEntry> result(static_cast<std::size_t>(entries.shape(0)));
    for (py::ssize_t i = 0; i < entries.shape(0); ++i) {
        // Columns are read as blue, green and red, plus reserved when the array is 4 wide. A
        // 3-column palette gets a reserved value of 0.
        result[i] = {entries.at(i, 0), entries.at(i, 1), entries.at(i, 2),
                     entries.shape(1) == 4 ? entries.at(i, 3) : std::uint8_t{0}};
    }
    return result;
}

void SetAlpha(Raster& raster, const py::object& alpha) {
    if (alpha.is_none()) return;
    const Bytes plane = RequireBytes(py::array::ensure(alpha), "Kanal alfa");
    if (plane.ndim() != 2 || plane.shape(0) != raster.height() || plane.shape(1) != raster.width()) {
        throw RangeError("Kanal alfa harus larik (tinggi, lebar) seukuran citra");
    }
    // The plane's height × width bytes replace whatever alpha the raster held.
    raster.alpha().assign(plane.data(), plane.data() + plane.size());
}

}  // namespace

py::array PixelArray(const ImagePtr& image) {
    Raster& raster = image->raster;
    const std::vector<py::ssize_t> shape = PixelShape(raster);
    // The Image is cast to a Python object and passed as the array's base, which keeps it alive
    // while the array exists. Empty strides give C order.
    return py::array(py::dtype::of<std::uint8_t>(), shape, {}, raster.pixels().data(), py::cast(image));
}

py::object AlphaArray(const ImagePtr& image) {
    Raster& raster = image->raster;
    // An image without alpha has an empty vector, and None is returned rather than a zero-size
    // array.
    if (raster.alpha().empty()) return py::none();
    return py::array(py::dtype::of<std::uint8_t>(), {raster.height(), raster.width()}, {}, raster.alpha().data(),
                     py::cast(image));
}

py::array PaletteArray(const Image& image) {
    const std::vector<PaletteEntry>& palette = image.raster.palette();
    // Unlike the pixels, the palette is built into a new array, so edits to that array do not
    // reach the image.
    py::array_t<std::uint8_t> result({static_cast<py::ssize_t>(palette.size()), py::ssize_t{4}});
    auto view = result.mutable_unchecked<2>();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto row = static_cast<py::ssize_t>(i);
        view(row, 0) = palette[i].blue;
        view(row, 1) = palette[i].green;
        view(row, 2) = palette[i].red;
        view(row, 3) = palette[i].reserved;
    }
    return result;
}

ImagePtr ImageFor(const py::array& pixels, const py::object& palette, const py::object& alpha) {
    const py::handle base = pixels.base();
    // Only an array made over an Image's memory has an Image as its base. It is reused only if it
    // still views that image whole.
    if (base && py::isinstance<Image>(base)) {
        auto owner = base.cast<ImagePtr>();
        if (ViewsWhole(pixels, *owner)) {
            if (palette.is_none() && alpha.is_none()) return owner;
            // Another palette or alpha over the same pixels keeps the file's information.
            auto copy = std::make_shared<Image>(*owner);
            if (!palette.is_none()) copy->raster.palette() = PaletteFrom(palette);
            SetAlpha(copy->raster, alpha);
            return copy;
        }
    }
    const Bytes data = RequireBytes(pixels, "Larik piksel");
    const bool grey = data.ndim() == 2;
    if (!grey && !(data.ndim() == 3 && data.shape(2) == 3)) {
        throw RangeError("Larik piksel harus (tinggi, lebar) untuk 8 bit atau (tinggi, lebar, 3) untuk 24 bit");
    }
    // Sizes are checked before narrowing to int32 and against the pixel cap for the depth. For
    // example, a (0, 5) array is refused.
    if (data.shape(0) < 1 || data.shape(1) < 1 || data.shape(0) > INT32_MAX || data.shape(1) > INT32_MAX ||
        !WithinPixelCap(data.shape(1), data.shape(0), grey ? 8 : 24)) {
        throw RangeError("Ukuran larik piksel di luar batas citra");
    }
    auto image = std::make_shared<Image>();
    image->raster = Raster(static_cast<std::int32_t>(data.shape(1)), static_cast<std::int32_t>(data.shape(0)),
                           grey ? PixelFormat::Bit8 : PixelFormat::Bit24);
    // The data is C-contiguous after RequireBytes, so one memcpy fills the raster's buffer.
    std::memcpy(image->raster.pixels().data(), data.data(), image->raster.pixels().size());
    if (grey) {
        image->raster.palette() = PaletteFrom(palette);
    } else if (!palette.is_none()) {
        // A palette given with 24-bit pixels is refused rather than ignored.
        throw RangeError("Citra 24 bit tidak memakai palet");
    }
    SetAlpha(image->raster, alpha);
    return image;
}

}  // namespace lumora::python
