#include "ui/LapDekode.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/method_state.h"
#include "ui/navigation.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFLapDekode* FLapDekode = nullptr;

namespace {

platform::BevelPanel* MakePanel(QWidget* parent, int x) {
    auto* panel = new platform::BevelPanel(parent);
    panel->setGeometry(x, 120, 185, 169);
    return panel;
}

template <class View>
View* MakeHiddenView(QWidget* parent, int x, int y, int width, int height) {
    auto* view = new View(parent);
    view->setGeometry(x, y, width, height);
    view->hide();
    return view;
}

}  // namespace

TFLapDekode::TFLapDekode(QWidget* parent) : TFLaporan(parent) {
    setWindowTitle(QStringLiteral("Laporan Dekode"));
    platform::SetOuterSize(this, 464, 403);
    Button1->move(168, 336);

    // Wide enough for any bit error line, so it never has to be resized.
    Label5 = MakeReportLabel(this, QString(), 8, 296);
    Label5->resize(440, Label5->sizeHint().height());

    Panel1 = MakePanel(this, 8);
    StaticText1 = MakeReportLabel(Panel1, QStringLiteral("Hasil ekstraksi"), 8, 8);
    Image1 = MakeHiddenView<platform::ImageView>(Panel1, 8, 32, 161, 130);
    Memo1 = MakeHiddenView<QPlainTextEdit>(Panel1, 8, 32, 161, 105);

    Panel2 = MakePanel(this, 224);
    StaticText2 = MakeReportLabel(Panel2, QStringLiteral("Watermark asal"), 8, 8);
    Image2 = MakeHiddenView<platform::ImageView>(Panel2, 8, 32, 161, 130);
    // Memo2 belongs to the window and lies over Image2's place in Panel2.
    Memo2 = MakeHiddenView<QPlainTextEdit>(this, 232, 152, 161, 105);
    Memo2->raise();
}

void TFLapDekode::Button1Click() {
    DeleteDecodedFile();
    hide();
    Memo1->hide();
    Memo2->hide();
    Image1->hide();
    Image2->hide();
    Label5->clear();
    Edit1->clear();
    Edit2->clear();
    navigation::Show(navigation::Screen::MainMenu);
}

}  // namespace lumora
