#include "core/bmp.h"
#include "core/errors.h"

namespace lumora {

Raster DecodeBmp(std::span<const std::uint8_t>, const std::string& name) {
    throw LoadError("Berkas " + name + ": pembaca BMP belum tersedia");
}

Raster LoadBitmap(const std::string& path) { return DecodeBmp({}, path); }

}  // namespace lumora
