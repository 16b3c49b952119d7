// The display window: the watermarked image after an encoding. It is centred
// on the screen the first time it is shown and keeps its place afterwards,
// moved only as far as needed to stay wholly on the screen that shows it. It
// is never narrower than its two buttons side by side. "Kembali ke Menu
// Utama" (also the close box and Escape) returns to the main window; "Lihat
// Laporan" (also Return) opens the encoding report.
#pragma once

#include <QWidget>

class QToolButton;

namespace lumora {

namespace platform {
class ImageView;
}

class TFDisplay : public QWidget {
public:
    explicit TFDisplay(QWidget* parent = nullptr);

    platform::ImageView* Image1;
    QToolButton* SpeedButton1;  // "Kembali ke Menu Utama"
    QToolButton* SpeedButton2;  // "Lihat Laporan"

    // Sizes the window and its view for an image of `imageSize` (unscaled, or
    // scaled down in proportion when it is large), loads the view from
    // `savedFile`, places the buttons and shows the window. A file that
    // cannot be loaded throws before the window is shown.
    void ShowSavedImage(const QString& savedFile, QSize imageSize);

    void SpeedButton1Click();
    void SpeedButton2Click();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool placed_ = false;
};

extern TFDisplay* FDisplay;

}  // namespace lumora
