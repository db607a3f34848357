/*
 * Reads and writes CP932 text files as lists of lines, splitting raw bytes on LF and joining lines
 * with CR LF. Paths go through file_utils::resolvePath both for reading and for writing.
 */
#include "core/text_file.h"

#include "core/cp932_codec.h"
#include "core/file_utils.h"

#include <QFile>

namespace text_file {

QStringList splitLines(QByteArrayView bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        // A last line without LF runs to the end, and a trailing LF adds no empty line: "a\r\nb\n"
        // gives "a" and "b".
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0)
            end = size;
        qsizetype stop = end;
        // A CR is dropped only before an LF, so a last line "a\r" without LF keeps its CR.
        if (end < size && stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.append(cp932::decode(bytes.sliced(start, stop - start)));
        start = next;
    }
    return lines;
}

ReadResult readLines(const QString& path)
{
    ReadResult r;
    QFile f(file_utils::resolvePath(path));
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    // readAll can fail after a successful open, and that failure is reported the same way.
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        return r;
    }
    r.lines = splitLines(bytes);
    r.ok = true;
    return r;
}

bool encodeLines(const QStringList& lines, QByteArray& out, QString* error)
{
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() * 2 + 2;
    out.reserve(out.size() + total);
    for (const QString& line : lines) {
        qsizetype bad = -1;
        // On failure, out keeps the lines already appended. bad indexes the first character that
        // cannot be encoded, and a surrogate pair is quoted whole.
        if (!cp932::encode(line, out, &bad)) {
            if (error)
                *error = QStringLiteral("「%1」は保存できない文字です。").arg(line.mid(bad, line[bad].isHighSurrogate() ? 2 : 1));
            return false;
        }
        out.append("\r\n", 2);
    }
    return true;
}

safe_write::Result writeLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    QString error;
    if (!encodeLines(lines, bytes, &error))
        return safe_write::Result{false, error};
    return safe_write::writeFile(file_utils::resolvePath(path), bytes);
}

} // namespace text_file
