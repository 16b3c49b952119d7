#include "ui/decoding_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "align/align.h"
#include "align/error_map.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "metrics/clock.h"
#include "payload/payload_reader.h"
#include "pipeline/decode.h"
#include "pipeline/verdict_text.h"
#include "ui/LapDekode.h"
#include "ui/alignment_words.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/navigation.h"
#include "ui/platform/controls.h"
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

// "Ukuran citra berwatermark (192 × 144 piksel) berbeda dengan citra asal
// (256 × 192 piksel)": the question about aligning and the refusal without it
// both say which sizes differ.
QString SizesDiffer(const Raster& marked, const Raster& source) {
    return QStringLiteral("Ukuran citra berwatermark (%1 \u00d7 %2 piksel) berbeda dengan citra asal (%3 \u00d7 %4 piksel)")
        .arg(marked.width())
        .arg(marked.height())
        .arg(source.width())
        .arg(source.height());
}


QStringList Summary(const align::AlignmentReport& report) {
    QStringList lines;
    for (const std::string& line : align::AlignmentSummary(report, platform::DecimalPoint())) {
        lines << QString::fromStdString(line);
    }
    return lines;
}

// Erased bits were never read: the bit error counts the others only, and says
// over how many bits it was taken when some were erased.
QString BitErrorLine(const Decoded& decoded) {
    const BitReadout& readout = decoded.readout;
    const std::optional<double>& error = readout.bitErrorPercent;
    if (!error) return QStringLiteral("Persentase galat= NA (semua bit terhapus)");
    const QString percent = QStringLiteral("Persentase galat= %1%").arg(platform::GeneralNumberText(*error));
    if (readout.erasedBits > 0) {
        return percent + QStringLiteral(" (dari %1 bit terbaca; %2 bit terhapus)")
                             .arg(readout.comparedBits)
                             .arg(readout.erasedBits);
    }
    return decoded.alignment ? percent + QStringLiteral(" (0 bit terhapus)") : percent;
}

void ShowPayloadViews(TFLapDekode& report, bool pictures) {
    report.Image1->setVisible(pictures);
    report.Image2->setVisible(pictures);
    report.Memo1->setVisible(!pictures);
    report.Memo2->setVisible(!pictures);
}

}  // namespace

DecodingWindow::DecodingWindow(QWidget* parent)
    : TFTemplate(parent), OpenPictureDialog2(PictureFilters(), kImageFilterIndex) {}

void DecodingWindow::chooseSourceImage() {
    if (OpenPictureDialog2.execute()) Edit3->setText(OpenPictureDialog2.fileName());
}

void DecodingWindow::SpeedButton4Click() {
    // Every check runs and shows its own warning.
    bool passed = checkImageAndWatermarkChosen();
    passed = checkMethodInput() && passed;
    if (!passed) return;
    useShownImage();
    useShownPayload();
    if (decode(Settings())) clearOwnBoxes();
}

void DecodingWindow::readTypedSourceWatermark(TFLapDekode& report) const {
    const QByteArray typed = platform::TextWithCrLf(Memo1);
    TypedTextToPayload(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())), WatermarkBits,
                       WatermarkInfo);
    WatermarkBitsFile.clear();
    platform::SetLines(report.Memo2, typed);
}

void DecodingWindow::resetAfterDecoding() {
    ReleaseHostBitmap();
    OpenPictureDialog1.clearFileName();
    Edit1->clear();
    forgetPayloadRow();
    Image1->hide();
    updateChannelBox();
}

bool DecodingWindow::decode(MethodSettings settings) {
    TFLapDekode& report = *FLapDekode;
    if (!HostBitmapLoaded()) throw LoadError("Citra ber-watermark belum dimuat");
    const Raster& marked = *HostBitmap;

    // The processing time runs from here to the written payload file, less the
    // time the alignment question waits for the user.
    double start = ClockNow();
    const Raster source = LoadImage(LocalPath(RequireFileName(Edit3->text(), "Citra asal belum dipilih")));
    const bool typed = payloadIsTyped();
    if (typed) readTypedSourceWatermark(report);
    const InfoWM info = WatermarkInfo;

    settings.block = platform::SelectedBlockSize(ComboBox1);
    settings.channel = ChannelLetter();
    // A copy of another size is aligned to the source first when the user agrees;
    // otherwise the size check refuses it as before.
    const bool otherSize = marked.width() != source.width() || marked.height() != source.height();
    bool aligning = false;
    if (otherSize) {
        const double asked = ClockNow();
        aligning = platform::AskYes(SizesDiffer(marked, source) + QStringLiteral(". Sejajarkan otomatis?"),
                                    platform::BoxButtons::YesNo);
        start += ClockNow() - asked;
    }
    static const align::RegistrationAligner aligner;
    DecodeOptions options;
    options.align = aligning ? align::AlignMode::On : align::AlignMode::Off;
    options.aligner = &aligner;
    options.completeness = Completeness::Literal;
    // An image read as it is goes through the shared block size and keyed generator, as it always has.
    options.processWide = !aligning;
    options.unit = PayloadUnitOf(info);
    Decoded decoded;
    try {
        decoded = Decode(marked, source, WatermarkBits, settings, options);
    } catch (const Refusal& refusal) {
        // Declining to align a copy of another pixel count: the sizes are the reason.
        const bool otherCount = std::int64_t{marked.width()} * marked.height() !=
                                std::int64_t{source.width()} * source.height();
        if (otherCount && refusal.kind == RefusalKind::SizeMismatch) {
            platform::ShowInformation(SizesDiffer(marked, source) +
                                      QStringLiteral(", sehingga watermark tidak dapat diekstraksi tanpa penyejajaran."));
        } else {
            ShowRefusal(refusal);
        }
        return false;
    }
    if (!decoded.extracted) {
        platform::ShowWarning(QString::fromStdString(decoded.alignment->message));
        return false;
    }
    const std::string& extracted = decoded.readout.read;

    const bool picture = IsPictureKind(info);
    const bool text = info.Ext == "txt";
    const QString sourceWatermark = Edit2->text();
    if (picture) {
        report.Image2->loadFromFile(RequireFileName(sourceWatermark, "Berkas watermark asal belum dipilih"));
    }
    std::string written;
    if (picture || text) {
        written = WriteDecodedPayload(extracted, info, "");
        NoteDecodedFile(written);
        report.Edit2->setText(QString::number(ElapsedMilliseconds(start, ClockNow())));
    }

    const std::optional<double> psnr = DecodedPsnr(info, written, LocalPath(sourceWatermark));
    if (picture) {
        report.Edit1->setText(platform::GeneralNumberText(psnr.value_or(0)));
        report.Image1->loadFromFile(FromLocalPath(written));
        ShowPayloadViews(report, true);
    } else if (text) {
        report.Edit1->setText(QStringLiteral("NA"));
        platform::LoadLines(report.Memo1, FromLocalPath(written));
        if (!typed) platform::LoadLines(report.Memo2, Edit2->text());
        ShowPayloadViews(report, false);
    }
    report.Label5->setText(BitErrorLine(decoded));
    if (decoded.detection) {
        report.ShowVerdict(QString::fromStdString(VerdictLine(*decoded.detection, platform::DecimalPoint())));
    } else {
        report.ClearVerdict();
    }
    if (decoded.alignment) {
        report.ShowAlignment(AlignmentInWords(*decoded.alignment), Summary(*decoded.alignment),
                             platform::ToQImage(align::DrawErrorMap(decoded, marked)));
    } else {
        report.ClearAlignment();
    }

    navigation::MoveTo(this, navigation::Screen::DecodingReport);
    resetAfterDecoding();
    return true;
}

}  // namespace lumora
