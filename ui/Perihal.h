// The About window: the background picture stretched over a framed panel,
// the credit lines on top of it, and "Kembali", which hides the window.
// Closing it with its close box hides it as well.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace lumora {

namespace platform {
class BevelPanel;
class ImageView;
}  // namespace platform

class TFPerihal : public QWidget {
public:
    explicit TFPerihal(QWidget* parent = nullptr);

    platform::BevelPanel* Panel1;
    platform::ImageView* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QToolButton* SpeedButton1;

    void SpeedButton1Click();
};

extern TFPerihal* FPerihal;

}  // namespace lumora
