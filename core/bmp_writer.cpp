#include "core/bmp.h"
#include "core/errors.h"

namespace lumora {

std::vector<std::uint8_t> EncodeBmp(const Raster&) { throw IoError("penulis BMP belum tersedia"); }

void SaveBitmap(const Raster& raster, const std::string&) { EncodeBmp(raster); }

}  // namespace lumora
