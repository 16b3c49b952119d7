// A run of the program with an encoding window open, fixture files in a
// folder of their own, the system temporary directory redirected to another,
// and helpers that fill the window the way a user does.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

#include "program_fixture.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class QComboBox;
class QLineEdit;

namespace lumora {
class TFTemplate;
}

namespace lumora::testing {

// Which of the two encoding windows a test drives.
enum class Window { Dct, Adaptive };
const char* WindowName(Window window);

class EncodingTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString file(const QString& name) const { return folder + "/" + name; }

    // Opens the window from the main menu.
    TFTemplate* open(Window window);
    // The window's own boxes: Edit3 and Edit4.
    static QLineEdit* edit3(TFTemplate* window);
    static QLineEdit* edit4(TFTemplate* window);
    // The block-size box.
    static QComboBox* comboBox1(TFTemplate* window);

    // Choices made through the windows' dialogs.
    void chooseImage(TFTemplate* window, const QString& name);
    void choosePayload(TFTemplate* window, const QString& name);
    // Types the strength and password (DCT) or the two passwords (adaptive).
    void typeSettings(TFTemplate* window);
    // Presses "OK"; when `saveAs` is given, the save dialog is confirmed with it.
    void pressOk(TFTemplate* window, const QString& saveAs = {});

    // An 8-bit logo of the values 0 and 255 with `width` x `height` pixels,
    // one payload bit per pixel.
    void writeLogo(const QString& name, int width, int height);
    // A 4-bit palette bitmap.
    void writeBitmap4(const QString& name, int width, int height);

    // The files in the fixture folder and in the temporary directory.
    QStringList folderFiles() const;
    QStringList tempFiles() const;

    // Runs lumora-cli with `args` (in the fixture folder) and expects success.
    void runCli(const QStringList& args);
    static QByteArray bytesOf(const QString& path);

    QString folder;
    QString tempDir;

private:
    QByteArray savedTmpDir_;
    bool hadTmpDir_ = false;
};

// The strength and passwords typeSettings enters.
inline constexpr const char* kStrength = "7";
inline constexpr const char* kDctPassword = "rahasia";
inline constexpr const char* kWatermarkPassword = "acak";
inline constexpr const char* kBlockPassword = "blok";

}  // namespace lumora::testing
