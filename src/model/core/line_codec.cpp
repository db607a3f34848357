#include "model/core/line_codec.h"

namespace line_codec {

QString joinCells(const QStringList& cells)
{
    QString line;
    qsizetype total = 0;
    for (const QString& c : cells)
        total += c.size() + 3;
    line.reserve(total);
    for (const QString& cell : cells) {
        // The format has no escape for a double quote: one inside a quoted cell, or one that starts a
        // cell, would end or start a quoted cell on reading and shift the rest of the row. Such quotes
        // are written as the full-width "＂".
        if (cell.contains(u',')) {
            QString c = cell;
            c.replace(u'"', QChar(0xFF02));
            line += u'"' + c + u'"';
        } else if (cell.startsWith(u'"')) {
            line += QChar(0xFF02) + cell.mid(1);
        } else {
            line += cell;
        }
        line += u',';
    }
    // A line break inside a cell must not split the file line: CR LF and a lone LF (as typed in an
    // editor) become "&". A lone CR cannot end a line and stays, so files keep their bytes.
    if (line.contains(u'\n')) {
        line.replace(QStringLiteral("\r\n"), QStringLiteral("&"));
        line.replace(u'\n', u'&');
    }
    return line;
}

QStringList splitRaw(QStringView rest)
{
    QStringList cells;
    while (!rest.isEmpty()) {
        if (rest.front() == u'"') {
            const qsizetype close = rest.indexOf(u'"', 1);
            if (close < 0) { // unterminated quote: the rest is the cell
                cells.append(rest.sliced(1).toString());
                break;
            }
            cells.append(rest.sliced(1, close - 1).toString());
            rest = rest.sliced(qMin(close + 2, rest.size())); // skip the quote and the "," after it
        } else {
            const qsizetype comma = rest.indexOf(u',');
            if (comma < 0) {
                cells.append(rest.toString());
                break;
            }
            cells.append(rest.sliced(0, comma).toString());
            rest = rest.sliced(comma + 1);
        }
    }
    return cells;
}

QStringList splitCells(const QString& line)
{
    if (!line.contains(u'&'))
        return splitRaw(line);
    QString l = line;
    l.replace(u'&', QStringLiteral("\r\n"));
    return splitRaw(l);
}

} // namespace line_codec
