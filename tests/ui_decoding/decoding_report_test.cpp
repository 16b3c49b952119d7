// What a decoding puts into the report: the extracted payload beside the
// source watermark, the PSNR or "NA", the time and the bit error line; the
// typed payload; the channel; later decodings with the remembered choices; and
// the decoded file's end.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/io/bmp.h"
#include "decoding_fixture.h"
#include "fixture_files.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/LapDekode.h"
#include "ui/Utama.h"
#include "ui/method_state.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"

namespace lumora::testing {
namespace {

using platform::BoxKind;

// toLongLong returns 0 on failure, so ok must be checked as well: "12" passes, while "-1", "1,5"
// and "" fail.
bool IsWholeNumber(const QString& text) {
    bool ok = false;
    return text.toLongLong(&ok) >= 0 && ok;
}

// The default locale for the duration of a test.
class ScopedLocale {
public:
    // saved_ is built from the default locale before this body runs, so it holds the earlier
    // default that the destructor puts back.
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// temp.txt is a user's file with a name a scratch file could take; it must survive, and TMPDIR,
// which points at tempDir, must end up empty.
TEST_F(DecodingTest, TypedTextIsTheSourceWatermarkAndLeavesNoScratchFile) {
    writeHost8("host.bmp", 48, 48);
    WriteBytes(file("temp.txt"), "milik pengguna");  // a user's file named like a shared scratch file
    embed("host.bmp", "marked.bmp", "011000010110001001100011", DctSettings());  // "abc"

    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "marked.bmp");
    chooseSource(FDeDCT, "host.bmp");
    typePasswords(FDeDCT);
    FDeDCT->Memo1->setPlainText("abc");
    pressOk(FDeDCT);

    // No box at all: text typed in place of a payload file is enough for the DCT window.
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(WatermarkBits.size(), 24u);
    EXPECT_EQ(WatermarkInfo.Ext, "txt");
    EXPECT_EQ(decodedFiles(), QStringList{"wm_hasil_dekode_1.txt"});
    EXPECT_EQ(decodedBytes(), "abc");
    EXPECT_EQ(FLapDekode->Memo1->toPlainText(), "abc");
    EXPECT_EQ(FLapDekode->Memo2->toPlainText(), "abc");
    EXPECT_TRUE(FLapDekode->Memo1->isVisible());
    EXPECT_TRUE(FLapDekode->Memo2->isVisible());
    EXPECT_FALSE(FLapDekode->Image1->isVisible());
    EXPECT_FALSE(FLapDekode->Image2->isVisible());
    // A text payload has no picture to measure, so the PSNR box shows "NA".
    EXPECT_EQ(FLapDekode->Edit1->text(), "NA");
    EXPECT_TRUE(IsWholeNumber(FLapDekode->Edit2->text())) << FLapDekode->Edit2->text().toStdString();
    EXPECT_EQ(FLapDekode->Label5->text(), "Persentase galat= 0%");

    QFile userFile(file("temp.txt"));
    ASSERT_TRUE(userFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(userFile.readAll(), "milik pengguna");
    EXPECT_TRUE(QDir(tempDir).isEmpty());

    // Text typed for a later decoding is compared, not the earlier one.
    FLapDekode->Button1->click();
    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "marked.bmp");
    chooseSource(FDeDCT, "host.bmp");
    typePasswords(FDeDCT);
    FDeDCT->Memo1->setPlainText("abd");
    pressOk(FDeDCT);
    // The image still carries "abc"; only the typed text changed. 'c' is 01100011 and 'd' is
    // 01100100, which differ in their last 3 bits, so 3 of 24 bits are wrong.
    EXPECT_EQ(decodedBytes(), "abc");
    EXPECT_EQ(FLapDekode->Memo2->toPlainText(), "abd");
    EXPECT_EQ(FLapDekode->Label5->text(),
              "Persentase galat= " + platform::GeneralNumberText(12.5) + "%");  // 3 of 24 bits
    EXPECT_TRUE(QDir(tempDir).isEmpty());
}

TEST_F(DecodingTest, ABitmapPayloadDecodesPerfectlyWithBothPicturesAndAnInfinitePsnr) {
    writeHost24("host.bmp", 64, 64);
    writeLogo("logo.bmp", 8, 6);
    embed("host.bmp", "marked.bmp", payloadBits("logo.bmp"), AdaptiveSettings(8, 'b'));

    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "marked.bmp");
    choosePayload(FDeAdt, "logo.bmp");
    chooseSource(FDeAdt, "host.bmp");
    typePasswords(FDeAdt);
    pressOk(FDeAdt);

    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_EQ(visibleCaptions(), QStringList{"Laporan Dekode"});
    // Identical extracted and source pictures give an infinite PSNR, shown as the infinity sign.
    EXPECT_EQ(FLapDekode->Edit1->text(), "\u221e");
    EXPECT_EQ(FLapDekode->Label5->text(), "Persentase galat= 0%");
    EXPECT_TRUE(IsWholeNumber(FLapDekode->Edit2->text()));
    EXPECT_TRUE(FLapDekode->Image1->isVisible());
    EXPECT_TRUE(FLapDekode->Image2->isVisible());
    EXPECT_FALSE(FLapDekode->Memo2->isVisible());
    EXPECT_EQ(FLapDekode->Image1->picture().size(), QSize(8, 6));
    EXPECT_EQ(FLapDekode->Image2->picture().size(), QSize(8, 6));
    // Both pictures are converted to one format so that the pixels, not the stored format, are
    // compared.
    EXPECT_EQ(FLapDekode->Image1->picture().convertToFormat(QImage::Format_RGB32),
              FLapDekode->Image2->picture().convertToFormat(QImage::Format_RGB32));

    const QString decoded = decodedFiles().value(0);
    ASSERT_EQ(decoded, "wm_hasil_dekode_1.bmp");
    EXPECT_TRUE(
        LoadBitmap(platform::LocalPath(file(decoded))).sameContent(LoadBitmap(platform::LocalPath(file("logo.bmp")))));

    FLapDekode->Button1->click();  // the report's OK deletes the decoded file
    EXPECT_TRUE(decodedFiles().isEmpty());
    // The report's OK brings back the main window.
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
}

TEST_F(DecodingTest, A24BitImageDecodedWithGreenReadsTheGreenBytes) {
    writeHost24("host.bmp", 64, 64);
    WriteBytes(file("pesan.txt"), "Hijau");
    embed("host.bmp", "marked.bmp", payloadBits("pesan.txt"), DctSettings(8, 'g'));

    const struct {
        int channelIndex;
        QByteArray decoded;
    } cases[] = {
        {1, "Hijau"},              // Green: the channel that carries the payload
        {2, QByteArray(5, '\0')},  // Blue: untouched, equal sums read 0
    };
    // The DCT window is opened once here and again at the end of each pass, because the report's
    // OK returns to the main window; each pass chooses every row again since a decoding empties
    // them.
    FUtama->MetodeDCT2->trigger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channelIndex);
        choosePayload(FDeDCT, "pesan.txt");
        chooseMarked(FDeDCT, "marked.bmp");
        chooseSource(FDeDCT, "host.bmp");
        typePasswords(FDeDCT);
        // Index 1 is green and 2 is blue in the channel box.
        FDeDCT->ComboBox2->setCurrentIndex(c.channelIndex);
        pressOk(FDeDCT);
        ASSERT_TRUE(FLapDekode->isVisible());
        EXPECT_EQ(decodedBytes(), c.decoded);
        // The source payload is the file, so the report shows "Hijau" whichever channel is read.
        EXPECT_EQ(FLapDekode->Memo2->toPlainText(), "Hijau");
        FLapDekode->Button1->click();
        FUtama->MetodeDCT2->trigger();
    }
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

TEST_F(DecodingTest, AWrongPasswordShowsTheMeasuresWithTheUsersDecimalSeparator) {
    // The Indonesian locale uses a comma as decimal separator, so 12.5 would show as "12,5"; the
    // patterns below allow a comma and no dot.
    const ScopedLocale indonesian(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    writeHost8("host.bmp", 64, 64);
    writeLogo("logo.bmp", 8, 8);
    embed("host.bmp", "marked.bmp", payloadBits("logo.bmp"), DctSettings(4));

    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "marked.bmp");
    choosePayload(FDeDCT, "logo.bmp");
    chooseSource(FDeDCT, "host.bmp");
    FDeDCT->Edit4->setText("salah");
    // Index 0 is the block size "4", matching the DctSettings(4) used for the embedding, so only
    // the password differs.
    FDeDCT->ComboBox1->setCurrentIndex(0);
    pressOk(FDeDCT);

    ASSERT_TRUE(FLapDekode->isVisible());
    const QRegularExpression number(QStringLiteral("^\\d+(,\\d+)?$"));
    EXPECT_TRUE(number.match(FLapDekode->Edit1->text()).hasMatch()) << FLapDekode->Edit1->text().toStdString();
    const QRegularExpression line(QStringLiteral("^Persentase galat= (\\d+(,\\d+)?)%$"));
    const auto match = line.match(FLapDekode->Label5->text());
    ASSERT_TRUE(match.hasMatch()) << FLapDekode->Label5->text().toStdString();
    // With the wrong password the extracted bits differ, so the error share is not 0.
    EXPECT_NE(match.captured(1), "0");
}

// After a decoding the window's rows are empty; a later decoding acts on what
// they show, never on the files the dialogs still remember.
TEST_F(DecodingTest, ALaterDecodingActsOnlyOnTheRowsChosenAgain) {
    writeHost8("host.bmp", 32, 32);
    WriteBytes(file("pesan.txt"), "Ok");
    writeLogo("logo.bmp", 4, 4);
    embed("host.bmp", "teks.bmp", payloadBits("pesan.txt"), AdaptiveSettings());
    embed("host.bmp", "logo_wtm.bmp", payloadBits("logo.bmp"), AdaptiveSettings());

    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "teks.bmp");
    choosePayload(FDeAdt, "pesan.txt");
    chooseSource(FDeAdt, "host.bmp");
    typePasswords(FDeAdt);
    pressOk(FDeAdt);
    // The report's OK deletes the decoded file and returns to the main window.
    FLapDekode->Button1->click();

    // Only a new watermarked image: the empty rows say what is missing.
    FUtama->MetodeAdaptif2->trigger();
    chooseMarked(FDeAdt, "logo_wtm.bmp");
    typePasswords(FDeAdt);
    dialogs.clearRecord();
    pressOk(FDeAdt);
    EXPECT_EQ(dialogs.boxes(),
              (QList<platform::ScriptedDialogs::Box>{
                  {BoxKind::Warning, "Anda belum mendefinisikan watermark", platform::BoxButtons::Ok},
                  {BoxKind::Warning, "Anda belum mendefinisikan citra asal", platform::BoxButtons::Ok}}));
    EXPECT_TRUE(decodedFiles().isEmpty());

    // Chosen again, the bitmap payload decodes with both pictures.
    choosePayload(FDeAdt, "logo.bmp");
    chooseSource(FDeAdt, "host.bmp");
    dialogs.clearRecord();
    pressOk(FDeAdt);
    ASSERT_TRUE(FLapDekode->isVisible());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    EXPECT_TRUE(FLapDekode->Image2->isVisible());
    FLapDekode->Button1->click();
    EXPECT_TRUE(decodedFiles().isEmpty());
    // The scripted dialogs recorded no errors over the whole run.
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(DecodingTest, AnAudioPayloadFileLeavesTheTypedTextAsTheSourceWatermark) {
    writeHost8("host.bmp", 32, 32);
    // A 12-byte file starting with "RIFF" and "WAVE" gives no payload bits.
    WriteBytes(file("lagu.wav"), QByteArray("RIFF....WAVE", 12));
    // These 16 bits are "Hi": 'H' is 01001000 and 'i' is 01101001.
    embed("host.bmp", "marked.bmp", "0100100001101001", DctSettings());

    FUtama->MetodeDCT2->trigger();
    chooseMarked(FDeDCT, "marked.bmp");
    choosePayload(FDeDCT, "lagu.wav");  // no bits
    // The memo still takes typing after an audio file was chosen, and the typed text becomes the
    // source watermark.
    FDeDCT->Memo1->setPlainText("Hi");
    chooseSource(FDeDCT, "host.bmp");
    typePasswords(FDeDCT);
    pressOk(FDeDCT);
    ASSERT_TRUE(FLapDekode->isVisible());
    EXPECT_EQ(decodedBytes(), "Hi");
    EXPECT_EQ(FLapDekode->Memo2->toPlainText(), "Hi");
}

}  // namespace
}  // namespace lumora::testing
