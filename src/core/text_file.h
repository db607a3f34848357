#pragma once

#include "core/safe_write.h"

#include <QString>
#include <QStringList>

// Text files of the program: CP932, lines ended by CR LF (a lone LF also ends a line when reading).
namespace text_file {

struct ReadResult
{
    bool ok = false;
    QStringList lines;
    QString error;
};

// Reads path (found case-insensitively, as data folders may come from Windows).
ReadResult readLines(const QString& path);

// Splits raw file bytes into decoded lines.
QStringList splitLines(QByteArrayView bytes);

// Encodes lines, each followed by CR LF. Returns false with error set when a character has no CP932 form.
bool encodeLines(const QStringList& lines, QByteArray& out, QString* error = nullptr);

// Writes the lines through the safe-write function. When path names an existing file under another
// letter case, that file is the one replaced.
safe_write::Result writeLines(const QString& path, const QStringList& lines);

} // namespace text_file
