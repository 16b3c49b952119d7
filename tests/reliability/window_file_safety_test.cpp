// File safety at the window level: the decoded payload file is deleted by its
// exact path when the decoding report is closed and at the end of the run,
// and typed text never touches a temp.txt of the user's.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <stdlib.h>
#include <sys/stat.h>

#include <optional>

#include "core/io/bmp.h"
#include "fixture_files.h"
#include "payload/payload_reader.h"
#include "pipeline/encode.h"
#include "program_fixture.h"
#include "ui/DeDCT.h"
#include "ui/EnDCT.h"
#include "ui/LapDekode.h"
#include "ui/method_state.h"
#include "ui/startup.h"

namespace lumora::testing {
namespace {

// A 128 x 128 8-bit host of mid-range, busy pixels: the DCT method moves
// every block without wrapping past 0 or 255.
void WriteHost(const QString& path) {
    Raster image(128, 128, PixelFormat::Bit8);
    image.palette() = GreyPalette();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) image.row(y)[x] = static_cast<std::uint8_t>(60 + (x * 7 + y * 13) % 136);
    SaveBitmap(image, path.toStdString());
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowFileSafety : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The system's temporary directory, watched for leftovers.
        ASSERT_TRUE(tmp_.isValid());
        if (const char* old = std::getenv("TMPDIR")) previousTmp_ = old;
        ::setenv("TMPDIR", tmp_.path().toLocal8Bit().constData(), 1);
        ASSERT_TRUE(QDir(scratch.path()).mkpath("a"));
        ASSERT_TRUE(QDir(scratch.path()).mkpath("b"));
    }
    void TearDown() override {
        if (previousTmp_) {
            ::setenv("TMPDIR", previousTmp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        ProgramTest::TearDown();
    }

    QString file(const QString& name) const { return scratch.filePath(name); }
    bool temporaryFolderEmpty() const { return QDir(tmp_.path()).isEmpty(); }

    // host.bmp and, with the DCT method and password "kunci", marked.bmp
    // holding `bits`, in folder a.
    void makeImages(const std::string& bits) {
        WriteHost(file("a/host.bmp"));
        MethodSettings settings;
        settings.dct.strength = 12;
        settings.dct.password = "kunci";
        const Raster marked = EncodeWatermark(LoadBitmap(file("a/host.bmp").toStdString()), bits, settings);
        SaveBitmap(marked, file("a/marked.bmp").toStdString());
    }

    // A DCT decoding through the window; the payload is the file `payload`,
    // or else the memo's text. Leaves the decoding report shown.
    void decode(const QString& payload, const QString& typed = QString()) {
        FDeDCT->show();
        dialogs.choose(file("a/marked.bmp"));
        FDeDCT->SpeedButton1->click();
        if (!payload.isEmpty()) {
            dialogs.choose(payload);
            FDeDCT->SpeedButton2->click();
        } else {
            FDeDCT->Memo1->setPlainText(typed);
        }
        dialogs.choose(file("a/host.bmp"));
        FDeDCT->Button1->click();
        FDeDCT->Edit4->setText("kunci");
        FDeDCT->SpeedButton4->click();
        ASSERT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("; ").toStdString();
        ASSERT_TRUE(FLapDekode->isVisible()) << dialogs.log().join("; ").toStdString();
    }

    QTemporaryDir tmp_;
    std::optional<std::string> previousTmp_;
};

// A logo whose decoded copy lands in folder a.
void WriteLogo(const QString& path) { WriteBitmap8(path, 6, 5); }

TEST_F(WindowFileSafety, ReportOkDeletesExactlyTheDecodedFile) {
    WriteLogo(file("a/logo.bmp"));
    makeImages(BitmapPayloadBits(LoadBitmap(file("a/logo.bmp").toStdString())));
    WriteBytes(file("a/wm_hasil_dekode_1.bmp"), "milik pengguna");
    decode(file("a/logo.bmp"));
    const QString decoded = file("a/wm_hasil_dekode_2.bmp");
    ASSERT_EQ(QString::fromStdString(DecodedFileName), QDir::cleanPath(decoded));
    ASSERT_TRUE(QFile::exists(decoded));

    // Another folder becomes current (as after any confirmed dialog) and
    // holds a file of the same name: only the decoded file itself goes.
    WriteBytes(file("b/wm_hasil_dekode_2.bmp"), "juga milik pengguna");
    QDir::setCurrent(file("b"));
    FLapDekode->Button1->click();  // "OK"
    EXPECT_FALSE(QFile::exists(decoded));
    EXPECT_EQ(ReadBytes(file("b/wm_hasil_dekode_2.bmp")), "juga milik pengguna");
    EXPECT_EQ(ReadBytes(file("a/wm_hasil_dekode_1.bmp")), "milik pengguna");
    EXPECT_TRUE(DecodedFileName.empty());

    // The close box acts as "OK".
    decode(file("a/logo.bmp"));
    ASSERT_TRUE(QFile::exists(decoded));
    FLapDekode->close();
    EXPECT_FALSE(QFile::exists(decoded));
    EXPECT_EQ(ReadBytes(file("b/wm_hasil_dekode_2.bmp")), "juga milik pengguna");
}

TEST_F(WindowFileSafety, EndOfTheRunDeletesDecodedFilesStillPresent) {
    makeImages(TextPayloadBits("pesan"));
    WriteBytes(file("a/temp.txt"), "catatan pengguna");
    decode(QString(), "pesan");
    const QString decoded = file("a/wm_hasil_dekode_1.txt");
    ASSERT_EQ(ReadBytes(decoded), "pesan");
    EXPECT_EQ(ReadBytes(file("a/temp.txt")), "catatan pengguna");
    EXPECT_TRUE(temporaryFolderEmpty());

    // The report is never closed; the program ends.
    ShutDown();
    EXPECT_FALSE(QFile::exists(decoded));
    EXPECT_EQ(ReadBytes(file("a/temp.txt")), "catatan pengguna");
    EXPECT_TRUE(QFile::exists(file("a/marked.bmp")));
    StartUp();  // for the fixture's own end of the run
}

TEST_F(WindowFileSafety, TypedTextEncodingLeavesTempTxtAndTheTemporaryFolderAlone) {
    WriteHost(file("a/host.bmp"));
    WriteBytes(file("a/temp.txt"), "catatan pengguna");
    FEnDCT->show();
    dialogs.choose(file("a/host.bmp"));
    FEnDCT->SpeedButton1->click();
    FEnDCT->Memo1->setPlainText("pesan rahasia");
    FEnDCT->Edit3->setText("10");
    dialogs.choose(file("a/host_wtm.bmp"));  // the save dialog
    FEnDCT->SpeedButton4->click();
    ASSERT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("; ").toStdString();
    ASSERT_TRUE(QFile::exists(file("a/host_wtm.bmp"))) << dialogs.log().join("; ").toStdString();

    EXPECT_EQ(ReadBytes(file("a/temp.txt")), "catatan pengguna");
    EXPECT_EQ(QDir(file("a")).entryList(QDir::Files, QDir::Name),
              (QStringList{"host.bmp", "host_wtm.bmp", "temp.txt"}));
    EXPECT_TRUE(temporaryFolderEmpty());
}

// The decoded file is deleted only while it is the file the decoding wrote:
// a file the user saved under the same name meanwhile stays.
TEST_F(WindowFileSafety, ReportOkKeepsAFileTheUserPutUnderTheDecodedName) {
    WriteLogo(file("a/logo.bmp"));
    makeImages(BitmapPayloadBits(LoadBitmap(file("a/logo.bmp").toStdString())));
    decode(file("a/logo.bmp"));
    const QString decoded = file("a/wm_hasil_dekode_1.bmp");
    ASSERT_TRUE(QFile::remove(decoded));
    WriteBytes(decoded, "disimpan pengguna di nama yang sama");
    FLapDekode->Button1->click();  // "OK"
    EXPECT_EQ(ReadBytes(decoded), "disimpan pengguna di nama yang sama");

    // The same at the end of the run.
    decode(file("a/logo.bmp"));
    const QString second = file("a/wm_hasil_dekode_2.bmp");
    ASSERT_TRUE(QFile::remove(second));
    WriteBytes(second, "juga milik pengguna");
    ShutDown();
    EXPECT_EQ(ReadBytes(second), "juga milik pengguna");
    StartUp();  // for the fixture's own end of the run
}

// A text payload that is a FIFO is refused at once instead of waiting for a
// writer that never comes; its text preview shows the error box.
TEST_F(WindowFileSafety, FifoChosenAsTextPayloadIsRefusedWithoutWaiting) {
    const QString fifo = file("a/pipa.txt");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    FEnDCT->show();
    dialogs.choose(fifo);
    FEnDCT->SpeedButton2->click();
    ASSERT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("; ").toStdString();
    ASSERT_FALSE(dialogs.log().isEmpty());
    EXPECT_TRUE(dialogs.log().last().contains("pipa.txt tidak dapat dibaca: bukan berkas biasa"))
        << dialogs.log().join("; ").toStdString();
    EXPECT_TRUE(FEnDCT->Memo1->toPlainText().isEmpty());
}

}  // namespace
}  // namespace lumora::testing
