/*
 * Reads and writes settings files as lists of lines. Reader keeps one cursor over its lines: a
 * number takes the first token of the next non-blank line and drops the rest of that line, and a
 * text takes the next line whole. Writer appends one line per value.
 */
#include "model/core/settings_io.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace settings_io {
namespace {

bool isBlank(QChar c)
{
    // Control characters count as blanks too, so a tab or a CR left on a line never ends up in a
    // token.
    return c.unicode() <= u' ';
}

} // namespace

Reader::Reader(QStringList lines) : m_lines(std::move(lines)) {}

QString Reader::nextToken()
{
    while (m_line < m_lines.size()) {
        const QString& line = m_lines.at(m_line);
        qsizetype start = 0;
        while (start < line.size() && isBlank(line[start]))
            ++start;
        if (start == line.size()) {
            ++m_line;
            continue;
        }
        qsizetype end = start;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        // The rest of the line is dropped: "12 34" reads 12, and the next read starts on the
        // following line.
        ++m_line;
        return line.mid(start, end - start);
    }
    return {};
}

int Reader::readInt()
{
    const QString token = nextToken();
    // Past the end a number reads 0 without clearing ok().
    if (token.isEmpty())
        return 0;
    bool ok = false;
    const int value = token.toInt(&ok, 10);
    if (!ok)
        m_ok = false;
    return ok ? value : 0;
}

double Reader::readReal()
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString token = nextToken();
    if (token.isEmpty())
        return 0;
    bool ok = number.match(token).hasMatch();
    const double value = ok ? token.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(value)) {
        m_ok = false;
        return 0;
    }
    return value;
}

QString Reader::readText()
{
    return m_line < m_lines.size() ? m_lines.at(m_line++) : QString();
}

QString Reader::readSwitches()
{
    return readText().left(30);
}

void Writer::writeInt(int value)
{
    m_lines.append(QString::number(value));
}

void Writer::writeReal(double value)
{
    m_lines.append(formatReal(value));
}

void Writer::writeText(const QString& value)
{
    m_lines.append(value);
}

QString formatReal(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // QString::number ignores the locale, unlike printf; it gives "4.54122500000000E+04".
    const QString s = QString::number(value, 'E', 14);
    const qsizetype e = s.indexOf(u'E');
    const QString mantissa = s.left(e);
    const QChar expSign = s.at(e + 1);
    const QString expDigits = s.mid(e + 2).rightJustified(4, u'0');
    // A blank stands in for the plus sign, so 45412.25 gives " 4.54122500000000E+0004", 23
    // characters.
    return (mantissa.startsWith(u'-') ? QString() : QStringLiteral(" ")) + mantissa + u'E' + expSign + expDigits;
}

} // namespace settings_io

bool settings_io::Reader::atEnd() const
{
    for (qsizetype i = m_line; i < m_lines.size(); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            return false;
    return true;
}
