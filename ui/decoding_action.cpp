#include "ui/decoding_action.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <limits>

#include "core/bmp.h"
#include "core/errors.h"
#include "metrics/clock.h"
#include "payload/payload_reader.h"
#include "pipeline/decode.h"
#include "ui/LapDekode.h"
#include "ui/Template.h"
#include "ui/encoding_action.h"
#include "ui/method_state.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"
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
void ReadTypedSourceWatermark(const TFTemplate& window, TFLapDekode& report) {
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

bool RunDecoding(TFTemplate& window, const QString& sourceImagePath, const QComboBox* blockBox,
                 MethodSettings settings) {
    TFLapDekode& report = *FLapDekode;
    if (!HostBitmapLoaded()) throw LoadError("Citra ber-watermark belum dimuat");
    const Raster& marked = *HostBitmap;

    // The processing time runs from here to the written payload file.
    const double start = ClockNow();
    const Raster source = LoadBitmap(LocalPath(RequireFileName(sourceImagePath, "Citra asal belum dipilih")));
    const bool typed = PayloadIsTyped(window);
    if (typed) ReadTypedSourceWatermark(window, report);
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
        report.Edit1->setText(platform::GeneralNumberText(measures.psnr.value_or(0)));
        report.Image1->loadFromFile(FromLocalPath(written));
        ShowPayloadViews(report, true);
    } else if (text) {
        report.Edit1->setText(QStringLiteral("NA"));
        platform::LoadLines(report.Memo1, FromLocalPath(written));
        if (!typed) platform::LoadLines(report.Memo2, window.OpenDialog1.fileName());
        ShowPayloadViews(report, false);
    }
    report.Label5->setText(
        QStringLiteral("Persentase galat= %1%").arg(platform::GeneralNumberText(measures.bitErrorPercent)));

    window.hide();
    platform::ShowWindow(&report);
    ResetTemplateAfterDecoding(window);
    return true;
}

}  // namespace lumora
