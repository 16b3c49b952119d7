#include "ui/encoding_window.h"
#include "ui/platform/bevel_panel.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "metrics/clock.h"
#include "metrics/metrics.h"
#include "payload/file_naming.h"
#include "payload/payload_kind.h"
#include "payload/payload_reader.h"
#include "pipeline/encode.h"
#include "ui/Display.h"
#include "ui/LapEnkode.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/navigation.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"
#include "ui/platform/store_setting.h"
#include "ui/platform/text_files.h"

namespace lumora {
namespace {

using platform::LocalPath;

// Whole milliseconds since the clock reading `start`, as a 32-bit number.
std::int32_t ElapsedMsSince(double start) {
    const std::int64_t elapsed = ElapsedMilliseconds(start, ClockNow());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(elapsed));
}

// The output keeps the host's format (a JPEG host proposes PNG); a host file
// that can no longer be read proposes by its name.
std::string OutputExtensionFor(const std::string& hostPath) {
    try {
        return ImageExtensionFor(ImageFileFormat(hostPath));
    } catch (const LoadError&) {
        return ImageExtensionFor(ImageFormatForName(hostPath).value_or(ImageFormat::Png));
    }
}

constexpr const char16_t* kPngOnlyText =
    u"Berkas %1 tidak dapat disimpan: citra ini memiliki kanal alfa (transparansi), yang hanya dapat "
    u"disimpan sebagai PNG. Pilih nama berakhiran .png.";

}  // namespace

EncodingWindow::EncodingWindow(QWidget* parent) : TFTemplate(parent), SaveDialog1(SavePictureFilters()) {
    // Beside the buttons, under every box of both method windows. Outside the
    // windows' tab order (the boxes and then the channel, as they have always
    // been); Alt+N toggles it from the keyboard.
    CheckBoxUlangi = new QCheckBox(QStringLiteral("Ulangi watermark hingga kapasitas pe&nuh"), Panel1);
    CheckBoxUlangi->setGeometry(24, 442, 300, 20);
    CheckBoxUlangi->setFocusPolicy(Qt::ClickFocus);
}

void EncodingWindow::SpeedButton4Click() {
    // Every check runs and shows its own warning.
    bool complete = checkImageAndWatermarkChosen();
    complete = checkMethodInput() && complete;
    if (!complete) return;
    useShownImage();
    useShownPayload();

    const double start = ClockNow();
    readTypedPayload();
    std::optional<Raster> marked = embed();
    if (!marked) return;
    WatermarkedBitmap = std::move(*marked);
    ElapsedMs = ElapsedMsSince(start);

    OutputBaseName = platform::FromLocalPath(WatermarkedBaseName(LocalPath(Edit1->text())));
    OutputExtension = WatermarkedBitmap.alpha().empty()
                          ? QString::fromStdString(OutputExtensionFor(LocalPath(Edit1->text())))
                          : QStringLiteral(".png");
    if (!save()) return;
    EncodePsnr = psnr(*HostBitmap, WatermarkedBitmap);

    showSavedImage();
    resetAfterEncoding();
    fillReport();
}

void EncodingWindow::readTypedPayload() const {
    if (!payloadIsTyped()) return;
    const QByteArray text = platform::TextWithCrLf(Memo1);
    TypedTextToPayload(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), WatermarkBits,
                       WatermarkInfo);
    WatermarkBitsFile.clear();
}

std::optional<Raster> EncodingWindow::embed() {
    try {
        MethodSettings settings = Settings();
        settings.store = platform::ConfiguredStoreMode();
        settings.repeat.repeated = CheckBoxUlangi->isChecked();
        // The payload's own refusals come before the strength is read.
        RefuseUnfitPayload(*HostBitmap, WatermarkBits, settings);
        readStrength(settings);
        return EncodeWatermark(*HostBitmap, WatermarkBits, settings);
    } catch (const Refusal& refusal) {
        const QString text = QString::fromUtf8(refusal.what());
        switch (refusal.kind) {
            case RefusalKind::EmptyPayload:
            case RefusalKind::UnsupportedFormat: platform::ShowError(text); break;
            case RefusalKind::PayloadTooLarge:
                platform::ShowWarning(text);
                forgetOversizedPayload();
                break;
            case RefusalKind::NotPlaceable: platform::ShowWarning(text); break;
            case RefusalKind::SizeMismatch: throw;  // a decoding refusal; the guard shows it
        }
        return std::nullopt;
    }
}

void EncodingWindow::forgetOversizedPayload() {
    // The payload is forgotten; the image, the other boxes and typed text stay.
    if (IsTeks(LocalPath(Edit2->text()))) {
        forgetPayloadRow();
    } else {
        Image1->hide();
        Edit2->clear();
    }
    OpenDialog1.clearFileName();
}

bool EncodingWindow::save() {
    // An alpha plane fits only in a PNG: the dialog offers nothing else and
    // takes no other name, rather than failing once the user has confirmed.
    if (WatermarkedBitmap.alpha().empty()) {
        SaveDialog1.setFilters(SavePictureFilters());
        SaveDialog1.requireExt({}, {});
    } else {
        SaveDialog1.setFilters(SavePngFilters());
        SaveDialog1.requireExt(QStringLiteral("png"), QString::fromUtf16(kPngOnlyText));
    }
    SaveDialog1.setFileName(proposedFileName());
    SaveDialog1.setDefaultExt(OutputExtension.mid(1));
    if (!SaveDialog1.execute()) return false;
    SaveImage(WatermarkedBitmap, LocalPath(SaveDialog1.fileName()));
    SaveDialog1.noteSaved();
    return true;
}

void EncodingWindow::showSavedImage() {
    navigation::MoveTo(this, navigation::Screen::MainMenu);
    FDisplay->ShowSavedImage(SaveDialog1.fileName(), QSize(HostBitmap->width(), HostBitmap->height()));
    platform::ShowInformation(QStringLiteral("Citra berwatermark telah disimpan dengan nama : ") +
                              SaveDialog1.fileName());
}

void EncodingWindow::resetAfterEncoding() {
    Edit1->clear();
    forgetPayloadRow();
    clearOwnBoxes();
    Image1->hide();
    updateChannelBox();
}

void EncodingWindow::fillReport() const {
    FLapEnkode->Edit1->setText(platform::GeneralNumberText(EncodePsnr));
    FLapEnkode->Edit2->setText(QString::number(ElapsedMs));
}

}  // namespace lumora
