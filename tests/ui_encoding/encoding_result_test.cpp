// The encoding windows from the embedding on: the save dialog's proposal, the
// save, the display window, the information box, the resets and the report;
// and the saved file against what lumora-cli embed writes.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "encoding_fixture.h"
#include "fixture_files.h"
#include "metrics/metrics.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/LapEnkode.h"
#include "ui/Utama.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/numbers.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

using platform::FileDialogKind;
using platform::LocalPath;
using platform::OuterSize;

// Tests the encoding windows from the embedding on: the save dialog's proposed name and filters,
// what gets written, the display window's size and layout, the report window, the reset of the
// window after a save, and byte equality with the command-line tool. The parameterised fixture
// reads each window's results (output base name, PSNR, elapsed time and watermarked image) from
// whichever global window the parameter picks. kSavedAs is the start of the information box that
// is logged after every successful save, so tests compare the last log line against it plus the
// saved path.
const QString kSavedAs = QStringLiteral("Information: Citra berwatermark telah disimpan dengan nama : ");

// SetUp writes a 64 x 48 24-bit host and a text payload, then opens the window under test.
class EncodingResult : public EncodingTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        EncodingTest::SetUp();
        WriteBitmap24(file("host24.bmp"), 64, 48);
        WriteBytes(file("pesan.txt"), "Halo");
        window = open(GetParam());
    }
    bool dct() const { return GetParam() == Window::Dct; }
    // These results are members of the concrete windows rather than of TFTemplate, so each
    // accessor picks FEnDCT or FEnAdt by the parameter.
    const QString& outputBaseName() const { return dct() ? FEnDCT->OutputBaseName : FEnAdt->OutputBaseName; }
    double encodePsnr() const { return dct() ? FEnDCT->EncodePsnr : FEnAdt->EncodePsnr; }
    std::int32_t elapsedMs() const { return dct() ? FEnDCT->ElapsedMs : FEnAdt->ElapsedMs; }
    const Raster& watermarked() const { return dct() ? FEnDCT->WatermarkedBitmap : FEnAdt->WatermarkedBitmap; }

    TFTemplate* window = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Both, EncodingResult, ::testing::Values(Window::Dct, Window::Adaptive),
                         [](const auto& info) { return std::string(WindowName(info.param)); });

TEST_P(EncodingResult, ACompletedEncodingSavesShowsReportsAndResetsTheWindow) {
    chooseImage(window, "host24.bmp");
    // The second channel is chosen so the test can check later that the channel choice survives
    // the reset.
    window->ComboBox2->setCurrentIndex(1);
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));

    // Exactly four log entries: the two choosing dialogs, the save dialog and the information box.
    EXPECT_EQ(dialogs.log(),
              (QStringList{"Picture dialog", "Open dialog", "Save dialog", kSavedAs + file("hasil.bmp")}));
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("\n").toStdString();

    const Raster host = LoadBitmap(LocalPath(file("host24.bmp")));
    const Raster saved = LoadBitmap(LocalPath(file("hasil.bmp")));
    EXPECT_TRUE(saved.sameContent(watermarked()));
    EXPECT_FALSE(saved.sameContent(host));
    // The base name is the host's path without its extension, with "_wtm" appended.
    EXPECT_EQ(outputBaseName(), file("host24_wtm"));
    // The stored PSNR equals the PSNR measured between the host and the file on disk, so it
    // describes what was actually saved.
    EXPECT_EQ(encodePsnr(), psnr(host, saved));
    EXPECT_GE(elapsedMs(), 0);

    // The main window and the display window are shown; this window is hidden.
    EXPECT_EQ(visibleCaptions(), (QStringList{"Citra Berwatermark", "Lumora"}));
    EXPECT_EQ(FDisplay->Image1->picture().size(), QSize(64, 48));

    // The reset: boxes empty (the dialogs keep their names as where they
    // start), and the memo that showed the text payload takes typing again.
    for (QLineEdit* box : {window->Edit1, window->Edit2, edit3(window), edit4(window)})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo1->isEnabled());
    EXPECT_TRUE(window->Image1->isHidden());
    EXPECT_FALSE(window->ComboBox2->isEnabled());
    EXPECT_EQ(window->ComboBox2->currentIndex(), 1);
    // The dialogs keep their last names, so the next browse starts there, and the host image stays
    // loaded even though the rows are empty.
    EXPECT_EQ(window->OpenPictureDialog1.fileName(), file("host24.bmp"));
    EXPECT_EQ(window->OpenDialog1.fileName(), file("pesan.txt"));
    EXPECT_TRUE(HostBitmapLoaded());

    // The report shows the PSNR through GeneralNumberText and the elapsed time as a whole number
    // of milliseconds.
    EXPECT_EQ(FLapEnkode->Edit1->text(), platform::GeneralNumberText(encodePsnr()));
    EXPECT_EQ(FLapEnkode->Edit2->text(), QString::number(elapsedMs()));

    // Opened again with its boxes empty, the window has nothing chosen: it
    // never acts on a file it does not show.
    open(GetParam());
    typeSettings(window);
    dialogs.clearRecord();
    pressOk(window);
    // Only the image and payload warnings appear: the names remembered in the dialogs are not used
    // when the rows are empty.
    EXPECT_EQ(dialogs.log(), (QStringList{"Warning: Anda belum mendefinisikan citra penampung",
                                          "Warning: Anda belum mendefinisikan watermark"}));
    EXPECT_FALSE(QFile::exists(file("lagi.bmp")));
}

TEST_P(EncodingResult, TheSaveDialogProposesTheHostNameWithWtmInTheHostsFormat) {
    WriteBitmap8(file("lena.bmp"), 64, 64);
    WriteBitmap8(file("foto.lama.bmp"), 64, 64);
    WriteBitmap24(file("pantai.png"), 64, 48);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 200));
    ASSERT_TRUE(photo.save(file("kamera.jpg")));
    // A JPEG host proposes PNG: never a lossy output.
    const struct {
        const char* host;
        const char* base;
        const char* ext;
        ImageFormat format;
    } cases[] = {{"lena.bmp", "lena_wtm", ".bmp", ImageFormat::Bmp},
                 {"foto.lama.bmp", "foto_wtm", ".bmp", ImageFormat::Bmp},
                 {"pantai.png", "pantai_wtm", ".png", ImageFormat::Png},
                 {"kamera.jpg", "kamera_wtm", ".png", ImageFormat::Png}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        open(GetParam());
        chooseImage(window, c.host);
        choosePayload(window, "pesan.txt");
        typeSettings(window);
        dialogs.clearRecord();
        // The user confirms the proposal unchanged.
        const QString proposal = file(c.base) + (dct() ? c.ext : "");
        pressOk(window, proposal);

        // Exactly one save dialog, with the proposed name and every writable format offered.
        ASSERT_EQ(dialogs.dialogs().size(), 1);
        const auto& request = dialogs.dialogs()[0];
        EXPECT_EQ(request.kind, FileDialogKind::Save);
        EXPECT_EQ(request.fileName, proposal);
        EXPECT_EQ(request.filters, SavePictureFilters());
        const QString saved = file(c.base) + c.ext;
        ASSERT_TRUE(QFile::exists(saved));
        EXPECT_EQ(ImageFileFormat(LocalPath(saved)), c.format);
        EXPECT_EQ(dialogs.log().last(), kSavedAs + saved);
    }
    // No file without an extension was written.
    EXPECT_FALSE(QFile::exists(file("lena_wtm")));
}

TEST_P(EncodingResult, AHostWithAlphaIsOfferedAndSavedAsPngOnly) {
    QImage glass(64, 48, QImage::Format_ARGB32);
    glass.fill(QColor(90, 140, 200, 128));
    ASSERT_TRUE(glass.save(file("kaca.png")));
    chooseImage(window, "kaca.png");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    dialogs.clearRecord();
    // A ".bmp" typed anyway is refused in the dialog, which comes back.
    dialogs.choose(file("kaca_wtm.bmp")).choose(file("kaca_wtm"));
    pressOk(window);

    ASSERT_EQ(dialogs.dialogs().size(), 2);
    EXPECT_EQ(dialogs.dialogs()[0].filters, SavePngFilters());
    EXPECT_EQ(dialogs.dialogs()[0].fileName, file("kaca_wtm") + (dct() ? ".png" : ""));
    // Two boxes: the refusal warning, which names the typed file and PNG, followed by the
    // information box.
    ASSERT_EQ(dialogs.boxes().size(), 2);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::BoxKind::Warning);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("kaca_wtm.bmp")) << dialogs.boxes()[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("PNG")) << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(dialogs.log().last(), kSavedAs + file("kaca_wtm.png"));
    EXPECT_FALSE(QFile::exists(file("kaca_wtm.bmp")));
    const Raster saved = LoadImage(LocalPath(file("kaca_wtm.png")));
    // The host's alpha of 128 survives in every one of the 64 x 48 = 3072 pixels.
    EXPECT_EQ(saved.alpha(), std::vector<std::uint8_t>(64 * 48, 128));

    // The next host without alpha is offered every writable format again.
    open(GetParam());
    chooseImage(window, "host24.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    dialogs.clearRecord();
    pressOk(window, file("biasa.bmp"));
    ASSERT_EQ(dialogs.dialogs().size(), 1);
    EXPECT_EQ(dialogs.dialogs()[0].filters, SavePictureFilters());
    EXPECT_TRUE(QFile::exists(file("biasa.bmp")));
}

TEST_P(EncodingResult, ACancelledSaveEndsTheActionWithNothingWrittenOrShown) {
    // A first encoding fills the display and the report.
    chooseImage(window, "host24.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    pressOk(window, file("pertama.bmp"));
    // Closes the display window before the next encoding.
    FDisplay->SpeedButton1->click();
    const QString psnrBefore = FLapEnkode->Edit1->text();
    const QString timeBefore = FLapEnkode->Edit2->text();

    // The file of the proposed name exists, but nothing is shown as saved.
    WriteBitmap24(file("host24_wtm.bmp"), 8, 8);
    const QByteArray existing = bytesOf(file("host24_wtm.bmp"));
    open(GetParam());
    chooseImage(window, "host24.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    dialogs.clearRecord();
    // The next file dialog is answered with a cancel.
    dialogs.cancelDialog();
    pressOk(window);

    EXPECT_EQ(dialogs.log(), QStringList{"Save dialog"});
    EXPECT_EQ(bytesOf(file("host24_wtm.bmp")), existing);
    // Only this window is visible: no display window is shown and the report keeps its earlier
    // values.
    EXPECT_EQ(visibleCaptions(), QStringList{window->windowTitle()});
    EXPECT_FALSE(edit3(window)->text().isEmpty());
    EXPECT_FALSE(edit4(window)->text().isEmpty());
    EXPECT_EQ(FLapEnkode->Edit1->text(), psnrBefore);
    EXPECT_EQ(FLapEnkode->Edit2->text(), timeBefore);
    EXPECT_EQ(folderFiles(), (QStringList{"host24.bmp", "host24_wtm.bmp", "pertama.bmp", "pesan.txt"}));
}

TEST_P(EncodingResult, AFailedSaveShowsTheErrorAndKeepsTheWindow) {
    chooseImage(window, "host24.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    // The directory named here does not exist, so writing the output fails.
    const QString unreachable = scratch.filePath("tidak_ada/hasil.bmp");
    pressOk(window, unreachable);

    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].kind, platform::BoxKind::Error);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("hasil.bmp")) << dialogs.boxes()[0].text.toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(FDisplay->isVisible());
    EXPECT_FALSE(edit3(window)->text().isEmpty());
    // The report stays empty because no encoding in this test has completed.
    EXPECT_TRUE(FLapEnkode->Edit1->text().isEmpty());
}

// The display window: unscaled up to 999 x 599 pixels, else scaled down in
// proportion to fit a 750 x 500 view; never narrower than its two buttons side
// by side, a narrow picture centred; the buttons sit at the bottom of whatever
// size it gets, and the whole window stays on the screen.
TEST_F(EncodingTest, TheDisplayWindowIsSizedForTheHostImage) {
    WriteBytes(file("pesan.txt"), "Hi");
    const struct {
        int width, height;
        QSize outer, view;
        QPoint viewAt;
        bool stretched;
        QPoint back, report;
    } cases[] = {
        {300, 200, {310, 270}, {300, 200}, {0, 0}, false, {150, 208}, {10, 208}},
        {999, 599, {1009, 669}, {999, 599}, {0, 0}, false, {849, 607}, {10, 607}},
        {1000, 500, {760, 445}, {750, 375}, {0, 0}, true, {600, 383}, {10, 383}},
        {2000, 1500, {676, 570}, {666, 500}, {0, 0}, true, {516, 508}, {10, 508}},
        // Stretching stays on once set; a view the size of its picture shows no change.
        {32, 32, {283, 102}, {32, 32}, {120, 0}, true, {123, 40}, {10, 40}},
        {100, 40, {283, 110}, {100, 40}, {86, 0}, true, {123, 48}, {10, 48}},
    };
    // The window is opened once to get its pointer; each case then shows it again, because the
    // encoding hides it.
    TFTemplate* window = open(Window::Dct);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const QString host = QStringLiteral("host_%1x%2.bmp").arg(c.width).arg(c.height);
        WriteBitmap8(file(host), c.width, c.height);
        open(Window::Dct);
        chooseImage(window, host);
        choosePayload(window, "pesan.txt");
        typeSettings(window);
        pressOk(window, file("hasil_" + host));

        EXPECT_EQ(OuterSize(FDisplay), c.outer);
        EXPECT_EQ(FDisplay->Image1->pos(), c.viewAt);
        EXPECT_EQ(FDisplay->Image1->size(), c.view);
        EXPECT_EQ(FDisplay->Image1->stretch(), c.stretched);
        EXPECT_EQ(FDisplay->Image1->picture().size(), QSize(c.width, c.height));
        EXPECT_EQ(FDisplay->SpeedButton1->pos(), c.back);
        EXPECT_EQ(FDisplay->SpeedButton2->pos(), c.report);
        EXPECT_TRUE(FDisplay->isVisible());
        const QRect screen = FDisplay->screen()->availableGeometry();
        // The on-screen check runs only when the window fits the available screen.
        if (c.outer.width() <= screen.width() && c.outer.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(QRect(FDisplay->pos(), c.outer))) << FDisplay->pos().x();
        }
        FDisplay->SpeedButton1->click();
    }
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(EncodingTest, TheReportShowsThePsnrWithTheLocalesDecimalSeparator) {
    // The default locale is restored right after the encoding, before any assertion can stop the
    // test, so later tests see the usual separator.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    WriteBitmap8(file("host8.bmp"), 64, 64);
    WriteBytes(file("pesan.txt"), "Halo");
    TFTemplate* window = open(Window::Dct);
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));
    QLocale::setDefault(saved);

    const double value = psnr(LoadBitmap(LocalPath(file("host8.bmp"))), LoadBitmap(LocalPath(file("hasil.bmp"))));
    ASSERT_TRUE(std::isfinite(value));
    // The value needs a fractional part, otherwise no decimal separator would be shown.
    ASSERT_NE(value, std::floor(value));  // has decimals to show
    // Up to 15 significant digits, with a comma in place of the point.
    EXPECT_EQ(FLapEnkode->Edit1->text(), QString::number(value, 'g', 15).replace('.', ','));
}

// The windows and lumora-cli embed write the same bytes from the same inputs.
TEST_F(EncodingTest, TheSavedImageEqualsWhatTheCommandLineToolWrites) {
    WriteBitmap8(file("host8.bmp"), 128, 96);
    WriteBitmap24(file("host24.bmp"), 128, 96);
    WriteBytes(file("pesan.txt"), "Pesan rahasia.");
    WriteBytes(file("lagu.wav"), QByteArray("RIFF....WAVE", 12));
    writeLogo("logo.bmp", 12, 10);

    const char* const blocks[] = {"4", "8", "16"};
    const char* const channels[] = {"red", "green", "blue"};
    const struct {
        const char* name;
        Window window;
        const char* host;
        // These indexes also pick the matching command-line values from the blocks and channels
        // arrays.
        int block;                // index in the block-size box
        int channel;              // index in the channel box
        const char* payloadFile;  // chosen through "Browse", or empty
        const char* typed;        // typed into the memo, or empty
    } cases[] = {
        // Typed text first: a text file's preview disables the memo.
        {"dct_8bit_typed_b16", Window::Dct, "host8.bmp", 2, 2, "", "abc"},
        {"dct_24bit_green_logo_b4", Window::Dct, "host24.bmp", 0, 1, "logo.bmp", ""},
        {"dct_8bit_text_file", Window::Dct, "host8.bmp", 1, 2, "pesan.txt", ""},
        {"adaptive_8bit_typed", Window::Adaptive, "host8.bmp", 1, 2, "", "abc"},
        {"adaptive_24bit_red_audio_and_typed_b16", Window::Adaptive, "host24.bmp", 2, 0, "lagu.wav", "hi"},
        {"adaptive_8bit_logo_b4", Window::Adaptive, "host8.bmp", 0, 2, "logo.bmp", ""},
        {"adaptive_24bit_blue_text_file", Window::Adaptive, "host24.bmp", 1, 2, "pesan.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fromWindow = file(QStringLiteral("%1_jendela.bmp").arg(c.name));
        const QString fromCli = file(QStringLiteral("%1_cli.bmp").arg(c.name));

        TFTemplate* window = open(c.window);
        chooseImage(window, c.host);
        window->ComboBox2->setCurrentIndex(c.channel);
        comboBox1(window)->setCurrentIndex(c.block);
        // With no payload file, the dialog's name is cleared so that the typed text alone is the
        // payload.
        if (*c.payloadFile)
            choosePayload(window, c.payloadFile);
        else
            window->OpenDialog1.clearFileName();  // as a cancel would leave it
        QTest::keyClicks(window->Memo1, c.typed);
        typeSettings(window);
        pressOk(window, fromWindow);
        ASSERT_TRUE(QFile::exists(fromWindow)) << dialogs.log().join("\n").toStdString();

        QStringList args{"embed",         "--host",    file(c.host),       "--out", fromCli, "--block",
                         blocks[c.block], "--channel", channels[c.channel]};
        if (c.window == Window::Dct)
            args << "--method"
                 << "dct"
                 << "--strength" << kStrength << "--password" << kDctPassword;
        else
            args << "--method"
                 << "adaptive"
                 << "--watermark-password" << kWatermarkPassword << "--block-password" << kBlockPassword;
        // The command line gets the same payload: --text when text was typed, otherwise
        // --watermark with the file.
        if (*c.typed)
            args << "--text" << c.typed;
        else
            args << "--watermark" << file(c.payloadFile);
        runCli(args);

        // The two outputs must match byte for byte, not only by their pixels.
        EXPECT_EQ(bytesOf(fromWindow), bytesOf(fromCli));
        FDisplay->SpeedButton1->click();
    }
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("\n").toStdString();
}

// The repetition checkbox (toggled from the keyboard) gives, in both windows,
// the image `lumora-cli embed --repeat fill` writes.
TEST_F(EncodingTest, TheRepetitionCheckboxWritesWhatRepeatFillWrites) {
    WriteBitmap24(file("host24.bmp"), 128, 96);
    for (const Window which : {Window::Dct, Window::Adaptive}) {
        const bool dct = which == Window::Dct;
        SCOPED_TRACE(dct ? "dct" : "adaptive");
        const QString fromWindow = file(dct ? "ulang_dct_jendela.bmp" : "ulang_adt_jendela.bmp");
        const QString fromCli = file(dct ? "ulang_dct_cli.bmp" : "ulang_adt_cli.bmp");
        TFTemplate* window = open(which);
        // The repetition checkbox belongs to EncodingWindow, not to TFTemplate, so the cast must
        // succeed for both windows.
        auto* encoding = dynamic_cast<EncodingWindow*>(window);
        ASSERT_NE(encoding, nullptr);
        chooseImage(window, "host24.bmp");
        window->OpenDialog1.clearFileName();
        QTest::keyClicks(window->Memo1, "abc");
        typeSettings(window);
        activate(window);
        // Alt+N is pressed while Edit3 has the focus, so the checkbox is reached only through its
        // mnemonic.
        press(edit3(window), QKeySequence(Qt::ALT | Qt::Key_N));
        // A mnemonic clicks the box the way the mouse would, released a moment later.
        for (int waited = 0; !encoding->CheckBoxUlangi->isChecked() && waited < 2000; waited += 20) QTest::qWait(20);
        ASSERT_TRUE(encoding->CheckBoxUlangi->isChecked());
        pressOk(window, fromWindow);
        ASSERT_TRUE(QFile::exists(fromWindow)) << dialogs.log().join("\n").toStdString();
        EXPECT_TRUE(encoding->CheckBoxUlangi->isChecked());  // a choice that stays for the next image

        // Typed text with --repeat fill, and the same strength and passwords as typeSettings.
        QStringList args{"embed", "--host", file("host24.bmp"), "--out", fromCli, "--text", "abc", "--repeat", "fill"};
        if (dct)
            args << "--method" << "dct" << "--strength" << kStrength << "--password" << kDctPassword;
        else
            args << "--method" << "adaptive" << "--watermark-password" << kWatermarkPassword << "--block-password"
                 << kBlockPassword;
        runCli(args);
        EXPECT_EQ(bytesOf(fromWindow), bytesOf(fromCli));
        FDisplay->SpeedButton1->click();
    }
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("\n").toStdString();
}

}  // namespace
}  // namespace lumora::testing
