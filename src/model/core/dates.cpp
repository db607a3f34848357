/*
 * Converts date text between Western "yyyy.mm.dd" and era form with an H or R letter, completes
 * dates typed in short forms, and switches a master's date columns when the era box changes.
 * Column conversions walk a CellTable from row 1 and leave unreadable cells as they are. changeEra
 * calls them only when the date mode flips between Western and era, then records the new mode and
 * letter in the small class settings. CutPiriod reads a typed entry either as a whole dotted date
 * or by its digit count, with the year box and calendar month filling the missing parts. It checks
 * the result with QDate before accepting it.
 */
#include "model/core/dates.h"

#include "model/core/settings_files.h"
#include "model/core/text_utils.h"
#include "model/grid/cell_table.h"

namespace dates {
namespace {

// Western years below this have no era form here, and each conversion leaves them Western.
constexpr int kFirstHeiseiYear = 1989;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The number at 1-based characters [from, from + len), 0 when it is not one.
int numberAt(const QString& text, int from, int len)
{
    bool ok = false;
    // from is 1-based, so from - 1 is the QString index: numberAt("R06.05.01", 2, 2) reads "06"
    // and gives 6.
    const int n = text.mid(from - 1, len).toInt(&ok);
    return ok ? n : 0;
}

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // An empty text counts as not all digits, so an empty date part is refused.
    return !text.isEmpty();
}

QString joined(const QString& year, const QString& month, const QString& day)
{
    return year + u'.' + month + u'.' + day;
}

// Only H selects Heisei; any other letter, R included, takes the caller's era base.
int baseOf(QChar letter, int eraBaseYear)
{
    return letter == u'H' ? kHeiseiBase : eraBaseYear;
}

} // namespace

QString westernToEra(const QString& western, int baseYear, int eraStartDate)
{
    QString digits = western;
    digits.remove(u'.');
    digits.remove(u'/');
    if (digits.isEmpty() || digits == QStringLiteral("0"))
        return {};
    // digits holds the date without separators ("2019.04.30" becomes "20190430"); a year below
    // 1989 returns the input unchanged.
    if (digits.left(4).toInt() < kFirstHeiseiYear)
        return western;
    const int number = digits.left(8).toInt();
    // Dates before eraStartDate are Heisei. With the default 20190501, 20190430 gives "H31.04.30"
    // (2019 - 1988), and 20190501 gives "R01.05.01" for baseYear 2018.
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
    // Characters 2-3 are the era year, and the text from index 3 on is appended: "H30.12.01" gives
    // 30 + 1988 = "2018" followed by ".12.01".
    return QString::number(numberAt(era, 2, 2) + base) + era.mid(3, 6);
}

QString todayText(bool eraForm, bool shortForm, int dayOffset, int baseYear, const QDate& today)
{
    const QDate d = today.addDays(dayOffset);
    const QString monthDay = twoDigits(d.month()) + u'.' + twoDigits(d.day());
    if (eraForm)
        return twoDigits(d.year() - baseYear) + u'.' + monthDay;
    if (shortForm)
        return twoDigits(d.year() % 100) + u'.' + monthDay;
    return QString::number(d.year()) + u'.' + monthDay;
}

void columnToEra(CellTable& table, int column)
{
    for (int r = 1; r < table.rows(); ++r) {
        const QString cell = table.cell(r, column);
        bool ok = false;
        const int y = cell.left(4).toInt(&ok);
        // Cells whose first four characters are not a number, such as era dates, are skipped, so a
        // second pass leaves converted cells alone.
        if (!ok || y < kFirstHeiseiYear)
            continue;
        // rest is "mm.dd", and the text comparison with "05.01" splits 2019 at the era change:
        // 2019.04.30 gives H31.04.30, while 2019.05.01 gives R01.05.01.
        const QString rest = cell.mid(5, 5);
        QString era;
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
        // Positions 2, 5 and 8 hold the era year, month and day of "H30.12.01". A cell with any of
        // them zero or unreadable, such as a Western date, is skipped.
        if (numberAt(cell, 2, 2) == 0 || numberAt(cell, 5, 2) == 0 || numberAt(cell, 8, 2) == 0)
            continue;
        int base = 0;
        if (cell.startsWith(u'H'))
            base = kHeiseiBase;
        else if (cell.startsWith(u'R'))
            base = kReiwaBase;
        else
            break; // a column in another form from here on is left as it is
        // cell.mid(4, 5) is "12.01", so "H30.12.01" becomes "2018.12.01".
        table.setCell(r, column, QString::number(numberAt(cell, 2, 2) + base) + u'.' + cell.mid(4, 5));
    }
}

int leadingYear(const QString& cell)
{
    return text_utils::firstDigits(cell.left(4)).toInt();
}

QList<int> dateColumns(const ColumnDefs& columns)
{
    QList<int> result;
    // Only dateCell equal to 1 marks a date column.
    for (int c = 1; c < columns.size(); ++c)
        if (columns[c].dateCell == 1)
            result.append(c);
    return result;
}

DateCompletion CutPiriod(const DateEntry& entry)
{
    // Full-width letters or digits empty the cell with a request for half-width input, before any
    // other check.
    if (text_utils::hasFullWidthAlnum(entry.text))
        return {DateCompletion::Emptied, QString(), QStringLiteral("半角数字で入力して下さい。")};

    const bool era = entry.dateMode == 1;
    const QString abnormal = QStringLiteral("年月日が異常です。");
    QString digits = entry.text;
    QChar typedLetter;
    // A letter is split off only in a dotted entry. Without dots it stays in digits, where the
    // length or digit checks below refuse it.
    if (digits.contains(u'.')) {
        digits.remove(u'.');
        if (digits.startsWith(u'R') || digits.startsWith(u'H')) {
            typedLetter = digits[0];
            digits.remove(0, 1);
        }
    }
    // A refused date stays in the cell as typed, without its dots and letter, for the user to mend.
    const QString kept = digits;
    // Zero parts get the abnormal-date message. An invalid calendar date gets a second message,
    // which is left out when the cell is left with Left or Right. In both cases the cell keeps the
    // stripped text.
    auto checked = [&](int year, int month, int day, const QString& result) -> DateCompletion {
        if (year == 0 || month == 0 || day == 0)
            return {DateCompletion::Kept, kept, abnormal};
        if (!QDate(year, month, day).isValid()) {
            const bool sideways = entry.key == DateKey::Left || entry.key == DateKey::Right;
            return {DateCompletion::Kept, kept, sideways ? QString() : QStringLiteral("年月日が間違っています。")};
        }
        return {DateCompletion::Completed, result, QString()};
    };

    // A whole date with dots keeps the year it was typed with: a Western year, or an era letter with its
    // era year; only a plain two-digit year is completed as the class's dates are.
    const QStringList parts = entry.text.mid(typedLetter.isNull() ? 0 : 1).split(u'.');
    // An era letter names its era: without the year standing apart, its year cannot be told from the rest.
    if (!typedLetter.isNull() && parts.size() != 3)
        return {DateCompletion::Kept, kept, abnormal};
    if (entry.text.contains(u'.') && parts.size() == 3) {
        const QString& y = parts[0];
        // A readable dotted date has a one- or two-digit month and day, and a year of at most two
        // or exactly four digits: "2019.5.1" passes, "219.5.1" does not.
        const bool readable = allDigits(y) && allDigits(parts[1]) && allDigits(parts[2]) && parts[1].size() <= 2 &&
                              parts[2].size() <= 2 && (y.size() <= 2 || y.size() == 4);
        if (!readable)
            return {DateCompletion::Kept, kept, abnormal};
        const QString month = parts[1].rightJustified(2, u'0');
        const QString day = parts[2].rightJustified(2, u'0');
        const int m = month.toInt();
        const int d = day.toInt();
        // A four-digit year with an era letter is refused. A valid Western date becomes era text
        // only in era mode, and westernToEra keeps years before 1989 Western.
        if (y.size() == 4) {
            if (!typedLetter.isNull())
                return {DateCompletion::Kept, kept, abnormal};
            const QString western = joined(y, month, day);
            const DateCompletion done = checked(y.toInt(), m, d, western);
            if (done.outcome != DateCompletion::Completed || !era)
                return done;
            return {DateCompletion::Completed, westernToEra(western, entry.eraBaseYear), QString()};
        }
        const QString yy = y.rightJustified(2, u'0');
        if (!typedLetter.isNull()) {
            // An era year is made Western for the check: "H25.3.10" gives 25 + 1988 = 2013, then
            // "H25.03.10" in era mode or "2013.03.10" otherwise.
            const int western = yy.toInt() + baseOf(typedLetter, entry.eraBaseYear);
            return checked(western, m, d,
                           era ? typedLetter + joined(yy, month, day) : joined(QString::number(western), month, day));
        }
        if (era)
            return checked(yy.toInt() + baseOf(entry.eraLetter, entry.eraBaseYear), m, d,
                           entry.eraLetter + joined(yy, month, day));
        // In Western mode a two-digit year is read as 20yy: "9.6.12" gives "2009.06.12".
        return checked(2000 + yy.toInt(), m, d, joined(QStringLiteral("20") + yy, month, day));
    }

    // Short entries take the year from the year box and, for a day alone, the month from
    // entry.month.
    const QString yearBox = padYear(entry.yearBox);
    const QString letter = era ? QString(entry.eraLetter) : QString();
    const QString month = twoDigits(entry.month);
    const int n = int(digits.size());

    if (n == 1 || n == 2) {
        // The day goes in as typed: the year box and the month are taken to be right.
        if (!allDigits(digits))
            return {DateCompletion::Kept, kept, abnormal};
        return {DateCompletion::Completed, letter + joined(yearBox, month, digits.rightJustified(2, u'0')), QString()};
    }
    // Accepted lengths are 1-2 (day), 4 (mmdd), 6 (yymmdd) and, in Western mode only, 8
    // (yyyymmdd); any other length empties the cell.
    if (n != 4 && n != 6 && (n != 8 || era))
        return {DateCompletion::Emptied, QString(),
                QStringLiteral("年月日の文字数は１文字、２文字、４文字、６文字のどれかです。\r"
                               "詳しい内容はヘルプの「その他...年月日について」をご覧下さい。")};

    QString full = digits;
    // With year box "2024", "0612" becomes "20240612", and a Western "240612" also becomes
    // "20240612". In era mode six digits are already yymmdd.
    if (n == 4)
        full = yearBox + digits;
    else if (n == 6 && !era)
        full = QStringLiteral("20") + digits;
    if (!allDigits(full))
        return {DateCompletion::Kept, kept, abnormal};
    // The last four digits are the month and day, and the rest is the year: "20240612" gives
    // "2024.06.12", and era "060612" gives "R06.06.12", checked as 6 + 2018 = 2024.
    const QString yearText = full.left(full.size() - 4);
    const QString result = letter + joined(yearText, full.mid(full.size() - 4, 2), full.right(2));
    const int year = yearText.toInt() + (era ? baseOf(entry.eraLetter, entry.eraBaseYear) : 0);
    return checked(year, full.mid(full.size() - 4, 2).toInt(), full.right(2).toInt(), result);
}

QStringList eraBoxItems()
{
    return {QStringLiteral("令和"), QStringLiteral("平成"), QStringLiteral("西暦")};
}

EraChoice eraChoiceOf(const MinComSettings& min)
{
    if (min.dateMode != 1)
        return EraChoice::Western;
    // In era mode the era letter comes from the flag string, and any letter but H means Reiwa.
    return flagAt(min.minFlags, flag_pos::eraLetter) == u'H' ? EraChoice::Heisei : EraChoice::Reiwa;
}

QChar letterOf(EraChoice choice)
{
    return choice == EraChoice::Heisei ? u'H' : u'R';
}

QString padYear(const QString& year)
{
    // Only a single character is padded: "6" becomes "06", while "2024" comes back unchanged.
    return year.size() == 1 ? u'0' + year : year;
}

QString yearBoxText(EraChoice choice, const QDate& today, int eraBaseYear)
{
    switch (choice) {
    case EraChoice::Reiwa:
        return padYear(QString::number(today.year() - eraBaseYear));
    case EraChoice::Heisei:
        return padYear(QString::number(today.year() - kHeiseiBase));
    case EraChoice::Western:
        break;
    }
    return QString::number(today.year());
}

bool changeEra(CellTable& table, const ColumnDefs& columns, MinComSettings& min, EraChoice choice)
{
    const bool wasEra = min.dateMode == 1;
    const bool toEra = choice != EraChoice::Western;
    // Switching from Reiwa to Heisei does not flip the mode, so it only changes the letter flag
    // and leaves the cells as they are.
    const bool convert = wasEra != toEra;
    if (convert) {
        for (int c : dateColumns(columns)) {
            if (toEra)
                columnToEra(table, c);
            else
                columnToWestern(table, c);
        }
    }
    min.dateMode = toEra ? 1 : 0;
    // The letter flag keeps its old value when switching to Western.
    if (toEra)
        setFlag(min.minFlags, flag_pos::eraLetter, letterOf(choice));
    return convert;
}

QString addEraLettersQuestion(QChar letter)
{
    const QString era = letter == u'H' ? QStringLiteral("平成(H)") : QStringLiteral("令和(R)");
    return QStringLiteral("和暦の先頭に") + era + QStringLiteral("を付けますす。") + QStringLiteral("\r") +
           QStringLiteral("   ") + QStringLiteral("\r") + QStringLiteral("【入力中の和暦元号】に従って変更します。");
}

bool addEraLetters(CellTable& table, const QList<int>& columns, QChar letter)
{
    bool changed = false;
    for (int c : columns) {
        if (c < 0)
            continue;
        for (int r = 1; r < table.rows(); ++r) {
            const QString cell = table.cell(r, c);
            // Positions 1, 4 and 7 are the year, month and day of an unlettered "06.05.01".
            // Lettered cells and Western cells fail these reads and are skipped.
            if (numberAt(cell, 1, 2) == 0 || numberAt(cell, 4, 2) == 0 || numberAt(cell, 7, 2) == 0)
                continue;
            if (cell.startsWith(u'H') || cell.startsWith(u'R'))
                continue;
            table.setCell(r, c, letter + cell);
            changed = true;
        }
    }
    return changed;
}

} // namespace dates
