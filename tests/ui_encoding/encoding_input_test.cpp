// The encoding windows up to the embedding: their added and moved controls,
// the input checks, the typed payload, the capacity, the strength, the
// refusals of the embedding, and the cancel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include "core/io/bmp.h"
#include "core/password_bytes.h"
#include "core/store_mode.h"
#include "dct/dct_embed.h"
#include "encoding_fixture.h"
#include "fixture_files.h"
#include "pipeline/refusal.h"
#include "ui/Display.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/Utama.h"
#include "ui/image_filters.h"
#include "ui/method_state.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/image_view.h"
#include "ui/platform/local_path.h"
#include "ui/platform/window_layout.h"

namespace lumora::testing {
namespace {

using platform::BoxKind;
using platform::ScriptedDialogs;

// Tests the two encoding windows from their first layout up to the embedding, with each
// parameterised test run once for the DCT window and once for the adaptive one. Every test uses
// the fixture's helpers to choose files through scripted dialogs, type the settings and press OK.
// It then checks the recorded dialog log, the boxes, the shared watermark state (WatermarkBits,
// WatermarkInfo, HostBitmap) and which files are left in the fixture folder. Some tests rebuild
// the expected image by calling EmbedDct8 directly on the same host with the settings typeSettings
// enters, so that the window's output is compared pixel for pixel.
const QString kNoImage = QStringLiteral("Anda belum mendefinisikan citra penampung");
const QString kNoWatermark = QStringLiteral("Anda belum mendefinisikan watermark");
const QString kNoStrength = QStringLiteral("Anda belum mendefinisikan koefisien penguat watermark");
const QString kNoPassword = QStringLiteral("Proses Enkoding membutuhkan password");

// The recorder logs each message box as its kind, then ": ", then its text, so these helpers build
// the expected log lines; for example, Warning(kNoImage) is "Warning: " followed by kNoImage.
QString Warning(const QString& text) { return "Warning: " + text; }
QString Error(const QString& text) { return "Error: " + text; }

// Each test of this fixture runs once per window; SetUp writes the shared host and payload files,
// then opens the window, so every test starts with the window shown and all its boxes empty.
class EncodingWindows : public EncodingTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        EncodingTest::SetUp();
        WriteBitmap8(file("host8.bmp"), 64, 64);
        WriteBitmap8(file("kecil.bmp"), 16, 16);  // capacity 4 with blocks of 8
        WriteBitmap24(file("host24.bmp"), 32, 16);
        WriteBytes(file("pesan.txt"), "Halo");
        // A 12-byte file with a .wav name; the tests below show that choosing it leaves the typed
        // memo text as the payload, so its bytes never reach WatermarkBits.
        WriteBytes(file("lagu.wav"), QByteArray("RIFF....WAVE", 12));
        window = open(GetParam());
    }
    TFTemplate* window = nullptr;
};

// The name generator turns each parameter into a readable suffix through WindowName, so a failure
// names the window it ran against.
INSTANTIATE_TEST_SUITE_P(Both, EncodingWindows, ::testing::Values(Window::Dct, Window::Adaptive),
                         [](const auto& info) { return std::string(WindowName(info.param)); });

// The two windows' own layout.
struct Layout {
    Window window;
    // outer is the window size including its frame, as OuterSize reports it; panel is Panel1's
    // size.
    QSize outer, panel;
    QString label1, label3, label4, label5, label7;
    QPoint label3At, label4At, label5At, label7At;
    // The rectangles for the two drop-down boxes are checked by ExpectDropDownAt, so only their
    // top-left corner and minimum width must match exactly.
    QRect edit3, edit4, comboBox1, comboBox2, ok, cancel;
    // True only for the adaptive window, where Edit3 takes the first password; in the DCT window
    // it takes the strength and shows its text.
    bool edit3Masked;
};

// Drop-down boxes are as wide as given, or as their longest item needs in
// the machine's font.
void ExpectDropDownAt(QComboBox* box, QRect geometry) {
    EXPECT_EQ(box->pos(), geometry.topLeft());
    EXPECT_EQ(box->height(), 21);
    // The expected width is the larger of the given width and the size hint; for example, a given
    // 57 with a hint of 70 expects 70, so the check holds whatever font the machine has.
    EXPECT_EQ(box->width(), std::max(geometry.width(), box->sizeHint().width()));
}

TEST_F(EncodingTest, BothWindowsAddTheirBoxesAndMoveTheTemplatesControls) {
    // One row per window, DCT first; every position and size is in pixels inside the window.
    const Layout layouts[] = {
        {Window::Dct,
         {611, 527},
         {601, 489},
         "Nama Berkas Citra         :",
         "Koefisien penguat watermark         :",
         "Password                                      :",
         "Ukuran blok                                  :",
         "Kanal                                           :",
         {24, 313},
         {24, 352},
         {24, 384},
         {24, 416},
         {256, 312, 57, 21},
         {256, 352, 145, 21},
         {256, 384, 57, 21},
         {256, 416, 57, 21},
         {448, 440, 63, 22},
         {520, 440, 57, 22},
         false},
        {Window::Adaptive,
         {603, 527},
         {593, 489},
         "Nama Berkas Bitmap       :",
         "Password untuk acak watermark :   ",
         "Password untuk acak blok          :   ",
         "Ukuran blok                              :",
         "Kanal                                       :",
         {24, 312},
         {24, 344},
         {24, 376},
         {24, 400},
         {224, 312, 177, 21},
         {224, 344, 177, 21},
         {224, 376, 65, 21},
         {224, 400, 65, 21},
         {424, 440, 63, 22},
         {496, 440, 77, 22},
         true},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(WindowName(l.window));
        TFTemplate* w = open(l.window);
        const bool dct = l.window == Window::Dct;
        // Labels 3 to 5 are read through the concrete global windows because they are not members
        // of TFTemplate, unlike Label1 and Label7.
        QLabel* label3 = dct ? FEnDCT->Label3 : FEnAdt->Label3;
        QLabel* label4 = dct ? FEnDCT->Label4 : FEnAdt->Label4;
        QLabel* label5 = dct ? FEnDCT->Label5 : FEnAdt->Label5;

        EXPECT_EQ(w->windowTitle(), dct ? "Enkode - DCT" : "Enkode Adaptif");
        EXPECT_EQ(platform::OuterSize(w), l.outer);
        EXPECT_EQ(w->Panel1->size(), l.panel);
        EXPECT_EQ(w->Label1->text(), l.label1);
        EXPECT_EQ(label3->text(), l.label3);
        EXPECT_EQ(label4->text(), l.label4);
        EXPECT_EQ(label5->text(), l.label5);
        EXPECT_EQ(w->Label7->text(), l.label7);
        EXPECT_EQ(label3->pos(), l.label3At);
        EXPECT_EQ(label4->pos(), l.label4At);
        EXPECT_EQ(label5->pos(), l.label5At);
        EXPECT_EQ(w->Label7->pos(), l.label7At);
        EXPECT_EQ(edit3(w)->geometry(), l.edit3);
        EXPECT_EQ(edit4(w)->geometry(), l.edit4);
        ExpectDropDownAt(comboBox1(w), l.comboBox1);
        ExpectDropDownAt(w->ComboBox2, l.comboBox2);
        EXPECT_EQ(w->SpeedButton4->geometry(), l.ok);
        EXPECT_EQ(w->SpeedButton3->geometry(), l.cancel);

        // Edit4 is a password box in both windows, while Edit3 is masked only where it holds a
        // password.
        EXPECT_EQ(edit3(w)->echoMode(), l.edit3Masked ? QLineEdit::Password : QLineEdit::Normal);
        EXPECT_EQ(edit4(w)->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(edit3(w)->text().isEmpty());
        EXPECT_FALSE(comboBox1(w)->isEditable());  // select-only: a block size is always selected
        // Three block sizes are offered, "4" first and "16" last, and "8" starts selected.
        EXPECT_EQ(comboBox1(w)->count(), 3);
        EXPECT_EQ(comboBox1(w)->itemText(0), "4");
        EXPECT_EQ(comboBox1(w)->itemText(2), "16");
        EXPECT_EQ(comboBox1(w)->currentText(), "8");
    }
    // Checked once after the loop: both windows offer the same save filters, and that list equals
    // SavePictureFilters.
    const auto& save = FEnDCT->SaveDialog1.filters();
    EXPECT_EQ(save, SavePictureFilters());
    EXPECT_EQ(FEnAdt->SaveDialog1.filters(), save);
}

TEST_P(EncodingWindows, TabMovesThroughTheBoxesInOrder) {
    chooseImage(window, "host24.bmp");  // enables the channel box
    // The window must be active for the focus and the key clicks to reach its boxes.
    activate(window);
    window->Edit1->setFocus();
    QList<QWidget*> order;
    // Seven Tab presses starting from Edit1 pass through the six other boxes and return to Edit1,
    // which shows that the tab cycle is closed.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    EXPECT_EQ(order, (QList<QWidget*>{window->Edit2, window->Memo1, edit3(window), edit4(window), comboBox1(window),
                                      window->ComboBox2, window->Edit1}));
}

TEST_P(EncodingWindows, EveryFailingCheckShowsItsOwnWarningAndNothingRuns) {
    // With everything empty, each failing check shows its own warning instead of stopping at the
    // first one.
    pressOk(window);
    QStringList expected{Warning(kNoImage), Warning(kNoWatermark)};
    // The adaptive window reports the missing password twice, once for each of its two password
    // boxes.
    if (GetParam() == Window::Dct)
        expected << Warning(kNoStrength);  // the password may stay empty
    else
        expected << Warning(kNoPassword) << Warning(kNoPassword);
    EXPECT_EQ(dialogs.log(), expected);
    for (const auto& box : dialogs.boxes()) EXPECT_EQ(box.kind, BoxKind::Warning);

    // With the image and payload chosen, only the method's own boxes are missing.
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    dialogs.clearRecord();
    pressOk(window);
    // Drops the image and payload warnings, the first two entries, leaving only the warnings for
    // the method's own boxes.
    expected.remove(0, 2);
    EXPECT_EQ(dialogs.log(), expected);

    // One password given: the other one's warning alone.
    dialogs.clearRecord();
    // Edit4 is the DCT password, which is never required, or the adaptive window's second
    // password; so DCT still lacks its strength and the adaptive window its first password.
    QTest::keyClicks(edit4(window), "x");
    pressOk(window);
    EXPECT_EQ(dialogs.log(),
              GetParam() == Window::Dct ? QStringList{Warning(kNoStrength)} : QStringList{Warning(kNoPassword)});
    EXPECT_TRUE(window->isVisible());
    // Nothing was written: the folder holds only the files SetUp created.
    EXPECT_EQ(folderFiles(), (QStringList{"host24.bmp", "host8.bmp", "kecil.bmp", "lagu.wav", "pesan.txt"}));
}

// A window acts on the image its own row names: released by a decoding, or
// replaced by another window, it is read again from that name; a file that is
// gone by then ends the action with its load error.
TEST_P(EncodingWindows, TheImageTheRowNamesIsReloadedWhenTheSharedOneIsAnother) {
    // A second image with a different width, so the tests can tell which image an encoding used.
    WriteBitmap8(file("lain.bmp"), 48, 48);
    const Raster own = LoadBitmap(platform::LocalPath(file("host8.bmp")));
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    // The shared image is dropped, so pressing OK must read host8.bmp again from the name in
    // Edit1.
    ReleaseHostBitmap();  // as a decoding does
    pressOk(window, file("hasil.bmp"));
    EXPECT_EQ(dialogs.log().last(),
              "Information: Citra berwatermark telah disimpan dengan nama : " + file("hasil.bmp"));
    EXPECT_EQ(LoadBitmap(platform::LocalPath(file("hasil.bmp"))).width(), own.width());

    window = open(GetParam());
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    // The other encoding window loads its own image into the shared one.
    TFTemplate* other = GetParam() == Window::Dct ? static_cast<TFTemplate*>(FEnAdt) : FEnDCT;
    dialogs.choose(file("lain.bmp"));
    // The other window's browse button gets lain.bmp from the scripted dialog and loads it into
    // the shared HostBitmap; the assertion confirms the image is now 48 pixels wide.
    other->SpeedButton1->click();
    ASSERT_EQ(HostBitmap->width(), 48);
    pressOk(window, file("hasil2.bmp"));
    // The output still has host8.bmp's width, so the window reloaded the image its own row names
    // instead of using the shared one.
    EXPECT_EQ(LoadBitmap(platform::LocalPath(file("hasil2.bmp"))).width(), own.width());
    // The display window is 70 pixels taller than the image it shows; for this 64 x 64 host, that
    // is a height of 134.
    EXPECT_EQ(platform::OuterSize(FDisplay).height(), own.height() + 70);

    window = open(GetParam());
    chooseImage(window, "host8.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    ReleaseHostBitmap();
    // The image was released first, so the reload on OK has to read this missing file and fails.
    ASSERT_TRUE(QFile::remove(file("host8.bmp")));
    dialogs.clearRecord();
    pressOk(window);
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes().front().kind, platform::BoxKind::Error);
    EXPECT_TRUE(dialogs.boxes().front().text.contains("host8.bmp"));
    EXPECT_TRUE(window->isVisible());
}

TEST_P(EncodingWindows, TypedTextWithoutAPayloadFileIsEmbeddedWithoutAScratchFileLeft) {
    chooseImage(window, "host8.bmp");
    QTest::keyClicks(window->Memo1, "abc");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));

    // Each typed character becomes 8 bits, most significant bit first; for example, 'a' (0x61)
    // gives 01100001.
    EXPECT_EQ(WatermarkBits, "011000010110001001100011");
    EXPECT_EQ(WatermarkInfo.Ext, "txt");
    EXPECT_EQ(WatermarkInfo.Size, 3);
    EXPECT_TRUE(dialogs.log().contains("Save dialog"));
    EXPECT_EQ(folderFiles(),
              (QStringList{"hasil.bmp", "host24.bmp", "host8.bmp", "kecil.bmp", "lagu.wav", "pesan.txt"}));
    // The fixture redirects the temporary directory, so an empty one shows that no scratch copy of
    // the typed text was left behind.
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(", ").toStdString();

    // The next text typed is the next payload, whatever the last one was.
    open(GetParam());
    chooseImage(window, "host8.bmp");  // the encoding emptied the image row
    QTest::keyClicks(window->Memo1, "xy");
    typeSettings(window);
    pressOk(window, file("hasil2.bmp"));
    // "xy" gives 01111000 01111001, with nothing from the earlier "abc" in front of it.
    EXPECT_EQ(WatermarkBits, "0111100001111001");
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty()) << dialogs.scriptErrors().join("\n").toStdString();
}

TEST_P(EncodingWindows, AnAudioPayloadLetsTheTypedTextBeEmbedded) {
    chooseImage(window, "host8.bmp");
    choosePayload(window, "lagu.wav");
    QTest::keyClicks(window->Memo1, "hi");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));
    // With an audio payload chosen, the typed "hi" is embedded: 'h' and 'i' are 0x68 and 0x69.
    EXPECT_EQ(WatermarkBits, "0110100001101001");
    EXPECT_TRUE(QFile::exists(file("hasil.bmp")));
}

TEST_P(EncodingWindows, AnAudioPayloadWithNothingTypedGivesTheEmptyPayloadError) {
    chooseImage(window, "host8.bmp");
    choosePayload(window, "lagu.wav");
    typeSettings(window);
    pressOk(window);
    // The log holds only the two choosing dialogs and the error: no save dialog was shown.
    EXPECT_EQ(dialogs.log(),
              (QStringList{"Picture dialog", "Open dialog", Error("Tidak berhasil membuka berkas watermark")}));
    EXPECT_EQ(WatermarkInfo.Ext, "txt");  // describes the (empty) typed text
    EXPECT_EQ(WatermarkInfo.Size, 0);
    // The payload row keeps the audio file's name after the error.
    EXPECT_EQ(window->Edit2->text(), file("lagu.wav"));
}

// Host kecil.bmp holds C = 4 bits with blocks of 8.
TEST_P(EncodingWindows, APayloadOfExactlyTheCapacityIsEmbedded) {
    // writeLogo puts one bit in each pixel, so a 4 x 1 logo is 4 bits, exactly the capacity of
    // kecil.bmp.
    writeLogo("empat.bmp", 4, 1);
    chooseImage(window, "kecil.bmp");
    choosePayload(window, "empat.bmp");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));
    EXPECT_EQ(WatermarkBits.size(), 4u);
    EXPECT_TRUE(QFile::exists(file("hasil.bmp")));
    EXPECT_EQ(dialogs.boxes().size(), 1);  // the information box
}

TEST_P(EncodingWindows, OneBitBeyondTheCapacityClearsThePayloadRowAndKeepsTheImage) {
    // Five bits, one more than the 4 that kecil.bmp holds.
    writeLogo("lima.bmp", 5, 1);
    chooseImage(window, "kecil.bmp");
    choosePayload(window, "lima.bmp");
    typeSettings(window);
    // The pointer is kept so the test can check later that the shared image was neither replaced
    // nor reloaded.
    const Raster* host = HostBitmap.get();
    pressOk(window);

    EXPECT_EQ(dialogs.log().last(), Warning("Ukuran watermark terlalu besar untuk disisipkan pada citra"));
    EXPECT_FALSE(dialogs.log().contains("Save dialog"));
    // The refusal empties the payload row and its dialog name and hides the preview, but it keeps
    // the image row, the picture dialog name and the typed settings.
    EXPECT_TRUE(window->Edit2->text().isEmpty());
    EXPECT_FALSE(window->OpenDialog1.hasFileName());
    EXPECT_FALSE(window->Image1->isVisible());
    EXPECT_EQ(window->Edit1->text(), file("kecil.bmp"));
    EXPECT_TRUE(window->OpenPictureDialog1.hasFileName());
    EXPECT_EQ(HostBitmap.get(), host);
    EXPECT_FALSE(edit3(window)->text().isEmpty());
    EXPECT_TRUE(window->isVisible());

    // A text payload's preview is cleared instead, and with the payload row
    // empty the memo takes typing again.
    choosePayload(window, "pesan.txt");
    ASSERT_FALSE(window->Memo1->isEnabled());
    pressOk(window);
    EXPECT_TRUE(window->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Memo1->isEnabled());
    EXPECT_FALSE(window->OpenDialog1.hasFileName());
    EXPECT_EQ(folderFiles(),
              (QStringList{"host24.bmp", "host8.bmp", "kecil.bmp", "lagu.wav", "lima.bmp", "pesan.txt"}));
}

TEST_P(EncodingWindows, BitsThatCannotAllBePlacedAreRefusedAndNothingIsSaved) {
    // 20 x 20 with blocks of 8: capacity Round(6.25) = 6, but only four whole blocks.
    WriteBitmap8(file("ganjil.bmp"), 20, 20);
    writeLogo("enam.bmp", 6, 1);
    chooseImage(window, "ganjil.bmp");
    choosePayload(window, "enam.bmp");
    typeSettings(window);
    pressOk(window);
    // Unlike the capacity warning, this refusal (kMsgNotPlaceable) leaves the payload row as it
    // was.
    EXPECT_EQ(dialogs.log().last(), Warning(kMsgNotPlaceable));
    EXPECT_FALSE(dialogs.log().contains("Save dialog"));
    EXPECT_EQ(window->Edit2->text(), file("enam.bmp"));  // nothing is reset
    EXPECT_TRUE(window->isVisible());
}

TEST_P(EncodingWindows, AFourBitHostIsRefusedAndNothingIsSaved) {
    writeBitmap4("empat_bit.bmp", 64, 64);
    chooseImage(window, "empat_bit.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);
    // The folder is recorded before pressing OK, so the check can show that the refusal wrote
    // nothing.
    const QStringList before = folderFiles();
    pressOk(window);
    EXPECT_EQ(dialogs.log().last(), Error("Hanya untuk citra 8 dan 24 bit"));
    EXPECT_FALSE(dialogs.log().contains("Save dialog"));
    EXPECT_EQ(folderFiles(), before);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Edit1->text(), file("empat_bit.bmp"));
}

TEST_P(EncodingWindows, CancelAsksFirstAndOnlyAYesClearsTheOwnBoxesAndHides) {
    chooseImage(window, "host24.bmp");
    choosePayload(window, "pesan.txt");
    typeSettings(window);

    // SpeedButton3 asks a question first; a No answer keeps the window and every box exactly as it
    // was.
    dialogs.answer(platform::BoxAnswer::No);
    window->SpeedButton3->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(edit3(window)->text().isEmpty());
    EXPECT_FALSE(edit4(window)->text().isEmpty());
    EXPECT_TRUE(window->ComboBox2->isEnabled());
    EXPECT_EQ(window->Edit2->text(), file("pesan.txt"));

    // A Yes answer empties the password or strength boxes and the image row, disables the channel
    // box and hides the window, leaving only the main window visible.
    dialogs.answer(platform::BoxAnswer::Yes);
    window->SpeedButton3->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(visibleCaptions(), QStringList{"Lumora"});
    EXPECT_TRUE(edit3(window)->text().isEmpty());
    EXPECT_TRUE(edit4(window)->text().isEmpty());
    EXPECT_FALSE(window->ComboBox2->isEnabled());
    EXPECT_TRUE(window->Edit1->text().isEmpty());
    // One question box for each of the two clicks.
    EXPECT_EQ(dialogs.boxes().size(), 2);
}

// DCT strength: any whole number, also 0 or negative; anything else is the
// conversion error and nothing is saved.
TEST_F(EncodingTest, TheDctStrengthMustBeAWholeNumberOfAnySign) {
    WriteBitmap8(file("host8.bmp"), 32, 32);
    WriteBytes(file("pesan.txt"), "Hi");
    TFTemplate* window = open(Window::Dct);

    const struct {
        const char* strength;
        bool accepted;
    } cases[] = {{"0", true},    {"-9", true},          {" 12 ", true},  {"2147483647", true}, {"abc", false},
                 {"2.5", false}, {"2147483648", false}, {"0x10", false}, {"-", false}};
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        if (window->Edit1->text().isEmpty()) {  // an encoding empties the rows
            chooseImage(window, "host8.bmp");
            choosePayload(window, "pesan.txt");
        }
        dialogs.clearRecord();
        FEnDCT->Edit3->setText(c.strength);
        // Outputs are numbered by how many cases have saved so far (hasil0.bmp, hasil1.bmp, and so
        // on), so each accepted case writes a new file.
        const QString out = file(QStringLiteral("hasil%1.bmp").arg(saved));
        if (c.accepted) {
            pressOk(window, out);
            EXPECT_TRUE(QFile::exists(out));
            EXPECT_EQ(dialogs.log().last(), "Information: Citra berwatermark telah disimpan dengan nama : " + out);
            ++saved;
            open(Window::Dct);  // the encoding hid the window
        } else {
            pressOk(window);
            EXPECT_EQ(dialogs.log(),
                      QStringList{Error(QStringLiteral("'%1' bukan nilai bilangan bulat yang sah").arg(c.strength))});
            EXPECT_EQ(FEnDCT->Edit3->text(), c.strength);  // the window keeps its contents
            EXPECT_TRUE(window->isVisible());
        }
    }
    // The folder holds host8.bmp and pesan.txt plus one file for each accepted case: 2 + 4 = 6.
    EXPECT_EQ(folderFiles().size(), 2 + saved);
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(EncodingTest, AShortDctPayloadReachesTheEmbeddingPaddedToTheCapacity) {
    WriteBitmap8(file("host512.bmp"), 512, 512);  // C = 4096 with blocks of 8
    writeLogo("sepuluh.bmp", 10, 1);
    TFTemplate* window = open(Window::Dct);
    chooseImage(window, "host512.bmp");
    choosePayload(window, "sepuluh.bmp");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));

    ASSERT_EQ(WatermarkBits.size(), 10u);
    // The window pads the 10 logo bits with '1' bits up to the capacity: 10 + 4086 = 4096, which
    // is (512 / 8) squared.
    const std::string padded = WatermarkBits + std::string(4086, '1');
    Raster expected = LoadBitmap(platform::LocalPath(file("host512.bmp")));
    // Set to the window's default block size before EmbedDct8 is called directly; strength 7 and
    // the password match what typeSettings typed.
    BlockSize = 8;
    EmbedDct8(expected, 7, padded, PasswordToBytes(kDctPassword), 10);
    EXPECT_TRUE(LoadBitmap(platform::LocalPath(file("hasil.bmp"))).sameContent(expected));
    // The image the window keeps in memory also equals the expected one, not just the saved file.
    EXPECT_TRUE(FEnDCT->WatermarkedBitmap.sameContent(expected));
}

// "StoreMode=wrap" in the settings file (no window shows it) makes the
// windows store values past 0..255 as their low 8 bits, as the command line's
// --store wrap does; without it they saturate.
TEST_F(EncodingTest, TheStoreModeSettingSelectsWrapping) {
    WriteBitmap8(file("host512.bmp"), 512, 512);  // every grey level, 255 beside 0
    writeLogo("sepuluh.bmp", 10, 1);
    const Raster host = LoadBitmap(platform::LocalPath(file("host512.bmp")));
    // Builds the expected image from a copy of the host with the given store mode, so both modes
    // can be compared against the same input.
    const auto expected = [&](StoreMode store) {
        Raster image = host;
        BlockSize = 8;
        EmbedDct8(image, 7, WatermarkBits + std::string(4086, '1'), PasswordToBytes(kDctPassword), 10, store);
        return image;
    };
    // Written before the window opens and removed right after the save, so later tests see the
    // default saturating mode.
    QSettings(QStringLiteral("Lumora"), QStringLiteral("Lumora")).setValue(QStringLiteral("StoreMode"), "wrap");
    TFTemplate* window = open(Window::Dct);
    chooseImage(window, "host512.bmp");
    choosePayload(window, "sepuluh.bmp");
    typeSettings(window);
    pressOk(window, file("hasil.bmp"));
    QSettings(QStringLiteral("Lumora"), QStringLiteral("Lumora")).remove(QStringLiteral("StoreMode"));

    ASSERT_EQ(WatermarkBits.size(), 10u);
    const Raster wrapped = expected(StoreMode::Wrap);
    // Ensures the two modes really differ on this host; without this, the wrap check below would
    // prove nothing.
    ASSERT_FALSE(wrapped.sameContent(expected(StoreMode::Saturate)));  // the host has values that leave 0..255
    EXPECT_TRUE(LoadBitmap(platform::LocalPath(file("hasil.bmp"))).sameContent(wrapped));
}

}  // namespace
}  // namespace lumora::testing
