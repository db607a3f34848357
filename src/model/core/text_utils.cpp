/*
 * Stateless text and number helpers: fixed-width cuts and padding, splitting around a character or
 * separator, full-width folding, amount formatting through the grid's number formatter, clamped
 * rounding to a 64-bit integer, and a shell sort of the leading part of a list.
 */
#include "model/core/text_utils.h"

#include "model/grid/grid_format.h"

#include <cmath>
#include <limits>

namespace text_utils {

QString leftPadded(const QString& text, int n)
{
    if (n <= 0)
        return {};
    // Cut first, then padded: ("abc", 5) gives "abc  " and ("abcdef", 3) gives "abc".
    return text.left(n).leftJustified(n, u' ');
}

QString midPadded(const QString& text, int index, int n)
{
    if (n <= 0)
        return {};
    // A negative index reads from the start; an index past the end gives n blanks.
    return text.mid(qMax(0, index), n).leftJustified(n, u' ');
}

QString rightJustified(const QString& text, int n)
{
    if (n <= 0)
        return {};
    if (text.size() >= n)
        return text.right(n);
    return QString(n - text.size(), u' ') + text;
}

QString beforeChar(const QString& text, QChar c)
{
    const qsizetype i = text.indexOf(c);
    return i < 0 ? text : text.left(i);
}

QString beforeText(const QString& text, const QString& separator)
{
    const qsizetype i = text.indexOf(separator);
    // i <= 0 covers both cases that give empty: separator absent (-1) and separator at the start
    // (0).
    return i <= 0 ? QString() : text.left(i);
}

QString afterLast(const QString& text, QChar c)
{
    const qsizetype i = text.lastIndexOf(c);
    return i < 0 ? QString() : text.mid(i + 1);
}

QString firstDigits(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && !(text[start] >= u'0' && text[start] <= u'9'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return text.mid(start, end - start);
}

QString normaliseBlank(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x3000), QStringLiteral("  "));
    return t.trimmed();
}

bool hasFullWidthAlnum(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF5A)
            return true;
    return false;
}

QString foldFullWidth(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF5A)
            c = QChar(c.unicode() - 0xFEE0);
    return t;
}

QString formatAmount(const QString& text, int width, bool withSeparators)
{
    QString t = text;
    if (t != QStringLiteral("-") && !t.isEmpty() && withSeparators && !t.contains(u',')) {
        // Rounded on the decimal digits, so an amount of any size keeps its value; a text that is not a
        // number is shown as typed.
        bool notANumber = false;
        GridColumnFormat whole;
        whole.showZero = true;
        const QString formatted = grid_format::ShowNumGrid(whole, t, true, &notANumber);
        if (!notANumber)
            t = formatted;
    }
    // The width never cuts: a text longer than width comes back whole.
    return rightJustified(t, qMax(width, int(t.size())));
}

qint64 roundHalfAway(double value)
{
    const double r = std::round(value);
    if (std::isnan(r))
        return 0;
    // Beyond the 64-bit range the nearest end of it (a conversion out of range is undefined).
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (r < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

void shellSort(QList<int>& numbers, int n)
{
    // With n = 5 (four values plus the trailing 0) count is 4, so entries 0 to 3 are sorted; fewer
    // than two entries need no sorting.
    const int count = qMin(n - 1, int(numbers.size()));
    if (count < 2)
        return;
    int gap = 1;
    // The first gap comes from n, not count: n = 20 gives gaps 13, 4, 1, since the loop stops on
    // the first gap not below 20 / 3 = 6.
    while (gap < n / 3)
        gap = 3 * gap + 1;
    for (; gap > 0; gap /= 3) {
        for (int i = gap; i < count; ++i) {
            const int v = numbers[i];
            int j = i;
            while (j >= gap && numbers[j - gap] > v) {
                numbers[j] = numbers[j - gap];
                j -= gap;
            }
            numbers[j] = v;
        }
    }
}

} // namespace text_utils
