// An image view: shows one picture, unscaled from its top-left corner (what
// does not fit is cut off) or, with stretching on, scaled to the view's size
// without keeping the aspect ratio.
#pragma once

#include <QImage>
#include <QLabel>

namespace lumora {
class Raster;
}

namespace lumora::platform {

class ImageView : public QLabel {
public:
    explicit ImageView(QWidget* parent = nullptr);

    bool stretch() const { return hasScaledContents(); }
    void setStretch(bool on) { setScaledContents(on); }

    // Loads a picture file (any format Qt's image reader knows). Throws
    // LoadError naming the file when it cannot be read; the view is then unchanged.
    void loadFromFile(const QString& path);
    // Shows a copy of a picture or of a raster.
    void setPicture(const QImage& picture);
    void setPicture(const Raster& raster);
    void clearPicture();

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
};

// A raster as a Qt image (through its BMP encoding, so every format that
// can be saved can be shown).
QImage ToQImage(const Raster& raster);

}  // namespace lumora::platform
