/*
 * Writes the input, minus its first byte, to a scratch file whose name the first byte picks. It
 * then checks that any file LoadImageFile decodes also has headers ReadImageShape accepts, giving
 * the same width, height and file format.
 */
#include <fstream>
#include <string>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "fuzz/fuzz_checks.h"

namespace lumora::fuzz {

void CheckImageShape(std::span<const std::uint8_t> input, const std::filesystem::path& scratch) {
    if (input.empty()) return;
    static const char* const kNames[] = {"citra.bmp", "citra.png", "citra.jpg", "citra"};
    // Byte 0 picks one of four names: the three extensions and a name with none.
    const std::string path = (scratch / kNames[input[0] % 4]).string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(input.data() + 1), static_cast<std::streamsize>(input.size() - 1));
    }
    std::optional<ImageShape> shape;
    try {
        shape = ReadImageShape(path);
    } catch (const LoadError&) {
    }
    LoadedImage loaded;
    try {
        loaded = LoadImageFile(path);
    } catch (const LoadError&) {
        return;
    }
    // What decodes has headers that read, and they tell the truth: the
    // alignment is chosen from them before any pixel is decoded.
    if (!shape) throw CheckFailed("an image that decodes has headers ReadImageShape refuses");
    if (shape->shape.width != loaded.raster.width() || shape->shape.height != loaded.raster.height()) {
        throw CheckFailed("the headers give another size than the decoded image");
    }
    if (shape->format != loaded.format) throw CheckFailed("the headers give another file format");
}

}  // namespace lumora::fuzz
