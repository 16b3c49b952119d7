/*
 * Writes small bitmaps and raw byte files for the window tests; each bitmap is filled in memory
 * and handed to SaveAsNamed, which picks its format from the file name.
 */
#include "fixture_files.h"

#include <gtest/gtest.h>
#include <QFile>

#include "core/io/image_file.h"
#include "core/raster.h"
#include "ui/platform/local_path.h"

namespace lumora::testing {
namespace {

// A PNG for a name ending in .png, a BMP for any other.
void SaveAsNamed(const Raster& image, const QString& path) {
    const std::string local = platform::LocalPath(path);
    SaveImageAs(image, local, ImageFormatForName(local).value_or(ImageFormat::Bmp));
}

}  // namespace

void WriteBitmap8(const QString& path, int width, int height) {
    Raster image(width, height, PixelFormat::Bit8);
    image.palette() = GreyPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.row(y)[x] = static_cast<std::uint8_t>((x * 16 + y) % 256);
    SaveAsNamed(image, path);
}

void WriteBitmap24(const QString& path, int width, int height) {
    Raster image(width, height, PixelFormat::Bit24);
    for (int y = 0; y < height; ++y)
        for (auto& byte : image.row(y)) byte = static_cast<std::uint8_t>(y * 9);
    SaveAsNamed(image, path);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // On failure the ASSERT returns from this function before any write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace lumora::testing
