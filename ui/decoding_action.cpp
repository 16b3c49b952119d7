#include "ui/decoding_action.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bmp.h"
#include "core/errors.h"
#include "core/password_bytes.h"
#include "metrics/clock.h"
#include "payload/payload_reader.h"
#include "pipeline/decode.h"
#include "ui/LapDekode.h"
#include "ui/Template.h"
#include "ui/method_state.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/text_files.h"
#include "ui/platform/window_layout.h"

namespace lumora {
namespace {

using platform::FromLocalPath;
using platform::LocalPath;

// A file name the action must open; an empty one gets a message that says
// what was not chosen rather than one about a file without a name.
const QString& RequireFileName(const QString& name, const char* missing) {
    if (name.isEmpty()) throw LoadError(missing);
    return name;
}

std::int32_t SelectedBlockSize(const QComboBox& box) {
    bool ok = false;
    const int value = box.currentText().toInt(&ok);
    if (!ok) throw ConversionError("'" + box.currentText().toStdString() + "' bukan bilangan bulat yang sah");
    return value;
}

// Refusals about sizes are information, the others errors, as in the windows'
// own checks.
void ShowRefusal(const Refusal& refusal) {
    const QString text = QString::fromStdString(refusal.what());
    if (refusal.kind == RefusalKind::SizeMismatch) {
        platform::ShowInformation(text);
    } else {
        platform::ShowError(text);
    }
}

// The count of bits to read; a bit string too long for the routines' count
// is certainly longer than any image's capacity, so the size check refuses it.
std::int32_t BitCount(const std::string& bits) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(bits.size(), std::numeric_limits<std::int32_t>::max()));
}

// Without a payload file the memo is the source watermark, whatever an
// earlier action left in WatermarkBits; with one, the memo stands in only for
// a file that gave no bits (an audio file).
bool PayloadIsTyped(const TFTemplate& window) { return !window.OpenDialog1.hasFileName() || WatermarkBits.empty(); }

// The typed text becomes WatermarkBits and WatermarkInfo; the report shows it
// as the source watermark.
void ReadTypedPayload(const TFTemplate& window, TFLapDekode& report) {
    const QByteArray typed = platform::TextWithCrLf(window.Memo1);
    TypedTextToPayload(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())), WatermarkBits,
                       WatermarkInfo);
    platform::SetLines(report.Memo2, typed);
}

void ShowPayloadViews(TFLapDekode& report, bool pictures) {
    report.Image1->setVisible(pictures);
    report.Image2->setVisible(pictures);
    report.Memo1->setVisible(!pictures);
    report.Memo2->setVisible(!pictures);
}

// After a completed decoding the watermarked image must be chosen again; the
// payload and source-image choices stay.
void ResetTemplateAfterDecoding(TFTemplate& window) {
    ReleaseHostBitmap();
    window.OpenPictureDialog1.clearFileName();
    window.Edit1->clear();
    window.Edit2->clear();
    window.Memo1->clear();
    window.Image1->hide();
    window.ComboBox2->setEnabled(false);
}

}  // namespace

bool CheckHostAndWatermark(const TFTemplate& window) {
    bool passed = true;
    if (!window.OpenPictureDialog1.hasFileName() || !HostBitmapLoaded()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan citra penampung"));
        passed = false;
    }
    if (!window.OpenDialog1.hasFileName() && platform::FirstLine(window.Memo1).isEmpty()) {
        platform::ShowWarning(QStringLiteral("Anda belum mendefinisikan watermark"));
        passed = false;
    }
    return passed;
}

bool RunDecoding(TFTemplate& window, const QString& sourceImagePath, const QComboBox& blockBox,
                 MethodSettings settings) {
    TFLapDekode& report = *FLapDekode;
    if (!HostBitmapLoaded()) throw LoadError("Citra ber-watermark belum dimuat");
    const Raster& marked = *HostBitmap;

    // The processing time runs from here to the written payload file.
    const double start = ClockNow();
    const Raster source = LoadBitmap(LocalPath(RequireFileName(sourceImagePath, "Citra asal belum dipilih")));
    const bool typed = PayloadIsTyped(window);
    if (typed) ReadTypedPayload(window, report);
    const InfoWM info = WatermarkInfo;

    settings.block = SelectedBlockSize(blockBox);
    settings.channel = window.ChannelLetter();
    std::string extracted;
    try {
        extracted = ExtractWatermark(marked, source, BitCount(WatermarkBits), settings);
    } catch (const Refusal& refusal) {
        ShowRefusal(refusal);
        return false;
    }

    const bool picture = info.Ext == "bmp";
    const bool text = info.Ext == "txt";
    const QString sourceWatermark = window.Edit2->text();
    if (picture) {
        report.Image2->loadFromFile(RequireFileName(sourceWatermark, "Berkas watermark asal belum dipilih"));
    }
    std::string written;
    if (picture || text) {
        written = WriteDecodedPayload(extracted, info, "");
        NoteDecodedFile(written);
        report.Edit2->setText(QString::number(ElapsedMilliseconds(start, ClockNow())));
    }

    const DecodeMeasures measures =
        MeasureDecoded(WatermarkBits, extracted, info, written, LocalPath(sourceWatermark));
    if (picture) {
        report.Edit1->setText(ReportNumber(measures.psnr.value_or(0)));
        report.Image1->loadFromFile(FromLocalPath(written));
        ShowPayloadViews(report, true);
    } else if (text) {
        report.Edit1->setText(QStringLiteral("NA"));
        platform::LoadLines(report.Memo1, FromLocalPath(written));
        if (!typed) platform::LoadLines(report.Memo2, window.OpenDialog1.fileName());
        ShowPayloadViews(report, false);
    }
    report.Label5->setText(QStringLiteral("Persentase galat= %1%").arg(ReportNumber(measures.bitErrorPercent)));

    window.hide();
    platform::ShowWindow(&report);
    ResetTemplateAfterDecoding(window);
    return true;
}

std::string PasswordOf(const QLineEdit& box) { return PasswordToBytes(box.text().toStdString()); }

QLabel* MakeCaption(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    platform::PlaceLabel(label, x, y);
    return label;
}

QLineEdit* MakePasswordEdit(QWidget* parent, int x, int y, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 21);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    return edit;
}

QComboBox* MakeBlockSizeBox(QWidget* parent, int x, int y) {
    auto* box = new QComboBox(parent);  // select-only: an item is always selected
    box->setGeometry(x, y, 57, 21);
    box->addItems({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    box->setCurrentIndex(1);
    return box;
}

void PlaceChannelBox(QComboBox* box, int x, int y, int width) {
    box->setGeometry(x, y, std::max(width, box->sizeHint().width()), 21);
}

QString ReportNumber(double value) {
    if (std::isinf(value)) return value > 0 ? QStringLiteral("\u221e") : QStringLiteral("-\u221e");
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

}  // namespace lumora
