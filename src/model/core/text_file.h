#pragma once

#include "model/core/safe_write.h"

#include <QString>
#include <QStringList>

// Text files of the program: CP932, lines ended by CR LF (a lone LF also ends a line when reading).
namespace text_file {

// No file the program reads is larger: a full master (9,999 rows of 33 columns) stays well below it.
constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

struct ReadResult
{
    bool ok = false;
    QStringList lines;
    QString error;
};

// The bytes of path (found case-insensitively, as data folders may come from Windows). Only a regular
// file (or a link to one) is read, and only up to kMaxReadBytes: a pipe or a device would block or never
// end. Returns false with error set.
bool readBytes(const QString& path, QByteArray& bytes, QString& error);

// Reads path as readBytes does and splits it into lines.
ReadResult readLines(const QString& path);

// The reason given for a table file whose line ends were lost: everything is on its first line.
QString lineEndsLostMessage();

// Splits raw file bytes into decoded lines.
QStringList splitLines(QByteArrayView bytes);

// Calls line(bytes of the line, without its end) for each line until it returns false.
template <class Line> void forEachLine(QByteArrayView bytes, Line line)
{
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype stop = end;
        if (end < size && stop > start && bytes[stop - 1] == '\r')
            --stop;
        if (!line(bytes.sliced(start, stop - start)))
            return;
        start = next;
    }
}

// Encodes lines, each followed by CR LF. Returns false with error set when a character has no CP932 form.
bool encodeLines(const QStringList& lines, QByteArray& out, QString* error = nullptr);

// Writes the lines through the safe-write function. When path names an existing file under another
// letter case, that file is the one replaced.
safe_write::Result writeLines(const QString& path, const QStringList& lines);

} // namespace text_file
