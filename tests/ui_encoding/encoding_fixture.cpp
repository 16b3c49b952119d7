/*
 * Support for the encoding-window tests: each test gets a data folder and a tmp folder under its
 * scratch area, and TMPDIR points at tmp until TearDown puts the old value back. Windows are
 * opened through the main window's menu actions. Each dialog answer is queued with dialogs.choose
 * before the button that opens the dialog is clicked. Other helpers write small test bitmaps, list
 * the files left in either folder, and run the command-line program inside the data folder.
 */
#include "encoding_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/io/bmp.h"
#include "core/raster.h"
#include "tests/support/cli_runner.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/Utama.h"
#include "ui/platform/local_path.h"

namespace lumora::testing {

const char* WindowName(Window window) { return window == Window::Dct ? "Dct" : "Adaptive"; }

void EncodingTest::SetUp() {
    ProgramTest::SetUp();
    folder = scratch.filePath("data");
    tempDir = scratch.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(tempDir));
    // Whether TMPDIR was set is kept apart from its value, so TearDown can tell an unset variable
    // from an empty one.
    hadTmpDir_ = qEnvironmentVariableIsSet("TMPDIR");
    savedTmpDir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tempDir));
}

// TMPDIR is restored before the base TearDown runs.
void EncodingTest::TearDown() {
    if (hadTmpDir_)
        qputenv("TMPDIR", savedTmpDir_);
    else
        qunsetenv("TMPDIR");
    ProgramTest::TearDown();
}

TFTemplate* EncodingTest::open(Window window) {
    if (window == Window::Dct) {
        FUtama->MetodeDCT1->trigger();
        return FEnDCT;
    }
    FUtama->MetodeAdaptif1->trigger();
    return FEnAdt;
}

// Any window that is not a TFEnDCT is taken as a TFEnAdt; the reference cast throws std::bad_cast
// if it is neither.
QLineEdit* EncodingTest::edit3(TFTemplate* window) {
    if (auto* dct = dynamic_cast<TFEnDCT*>(window)) return dct->Edit3;
    return dynamic_cast<TFEnAdt&>(*window).Edit3;
}

QLineEdit* EncodingTest::edit4(TFTemplate* window) {
    if (auto* dct = dynamic_cast<TFEnDCT*>(window)) return dct->Edit4;
    return dynamic_cast<TFEnAdt&>(*window).Edit4;
}

QComboBox* EncodingTest::comboBox1(TFTemplate* window) {
    if (auto* dct = dynamic_cast<TFEnDCT*>(window)) return dct->ComboBox1;
    return dynamic_cast<TFEnAdt&>(*window).ComboBox1;
}

void EncodingTest::chooseImage(TFTemplate* window, const QString& name) {
    dialogs.choose(file(name));
    window->SpeedButton1->click();
}

void EncodingTest::choosePayload(TFTemplate* window, const QString& name) {
    dialogs.choose(file(name));
    window->SpeedButton2->click();
}

// Clears both fields, then types real key events; the DCT window gets the strength and its
// password, the adaptive window gets two passwords.
void EncodingTest::typeSettings(TFTemplate* window) {
    const bool dct = dynamic_cast<TFEnDCT*>(window) != nullptr;
    edit3(window)->clear();
    edit4(window)->clear();
    QTest::keyClicks(edit3(window), dct ? kStrength : kWatermarkPassword);
    QTest::keyClicks(edit4(window), dct ? kDctPassword : kBlockPassword);
}

// An empty saveAs queues nothing, for callers that queued the answer themselves or expect no save
// dialog.
void EncodingTest::pressOk(TFTemplate* window, const QString& saveAs) {
    if (!saveAs.isEmpty()) dialogs.choose(saveAs);
    window->SpeedButton4->click();
}

// A pixel is 255 when (x + 2y) is divisible by 3 and 0 otherwise; for example, (0,0) and (1,1) are
// white and (1,0) is black.
void EncodingTest::writeLogo(const QString& name, int width, int height) {
    Raster logo(width, height, PixelFormat::Bit8);
    logo.palette() = GreyPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) logo.row(y)[x] = ((x + 2 * y) % 3 == 0) ? 255 : 0;
    SaveBitmap(logo, platform::LocalPath(file(name)));
}

// Sixteen grey entries spaced by 17 run from 0 to 255. Each row's bytes are all set to 0x1F plus
// the row number, so row 0 is 0x1F and row 1 is 0x20.
void EncodingTest::writeBitmap4(const QString& name, int width, int height) {
    Raster image(width, height, PixelFormat::Bit4);
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 17);
        image.palette().push_back({v, v, v, 0});
    }
    for (int y = 0; y < height; ++y)
        for (auto& byte : image.row(y)) byte = static_cast<std::uint8_t>(0x1F + y);
    SaveBitmap(image, platform::LocalPath(file(name)));
}

// Lists only files, not folders, sorted by name, so the result can be compared with a fixed list.
QStringList EncodingTest::folderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

QStringList EncodingTest::tempFiles() const { return QDir(tempDir).entryList(QDir::Files, QDir::Name); }

// Arguments are converted with the file-name encoding. A failed ASSERT here leaves only this
// helper, so callers must check for a fatal failure themselves.
void EncodingTest::runCli(const QStringList& args) {
    std::vector<std::string> arguments;
    for (const QString& arg : args) arguments.push_back(QFile::encodeName(arg).toStdString());
    const lumora::testing::CliResult cli =
        lumora::testing::RunCli(arguments, QFile::encodeName(folder).toStdString(), lumora::testing::kCommandLimits);
    ASSERT_FALSE(cli.timedOut);
    ASSERT_EQ(cli.signal, 0);
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
}

// An unreadable file gives the same empty array as an empty file.
QByteArray EncodingTest::bytesOf(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll();
}

}  // namespace lumora::testing
