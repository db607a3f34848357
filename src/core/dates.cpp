/*
 * Converts date text between Western "yyyy.mm.dd" and era form, one value at a time or a whole
 * table column in place. Both directions pick the era base from the era letter or from the year.
 * The column conversions start at row 1 and skip rows they cannot read.
 */
#include "core/dates.h"

#include "core/text_utils.h"
#include "grid/cell_table.h"

namespace dates {
namespace {

QString twoDigits(int n)
{
    // Zero-pads to two digits: 6 gives "06".
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The number at 1-based characters [from, from + len), 0 when it is not one.
int numberAt(const QString& text, int from, int len)
{
    bool ok = false;
    const int n = text.mid(from - 1, len).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

QString westernToEra(const QString& western, int baseYear, int eraStartDate)
{
    QString digits = western;
    digits.remove(u'.');
    digits.remove(u'/');
    if (digits.isEmpty() || digits == QStringLiteral("0"))
        return {};
    const int number = digits.left(8).toInt();
    // Compares the whole yyyymmdd number with the era start: "2019/04/30" becomes 20190430, which
    // is below 20190501, so the base is 1988 and the result is "H31.04.30".
    const bool heisei = number < eraStartDate;
    const int base = heisei ? kHeiseiBase : baseYear;
    const int year = digits.left(4).toInt() - base;
    return (heisei ? QStringLiteral("H") : QStringLiteral("R")) + twoDigits(year) + u'.' + digits.mid(4, 2) + u'.' +
           digits.mid(6, 2);
}

QString eraToWestern(const QString& era, int baseYear)
{
    if (era.isEmpty())
        return era;
    int base = 0;
    switch (era[0].unicode()) {
    case u'H':
        base = kHeiseiBase;
        break;
    case u'R':
        base = kReiwaBase;
        break;
    case u'K':
        base = baseYear;
        break;
    default:
        return era;
    }
    // Characters 2 and 3 are the era year, and the text from the dot after them is kept:
    // "R06.05.01" gives 6 + 2018 and ".05.01", so "2024.05.01". A year that is not a number counts
    // as 0.
    return QString::number(numberAt(era, 2, 2) + base) + era.mid(3, 6);
}

void columnToEra(CellTable& table, int column)
{
    for (int r = 1; r < table.rows(); ++r) {
        const QString cell = table.cell(r, column);
        bool ok = false;
        const int y = cell.left(4).toInt(&ok);
        if (!ok || y <= 0)
            continue;
        const QString rest = cell.mid(5, 5);
        QString era;
        // Month and day are compared as text, which works because both are zero-padded: "04.30" <
        // "05.01" keeps April 2019 in Heisei.
        if (y == 2019 && rest < QStringLiteral("05.01"))
            era = QStringLiteral("H31.") + rest;
        else if (y < 2019)
            era = u'H' + twoDigits(y - kHeiseiBase) + u'.' + rest;
        else
            era = u'R' + twoDigits(y - kReiwaBase) + u'.' + rest;
        table.setCell(r, column, era);
    }
}

void columnToWestern(CellTable& table, int column)
{
    for (int r = 1; r < table.rows(); ++r) {
        const QString cell = table.cell(r, column);
        // A year, month or day that is 0 or not a number skips the row.
        if (numberAt(cell, 2, 2) == 0 || numberAt(cell, 5, 2) == 0 || numberAt(cell, 8, 2) == 0)
            continue;
        int base = 0;
        if (cell.startsWith(u'H'))
            base = kHeiseiBase;
        else if (cell.startsWith(u'R'))
            base = kReiwaBase;
        else
            break; // a column in another form from here on is left as it is
        table.setCell(r, column, QString::number(numberAt(cell, 2, 2) + base) + u'.' + cell.mid(4, 5));
    }
}

int leadingYear(const QString& cell)
{
    return text_utils::firstDigits(cell.left(4)).toInt();
}

} // namespace dates
