/*
 * Builds the decoding report window on TFLaporan. Two bevel panels hold the extracted result and
 * the source watermark, each with a hidden image view and a hidden memo. Below them sit a bit
 * error label, an optional verdict, an optional alignment summary and two alignment buttons. The
 * Show and Clear methods toggle the optional parts and then call arrange, which pushes everything
 * below the verdict down by its height and grows the window when alignment is shown. Button1Click
 * empties all of it and returns to the main menu.
 */
#include "ui/LapDekode.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStringList>
#include <algorithm>

#include "ui/method_state.h"
#include "ui/navigation.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFLapDekode* FLapDekode = nullptr;

namespace {

constexpr int kHeight = 403;
constexpr int kAlignedHeight = 523;  // room for the alignment summary
constexpr int kButtonTop = 336;
constexpr int kVerdictTop = 296;
// 523 − 403 = 120 extra pixels for the alignment summary and the lowered button row.
constexpr int kAlignmentRoom = kAlignedHeight - kHeight;
// The three buttons of an aligned decoding's report: OK, "Peta Galat", "Rincian".
constexpr int kFirstButtonLeft = 56;
constexpr int kSecondButtonLeft = 194;
constexpr int kThirdButtonLeft = 332;

// The error map's own window; closing it destroys it.
void ShowErrorMapWindow(QWidget* owner, const QImage& map) {
    // The window is parented to the report and deleted on close, so each click makes a fresh
    // window and none accumulate. Escape closes it through the shortcut.
    auto* window = new QScrollArea(owner);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Peta Galat"));
    auto* view = new platform::ImageView;
    view->setPicture(map);
    view->resize(map.size());
    window->setWidget(view);
    // The window is fitted to the screen at 4 pixels wider and taller than the map.
    platform::FitOnScreen(window, map.size() + QSize(4, 4));
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    window->show();
}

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
    platform::SetOuterSize(this, 464, kHeight);
    Button1->move(168, kButtonTop);

    // Wide enough for any bit error line, so it never has to be resized.
    Label5 = MakeReportLabel(this, QString(), 8, 296);
    // Label5 starts at the verdict's top; arrange moves it below the verdict when one is shown.
    Label5->resize(440, Label5->sizeHint().height());

    Label7 = MakeReportLabel(this, QString(), 8, kVerdictTop);
    Label7->setWordWrap(true);
    // The initial height fits one line; ShowVerdict recomputes it for the actual wrapped text.
    Label7->resize(448, Label7->sizeHint().height());
    Label7->hide();

    Panel1 = MakePanel(this, 8);
    StaticText1 = MakeReportLabel(Panel1, QStringLiteral("Hasil ekstraksi"), 8, 8);
    Image1 = MakeHiddenView<platform::ImageView>(Panel1, 8, 32, 161, 130);
    Memo1 = MakeHiddenView<QPlainTextEdit>(Panel1, 8, 32, 161, 105);

    Panel2 = MakePanel(this, 224);
    StaticText2 = MakeReportLabel(Panel2, QStringLiteral("Watermark asal"), 8, 8);
    Image2 = MakeHiddenView<platform::ImageView>(Panel2, 8, 32, 161, 130);
    // Memo2 belongs to the window and lies over Image2's place in Panel2.
    Memo2 = MakeHiddenView<QPlainTextEdit>(this, 232, 152, 161, 105);
    // Raising keeps Memo2 above its sibling Panel2, so Image2's area does not cover it.
    Memo2->raise();

    // Sentences, wrapped inside the window.
    Label6 = MakeReportLabel(this, QString(), 8, 320);
    Label6->resize(448, 116);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label6->setWordWrap(true);
    Label6->hide();
    Button2 = new QPushButton(QStringLiteral("&Peta Galat"), this);
    Button2->setFont(Button1->font());
    // Button2 is placed directly on the lowered row it only ever appears on.
    Button2->setGeometry(kSecondButtonLeft, kButtonTop + kAlignmentRoom, Button1->width(), Button1->height());
    Button2->hide();
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Button3 = new QPushButton(QStringLiteral("&Rincian"), this);
    Button3->setFont(Button1->font());
    Button3->setGeometry(kThirdButtonLeft, kButtonTop + kAlignmentRoom, Button1->width(), Button1->height());
    Button3->setToolTip(QStringLiteral("Angka teknis penyejajaran"));
    Button3->hide();
    // Only Button3's handler runs through RunGuarded.
    connect(Button3, &QPushButton::clicked, this, [this] { platform::RunGuarded([this] { Button3Click(); }); });
}

// The map and the technical lines are kept for Button2 and Button3. The plain lines are shown, and
// the technical lines also appear as a tooltip.
void TFLapDekode::ShowAlignment(const QStringList& plain, const QStringList& technical, const QImage& errorMap) {
    errorMap_ = errorMap;
    technical_ = technical;
    Label6->setText(plain.join(QLatin1Char('\n')));
    Label6->setToolTip(technical.join(QLatin1Char('\n')));
    Label6->show();
    Button2->show();
    Button3->show();
    arrange();
}

void TFLapDekode::ClearAlignment() {
    errorMap_ = QImage();
    technical_.clear();
    Label6->clear();
    Label6->setToolTip(QString());
    Label6->hide();
    Button2->hide();
    Button3->hide();
    arrange();
}

void TFLapDekode::ShowVerdict(const QString& verdict) {
    Label7->setText(verdict);
    // The label's width stays fixed and its height follows the wrapped text. arrange reads that
    // height.
    Label7->resize(Label7->width(), Label7->heightForWidth(Label7->width()));
    Label7->show();
    arrange();
}

void TFLapDekode::ClearVerdict() {
    Label7->clear();
    Label7->hide();
    arrange();
}

void TFLapDekode::arrange() {
    // With a verdict 32 high, the shift is 36. With alignment shown, Button1 goes to (56,
    // 336+36+120 = 492) and the window is 523+36 = 559 high.
    const int shift = Label7->isHidden() ? 0 : Label7->height() + 4;
    const bool aligned = !Label6->isHidden();
    Label5->move(8, kVerdictTop + shift);
    Label6->move(8, 320 + shift);
    // With alignment shown, Button1 moves left from 168 to 56 so the three buttons fit in one row.
    Button1->move(aligned ? kFirstButtonLeft : 168, kButtonTop + shift + (aligned ? kAlignmentRoom : 0));
    Button2->move(kSecondButtonLeft, kButtonTop + kAlignmentRoom + shift);
    Button3->move(kThirdButtonLeft, kButtonTop + kAlignmentRoom + shift);
    platform::SetOuterSize(this, 464, (aligned ? kAlignedHeight : kHeight) + shift);
}

void TFLapDekode::Button2Click() {
    // The map is null when no alignment was shown, so the click does nothing.
    if (!errorMap_.isNull()) ShowErrorMapWindow(this, errorMap_);
}

void TFLapDekode::Button3Click() {
    if (!technical_.isEmpty()) platform::ShowInformation(technical_.join(QLatin1Char('\n')));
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
    // Both Clear calls run arrange, so the window is back to 403 high before it is next shown.
    ClearVerdict();
    ClearAlignment();
    navigation::Show(navigation::Screen::MainMenu);
}

}  // namespace lumora
