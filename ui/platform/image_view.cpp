/*
 * A QLabel that shows one picture and keeps its own copy in picture_, so hasPicture and picture
 * report what was last set. Files are read with QImageReader, and failures throw LoadError before
 * anything is changed. Rasters are shown by encoding them to BMP and letting Qt decode those
 * bytes.
 */
#include "ui/platform/image_view.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "core/raster.h"

namespace lumora::platform {

ImageView::ImageView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
}

void ImageView::loadFromFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw LoadError(QStringLiteral("Berkas gambar %1 tidak ditemukan").arg(shown).toStdString());
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw LoadError(
            QStringLiteral("Berkas %1 tidak dapat ditampilkan: bukan gambar yang dikenali atau berkasnya rusak")
                .arg(shown)
                .toStdString());
    // The view changes only here, after both checks have passed.
    setPicture(picture);
}

void ImageView::setPicture(const QImage& picture) {
    picture_ = picture;
    setPixmap(QPixmap::fromImage(picture_));
}

void ImageView::setPicture(const Raster& raster) { setPicture(ToQImage(raster)); }

void ImageView::clearPicture() {
    picture_ = QImage();
    clear();
}

QImage ToQImage(const Raster& raster) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(raster);
    // The byte count is narrowed to int because fromData takes an int size.
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
}

}  // namespace lumora::platform
