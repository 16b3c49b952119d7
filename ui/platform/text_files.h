// Text shown in and taken from multi-line edit boxes (memos).
//
// A file's bytes are read as UTF-8, or as Windows-1252 when they are not valid
// UTF-8. Its lines are split at CR LF, LF or CR; a line break at the very end
// ends the last line and makes no empty line after it. A memo's text goes out
// as UTF-8 with its lines joined by CR LF and nothing added at the end.
#pragma once

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

namespace lumora::platform {

QString DecodeText(const QByteArray& bytes);

// Replaces the memo's text by the lines of a text file, read with the checks
// of a text payload: a file that is not a regular file (a FIFO, a device, a
// folder) or cannot be opened throws IoError naming the file, a file above
// the text payload limit throws LoadError; the memo is then unchanged.
void LoadLines(QPlainTextEdit* memo, const QString& path);

// Replaces the memo's text by the lines of a text file's bytes, as LoadLines
// shows them.
void SetLines(QPlainTextEdit* memo, const QByteArray& bytes);

// The memo's first line ("" for an empty memo).
QString FirstLine(const QPlainTextEdit* memo);

// The memo's lines joined by CR LF, as UTF-8 bytes.
QByteArray TextWithCrLf(const QPlainTextEdit* memo);

}  // namespace lumora::platform
