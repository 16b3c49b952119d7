/*
 * Builds the base window of the reports: two rows of label, box and unit for the PSNR and the
 * processing time, and an "OK" button whose click runs the virtual Button1Click that each report
 * overrides. Return, Enter and Escape click that button, and the close box is refused so that the
 * report's own "OK" action runs in its place, inside the guard.
 */
#include "ui/Laporan.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/platform/guard.h"
#include "ui/platform/window_layout.h"

namespace lumora {
namespace {

// Both report boxes share one size, 57 by 21, and only their position varies.
QLineEdit* MakeEdit(QWidget* parent, int x, int y) {
    auto* edit = new QLineEdit(parent);
    edit->setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    edit->setGeometry(x, y, 57, 21);
    return edit;
}

}  // namespace

QLabel* MakeReportLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(parent);
    label->setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    // Plain text, so a caption is always shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    platform::PlaceLabel(label, x, y);
    return label;
}

TFLaporan::TFLaporan(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Laporan"));
    setFont(platform::WindowFont(QStringLiteral("MS Sans Serif"), 8));
    platform::SetOuterGeometry(this, 293, 233, 572, 386);

    Label1 = MakeReportLabel(this, QStringLiteral("Nilai PSNR                :"), 16, 32);
    Edit1 = MakeEdit(this, 160, 32);
    Label2 = MakeReportLabel(this, QStringLiteral("dB"), 224, 32);
    Label3 = MakeReportLabel(this, QStringLiteral("Waktu pemrosesan   :"), 16, 80);
    Edit2 = MakeEdit(this, 160, 72);
    Label4 = MakeReportLabel(this, QStringLiteral("milisekon"), 224, 80);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setFont(platform::WindowFont(QStringLiteral("Verdana"), 8));
    Button1->setGeometry(176, 320, 75, 25);
    platform::ConnectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TFLaporan::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Clicking the button, rather than calling Button1Click, runs the same guarded connection
        // a mouse click would.
        Button1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFLaporan::closeEvent(QCloseEvent* event) {
    // The close is refused; the report's "OK" action decides what happens to the window.
    event->ignore();
    platform::RunGuarded([this] { Button1Click(); });
}

}  // namespace lumora
