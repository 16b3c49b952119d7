/*
 * Builds the fixture images and payloads for the decoding tests and drives the decoding windows as
 * a user would. Hosts and logos are generated as Raster bitmaps and saved into the fixture folder;
 * embed loads a host and saves what EncodeWatermark returns, and payloadBits reads a file's bits
 * with WatermarkToBits. The choose helpers queue a file name with the scripted dialogs and then
 * click the window's Browse button, so the queued name is the one that click receives. SetUp
 * points TMPDIR at a scratch folder and TearDown puts back the earlier value, or unsets it.
 */
#include "decoding_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/io/bmp.h"
#include "core/password_bytes.h"
#include "core/raster.h"
#include "payload/payload_reader.h"
#include "pipeline/encode.h"
#include "ui/DeAdt.h"
#include "ui/DeDCT.h"
#include "ui/method_state.h"
#include "ui/platform/local_path.h"
#include "tests/support/test_settings.h"

namespace lumora::testing {
namespace {

using platform::LocalPath;

// A sample in 48..207 that changes from pixel to pixel and channel to channel:
// far enough from 0 and 255 that no embedding wraps a sample around.
std::uint8_t Sample(int x, int y, int channel) {
    // The unsigned product wraps modulo 2^32; its top byte is 0..255, % 160 gives 0..159 and + 48
    // gives 48..207. At x = y = channel = 0 the product is 0, so the sample is 48.
    const unsigned mixed = static_cast<unsigned>(x * 73 + y * 151 + channel * 29) * 2654435761u;
    return static_cast<std::uint8_t>(48 + (mixed >> 24) % 160);
}

void AddGreyPalette(Raster& image, int entries) {
    for (int i = 0; i < entries; ++i) {
        // Dividing by entries − 1 makes the last entry exactly 255: for 16 entries the greys are
        // 0, 17, 34, …, 255. entries must be at least 2.
        const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
        image.palette().push_back({v, v, v, 0});
    }
}

}  // namespace

MethodSettings DctSettings(int block, char channel) {
    // DCT settings carry the embedding strength kStrength and one password; the adaptive settings
    // below pass strength 0 and two passwords instead.
    return testing::Settings(Method::Dct, block, channel, kStrength, {.dct = PasswordToBytes(kDctPassword)});
}

MethodSettings AdaptiveSettings(int block, char channel) {
    return testing::Settings(Method::Adaptive, block, channel, 0,
                             {.watermark = PasswordToBytes(kWatermarkPassword),
                              .block = PasswordToBytes(kBlockPassword)});
}

void DecodingTest::SetUp() {
    ProgramTest::SetUp();
    folder = scratch.filePath("data");
    tempDir = scratch.filePath("tmp");
    // A failed ASSERT here ends SetUp, and the test does not run.
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(tempDir));
    // Typed text goes through the system's temporary directory: point it here
    // to see that nothing is left behind.
    hadTmpDir_ = qEnvironmentVariableIsSet("TMPDIR");
    savedTmpDir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tempDir));
}

void DecodingTest::TearDown() {
    if (hadTmpDir_) {
        qputenv("TMPDIR", savedTmpDir_);
    } else {
        qunsetenv("TMPDIR");
    }
    ProgramTest::TearDown();
}

void DecodingTest::writeHost8(const QString& name, int width, int height) {
    Raster image(width, height, PixelFormat::Bit8);
    AddGreyPalette(image, 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.row(y)[x] = Sample(x, y, 0);
    SaveBitmap(image, LocalPath(file(name)));
}

void DecodingTest::writeHost24(const QString& name, int width, int height) {
    Raster image(width, height, PixelFormat::Bit24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) image.row(y)[x * 3 + c] = Sample(x, y, c);
    SaveBitmap(image, LocalPath(file(name)));
}

void DecodingTest::writeHost4(const QString& name, int width, int height) {
    Raster image(width, height, PixelFormat::Bit4);
    AddGreyPalette(image, 16);
    for (int y = 0; y < height; ++y)
        for (auto& byte : image.row(y)) byte = static_cast<std::uint8_t>(Sample(y, y, 0) & 0x77);
    SaveBitmap(image, LocalPath(file(name)));
}

void DecodingTest::writeLogo(const QString& name, int width, int height) {
    Raster image(width, height, PixelFormat::Bit8);
    AddGreyPalette(image, 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.row(y)[x] = ((x / 2 + y / 2) % 2) ? 255 : 0;
    SaveBitmap(image, LocalPath(file(name)));
}

std::string DecodingTest::payloadBits(const QString& name) const {
    std::string bits;
    WatermarkToBits(LocalPath(file(name)), bits);
    return bits;
}

void DecodingTest::embed(const QString& host, const QString& marked, const std::string& bits,
                         const MethodSettings& settings) {
    const Raster image = LoadBitmap(LocalPath(file(host)));
    SaveBitmap(EncodeWatermark(image, bits, settings), LocalPath(file(marked)));
}

void DecodingTest::chooseMarked(TFTemplate* window, const QString& name) {
    // The name must be queued before the click, because Browse takes the dialog's answer during
    // the click.
    dialogs.choose(file(name));
    window->SpeedButton1->click();
}

void DecodingTest::choosePayload(TFTemplate* window, const QString& name) {
    dialogs.choose(file(name));
    window->SpeedButton2->click();
}

void DecodingTest::chooseSource(TFTemplate* window, const QString& name) {
    dialogs.choose(file(name));
    // The source Browse is Button1 in the DCT window and SpeedButton5 in the adaptive one; any
    // other window gets no click.
    if (auto* dct = dynamic_cast<TFDeDCT*>(window)) dct->Button1->click();
    if (auto* adaptive = dynamic_cast<TFDeAdt*>(window)) adaptive->SpeedButton5->click();
}

void DecodingTest::typePasswords(TFTemplate* window) {
    if (auto* dct = dynamic_cast<TFDeDCT*>(window)) dct->Edit4->setText(kDctPassword);
    if (auto* adaptive = dynamic_cast<TFDeAdt*>(window)) {
        adaptive->Edit4->setText(kWatermarkPassword);
        adaptive->Edit5->setText(kBlockPassword);
    }
}

// SpeedButton4 is the windows' OK.
void DecodingTest::pressOk(TFTemplate* window) { window->SpeedButton4->click(); }

QStringList DecodingTest::decodedFiles() const {
    // Sorted by name, so with one decoding the list is just that file.
    return QDir(folder).entryList({QStringLiteral("wm_hasil_dekode_*")}, QDir::Files, QDir::Name);
}

QByteArray DecodingTest::decodedBytes() const {
    // Returns an empty array when the file cannot be opened, for instance after the report's OK
    // has deleted it.
    QFile decoded(platform::FromLocalPath(DecodedFileName));
    if (!decoded.open(QIODevice::ReadOnly)) return {};
    return decoded.readAll();
}

}  // namespace lumora::testing
