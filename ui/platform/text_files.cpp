#include "ui/platform/text_files.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <array>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/io/posix_file.h"
#include "payload/payload_reader.h"
#include "ui/platform/local_path.h"

namespace lumora::platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones keep their value, as
// Windows itself decodes them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return text;
}

// The memo's lines joined by LF, every other character as typed (the plain
// text export would turn no-break spaces into spaces).
QString MemoText(const QPlainTextEdit* memo) {
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

}  // namespace

QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return DecodeWindows1252(bytes);
    return text;
}

void LoadLines(QPlainTextEdit* memo, const QString& path) {
    // The payload reader's own checks: a regular file of at most the text
    // payload limit, so that a FIFO never blocks and a device never fills memory.
    const std::string local = LocalPath(path);
    const std::optional<std::string> bytes = ReadTextPayloadFile(local);
    if (!bytes) {
        const posix::ReadableFile file = posix::OpenForReading(local);
        const QString reason = !file.opened()  ? QString::fromStdString(posix::DescribeErrno(file.error))
                               : file.folder() ? QStringLiteral("nama itu adalah sebuah folder")
                                               : QStringLiteral("bukan berkas biasa");
        throw IoError(QStringLiteral("Berkas teks %1 tidak dapat dibaca: %2")
                          .arg(QDir::toNativeSeparators(path), reason)
                          .toStdString());
    }
    SetLines(memo, QByteArray::fromStdString(*bytes));
}

void SetLines(QPlainTextEdit* memo, const QByteArray& bytes) {
    QString text = DecodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    memo->setPlainText(text);
}

QString FirstLine(const QPlainTextEdit* memo) {
    const QString text = MemoText(memo);
    return text.left(text.indexOf(u'\n'));
}

QByteArray TextWithCrLf(const QPlainTextEdit* memo) {
    QString text = MemoText(memo);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toUtf8();
}

}  // namespace lumora::platform
