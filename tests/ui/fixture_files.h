// Small files for the window tests, built in code.
#pragma once

#include <QByteArray>
#include <QString>

namespace lumora::testing {

// An 8-bit grey-palette bitmap whose pixel (x, y) is (x * 16 + y) % 256;
// this and the next are PNG files when the name ends in .png, BMP otherwise.
void WriteBitmap8(const QString& path, int width, int height);
// A 24-bit bitmap.
void WriteBitmap24(const QString& path, int width, int height);
void WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace lumora::testing
