#include "model/core/line_codec.h"

namespace line_codec {
namespace {

// Appends text with its line breaks (CR LF or a lone LF) written as "&", in one pass: a cell may be
// megabytes long, and replacing piece by piece would move the rest of it each time.
void appendBreaksAsAmpersands(QString& line, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            line += u'&';
            ++i;
        } else {
            line += c == u'\n' ? QChar(u'&') : c;
        }
    }
}

// A cell read back: every "&" becomes CR LF, in one pass.
QString cellOf(QStringView text, bool ampersands)
{
    if (!ampersands || !text.contains(u'&'))
        return text.toString();
    QString cell;
    cell.reserve(text.size() + text.count(u'&'));
    for (QChar c : text) {
        if (c == u'&')
            cell += QStringLiteral("\r\n");
        else
            cell += c;
    }
    return cell;
}

QStringList split(QStringView rest, bool ampersands)
{
    QStringList cells;
    while (!rest.isEmpty()) {
        if (rest.front() == u'"') {
            const qsizetype close = rest.indexOf(u'"', 1);
            if (close < 0) { // unterminated quote: the rest is the cell
                cells.append(cellOf(rest.sliced(1), ampersands));
                break;
            }
            cells.append(cellOf(rest.sliced(1, close - 1), ampersands));
            rest = rest.sliced(qMin(close + 2, rest.size())); // skip the quote and the "," after it
        } else {
            const qsizetype comma = rest.indexOf(u',');
            if (comma < 0) {
                cells.append(cellOf(rest, ampersands));
                break;
            }
            cells.append(cellOf(rest.sliced(0, comma), ampersands));
            rest = rest.sliced(comma + 1);
        }
    }
    return cells;
}

} // namespace

QString joinCells(const QStringList& cells)
{
    QString line;
    qsizetype total = 0;
    for (const QString& c : cells)
        total += c.size() + 3;
    line.reserve(total);
    // A line break inside a cell must not split the file line: CR LF and a lone LF (as typed in an
    // editor) become "&". A lone CR cannot end a line and stays, so files keep their bytes.
    for (const QString& cell : cells) {
        // The format has no escape for a double quote: one inside a quoted cell, or one that starts a
        // cell, would end or start a quoted cell on reading and shift the rest of the row. Such quotes
        // are written as the full-width "＂".
        if (cell.contains(u',')) {
            QString c = cell;
            c.replace(u'"', QChar(0xFF02));
            line += u'"';
            appendBreaksAsAmpersands(line, c);
            line += u'"';
        } else if (cell.startsWith(u'"')) {
            line += QChar(0xFF02);
            appendBreaksAsAmpersands(line, QStringView(cell).sliced(1));
        } else {
            appendBreaksAsAmpersands(line, cell);
        }
        line += u',';
    }
    return line;
}

QStringList splitRaw(QStringView line)
{
    return split(line, false);
}

QStringList splitCells(const QString& line)
{
    return split(line, true);
}

} // namespace line_codec
