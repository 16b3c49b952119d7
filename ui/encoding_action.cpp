/*
 * Holds the shared steps of the encoding windows and the box builders the method windows use.
 * EmbedWatermark reads the global HostBitmap and WatermarkBits, so when the memo is the payload,
 * ReadTypedPayload has to fill WatermarkBits and WatermarkInfo first. ShowWatermarkedImage sizes
 * the FDisplay window from HostBitmap, so that image must still be loaded when it runs. The
 * results go to the FUtama, FDisplay and FLapEnkode windows.
 */
#include "ui/encoding_action.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/bmp.h"
#include "metrics/clock.h"
#include "payload/file_naming.h"
#include "payload/payload_reader.h"
#include "pipeline/encode.h"
#include "ui/Display.h"
#include "ui/LapEnkode.h"
#include "ui/Template.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"
#include "ui/platform/store_setting.h"
#include "ui/platform/text_files.h"
#include "ui/platform/window_layout.h"

namespace lumora {
namespace {

using platform::LocalPath;

// The display window shows the image unscaled up to this size; a larger one
// is stretched into a fixed view.
constexpr int kUnscaledWidthLimit = 1000;
constexpr int kUnscaledHeightLimit = 600;
constexpr QSize kLargeDisplayOuter(760, 570);
constexpr QSize kLargeDisplayView(750, 500);

// The payload row after a payload too large for the host: the payload is
// forgotten, the image and the other boxes stay.
void ForgetOversizedPayload(TFTemplate& window) {
    // The payload's kind decides which view held it: a text file was shown in the memo, and any
    // other file in Image1.
    if (FUtama->IsTeks(LocalPath(window.Edit2->text()))) {
        window.Memo1->clear();
    } else {
        window.Image1->hide();
    }
    window.Edit2->clear();
    // Once the file name is gone, the next check finds no payload unless the memo holds text.
    window.OpenDialog1.clearFileName();
}

// A button's place in the display window, from the window's outer size.
int BottomButtonTop(QSize outer, const QToolButton* button) { return outer.height() - button->height() - 40; }

}  // namespace

QLabel* AddLabel(QWidget* panel, const QString& text, int x, int y) {
    auto* label = new QLabel(panel);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    platform::PlaceLabel(label, x, y);
    return label;
}

QLineEdit* AddEdit(QWidget* panel, int x, int y, int width, bool masked) {
    auto* edit = new QLineEdit(panel);
    edit->setGeometry(x, y, width, 21);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    return edit;
}

QComboBox* AddBlockSizeBox(QWidget* panel, int x, int y, int width) {
    auto* box = new QComboBox(panel);  // select-only: a block size is always selected
    box->addItems({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    platform::PlaceDropDown(box, x, y, width);
    // Index 1 is the "8" item, the starting block size.
    box->setCurrentIndex(1);
    return box;
}

std::int32_t SelectedBlockSize(const QComboBox* box) { return platform::WholeNumber(box->currentText()); }

bool CheckImageAndWatermarkChosen(const TFTemplate& window) {
    // Both tests run even after the first one fails, so the user sees every missing choice at
    // once.
    bool complete = true;
    // An image another window has released counts as not chosen.
    if (!window.OpenPictureDialog1.hasFileName() || !HostBitmapLoaded()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra penampung"));
        complete = false;
    }
    // The memo counts as a payload only when its first line is not empty.
    if (!window.OpenDialog1.hasFileName() && platform::FirstLine(window.Memo1).isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan watermark"));
        complete = false;
    }
    return complete;
}

void ReadTypedPayload(const TFTemplate& window) {
    // Without a payload file the memo is the payload, whatever an earlier
    // action left in WatermarkBits; with one, the memo stands in only for a
    // file that gave no bits (an audio file).
    if (window.OpenDialog1.hasFileName() && !WatermarkBits.empty()) return;
    const QByteArray text = platform::TextWithCrLf(window.Memo1);
    TypedTextToPayload(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), WatermarkBits,
                       WatermarkInfo);
}

std::optional<Raster> EmbedWatermark(TFTemplate& window, const MethodSettings& settings) {
    MethodSettings stored = settings;
    // The store mode always comes from the configuration, whatever the caller's settings held.
    stored.store = platform::ConfiguredStoreMode();
    try {
        return EncodeWatermark(*HostBitmap, WatermarkBits, stored);
    } catch (const Refusal& refusal) {
        const QString text = QString::fromUtf8(refusal.what());
        // Each refusal gets its own kind of box. Only a payload that is too large is also
        // forgotten; the host image stays, so a smaller payload can be tried.
        switch (refusal.kind) {
            case RefusalKind::EmptyPayload:
            case RefusalKind::UnsupportedFormat:
                platform::ShowError(text);
                break;
            case RefusalKind::PayloadTooLarge:
                platform::ShowWarning(text);
                ForgetOversizedPayload(window);
                break;
            case RefusalKind::NotPlaceable:
                platform::ShowWarning(text);
                break;
            case RefusalKind::SizeMismatch:
                throw;  // a decoding refusal; the guard shows it
        }
        // Every handled refusal ends here, so an empty result means nothing was embedded and the
        // message has already been shown.
        return std::nullopt;
    }
}

std::int32_t ElapsedMsSince(double start) {
    const std::int64_t elapsed = ElapsedMilliseconds(start, ClockNow());
    // Passing through uint32 keeps the low 32 bits of the span and reads them as a signed count.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(elapsed));
}

QString OutputBaseNameFor(const TFTemplate& window) {
    return platform::FromLocalPath(WatermarkedBaseName(LocalPath(window.OpenPictureDialog1.fileName())));
}

bool SaveWatermarkedBitmap(platform::SaveDialog& dialog, const QString& proposal, const Raster& marked) {
    dialog.setFileName(proposal);
    dialog.setDefaultExt(QStringLiteral("bmp"));
    // A cancelled dialog writes nothing and returns false.
    if (!dialog.execute()) return false;
    SaveBitmap(marked, LocalPath(dialog.fileName()));
    return true;
}

void ShowWatermarkedImage(TFTemplate& window, const QString& savedFile) {
    // The method window hides, and the main window comes back beneath the display window.
    window.hide();
    platform::ShowWindow(FUtama);

    const int width = HostBitmap->width();
    const int height = HostBitmap->height();
    // The limits are strict. A 640 by 480 image gets a 650 by 550 window and is shown unscaled; a
    // 1000 by 480 or a 1024 by 768 image gets the fixed 760 by 570 window, stretched into a 750 by
    // 500 view.
    if (width < kUnscaledWidthLimit && height < kUnscaledHeightLimit) {
        platform::SetOuterSize(FDisplay, width + 10, height + 70);
        FDisplay->Image1->resize(width, height);
    } else {
        platform::SetOuterSize(FDisplay, kLargeDisplayOuter.width(), kLargeDisplayOuter.height());
        FDisplay->Image1->resize(kLargeDisplayView);
        FDisplay->Image1->setStretch(true);
    }
    FDisplay->Image1->loadFromFile(savedFile);

    const QSize outer = platform::OuterSize(FDisplay);
    QToolButton* back = FDisplay->SpeedButton1;
    QToolButton* report = FDisplay->SpeedButton2;
    // Both buttons are placed at the same height, measured from the new outer size; the back
    // button goes to the right edge and the report button to the left.
    back->move(outer.width() - back->width() - 15, BottomButtonTop(outer, back));
    report->move(10, BottomButtonTop(outer, report));
    platform::ShowWindow(FDisplay);

    // The message is raised only after the display window has been shown.
    platform::ShowInformation(QStringLiteral("Citra berwatermark telah disimpan dengan nama : ") + savedFile);
}

// Clears the template's two edits, then the window's own boxes, then the memo; HostBitmap is not
// released here.
void ResetAfterEncoding(TFTemplate& window, std::initializer_list<QLineEdit*> ownBoxes) {
    window.Edit1->clear();
    window.Edit2->clear();
    for (QLineEdit* box : ownBoxes) box->clear();
    window.Memo1->clear();
    window.Image1->hide();
    window.ComboBox2->setEnabled(false);
}

// The PSNR goes through GeneralNumberText, and the time is shown as a plain integer number of
// milliseconds.
void FillEncodingReport(double psnrDb, std::int32_t elapsedMs) {
    FLapEnkode->Edit1->setText(platform::GeneralNumberText(psnrDb));
    FLapEnkode->Edit2->setText(QString::number(elapsedMs));
}

}  // namespace lumora
