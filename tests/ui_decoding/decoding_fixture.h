// A run of the program with fixture files for decoding: host images whose
// samples vary inside every block, logos, a text payload, watermarked copies
// made with the same encoding pipeline the command-line tool uses, and helpers
// that choose files in a decoding window the way a user does.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

#include "pipeline/method_settings.h"
#include "program_fixture.h"

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumora {
class TFTemplate;
}

namespace lumora::testing {

// The passwords and strength the fixtures are embedded with, as typed.
inline constexpr const char* kDctPassword = "kunci";
inline constexpr const char* kWatermarkPassword = "acak";
inline constexpr const char* kBlockPassword = "blok";
inline constexpr int kStrength = 24;

// Settings matching the passwords above, for the given block and channel.
MethodSettings DctSettings(int block = 8, char channel = 'b');
MethodSettings AdaptiveSettings(int block = 8, char channel = 'b');

class DecodingTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString file(const QString& name) const { return folder + "/" + name; }

    // Hosts with mid-range samples that differ from pixel to pixel.
    void writeHost8(const QString& name, int width, int height);
    void writeHost24(const QString& name, int width, int height);
    void writeHost4(const QString& name, int width, int height);
    // An 8-bit logo of the values 0 and 255 (a checker of 2-pixel squares).
    void writeLogo(const QString& name, int width, int height);

    // The payload bits of a fixture file, as the payload "Browse" reads them.
    std::string payloadBits(const QString& name) const;
    // Writes `marked`: `host` carrying `bits`, embedded through the pipeline.
    void embed(const QString& host, const QString& marked, const std::string& bits, const MethodSettings& settings);

    // A user's choices in a decoding window.
    void chooseMarked(TFTemplate* window, const QString& name);
    void choosePayload(TFTemplate* window, const QString& name);
    // The source-image "Browse" of either decoding window.
    void chooseSource(TFTemplate* window, const QString& name);
    // Fills the DCT window's password, or the adaptive window's two.
    void typePasswords(TFTemplate* window);
    void pressOk(TFTemplate* window);

    // The decoded payload files in the fixture folder.
    QStringList decodedFiles() const;
    // The bytes of the file the last decoding wrote.
    QByteArray decodedBytes() const;

    QString folder;   // the fixture files, and the current directory after a choice
    QString tempDir;  // the system temporary directory during the test

private:
    QByteArray savedTmpDir_;
    bool hadTmpDir_ = false;
};

}  // namespace lumora::testing
