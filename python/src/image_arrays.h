// Images as NumPy arrays, without copying the pixels where the layout allows.
//
// An Image owns a raster and what its file said about it. Its pixels leave as
// an array viewing the raster's own memory (the array keeps the Image alive):
// an 8-bit image as (height, width) palette indices, a 24-bit one as
// (height, width, 3) in blue, green, red order, any other depth as its raw
// rows (height, row bytes). An array coming back that still views a whole
// Image is read in place, palette and file information included; any other
// array is copied once into a new raster.
#pragma once

#include <memory>
#include <optional>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "core/io/image_file.h"
#include "core/raster.h"

namespace lumora::python {

namespace py = pybind11;

struct Image {
    Raster raster;
    std::optional<ImageFormat> format;  // the file it was read from, if any
};

using ImagePtr = std::shared_ptr<Image>;

// The pixels as an array over the image's memory.
py::array PixelArray(const ImagePtr& image);

// The alpha plane as a (height, width) array over the image's memory, or None.
py::object AlphaArray(const ImagePtr& image);

// The palette as a copied (entries, 4) array: blue, green, red, reserved.
py::array PaletteArray(const Image& image);

// The Image `pixels` views whole, when it does and no palette or alpha is
// given to replace the image's own; otherwise a new Image: a (h, w) uint8
// array becomes 8-bit (the palette given, else the grey ramp), (h, w, 3) uint8
// 24-bit; `alpha` must then be (h, w) uint8. Throws RangeError, in the
// package's words, for any other array.
ImagePtr ImageFor(const py::array& pixels, const py::object& palette, const py::object& alpha);

}  // namespace lumora::python
