/*
 * Exercises the date helpers with Qt Test's data-driven pattern: each `_data` slot builds named
 * rows, and the matching slot fetches one row, calls the helper and compares the results. Typed
 * entries go through `CutPiriod`, which is checked for its completed text, its outcome and its
 * message. Other slots cover today's date text, converting a table column between Western and era
 * form, switching era in the settings, year box text, padding and adding era letters. Tables are
 * built with row 0 as the header and data from row 1. Every call passes 2018 as the era base year.
 */
#include "model/core/dates.h"
#include "model/master/master_file.h"
#include "model/core/settings_files.h"
#include "model/grid/cell_table.h"

#include <QTest>

using namespace Qt::StringLiterals;

using dates::DateCompletion;
using dates::DateKey;
using dates::EraChoice;

// These declarations let `DateKey` and `EraChoice` be stored as `QTest::addColumn` types and read
// back with `QFETCH`; without them those columns do not compile.
Q_DECLARE_METATYPE(dates::DateKey)
Q_DECLARE_METATYPE(dates::EraChoice)

namespace {

// Expected message for digit counts the completion rejects. The rows below use it for 3, 5, 7 and
// 9 digits, a lone dot, and eight digits in era mode. Messages are compared exactly, so the
// embedded `\r` must match.
const QString kDigitCount = QStringLiteral("年月日の文字数は１文字、２文字、４文字、６文字のどれかです。\r"
                                           "詳しい内容はヘルプの「その他...年月日について」をご覧下さい。");
// Expected whenever full-width characters are typed, whether digits or a letter; those entries are
// emptied.
const QString kHalfWidth = QStringLiteral("半角数字で入力して下さい。");
// Expected for malformed input: non-digit parts, an unknown letter, a zero month or day, an empty
// year box, or a dotted form whose parts have the wrong lengths.
const QString kAbnormal = QStringLiteral("年月日が異常です。");
// Expected for a month and day that do not exist in that year. The rows show it only for the Enter
// and Up keys; Left and Right keep the text without a message.
const QString kWrong = QStringLiteral("年月日が間違っています。");

// One data column (1) beside the row numbers.
void fillColumn(CellTable& table, const QStringList& cells)
{
    // The header row is row 0, so data starts at row 1 and the row number written for cells[i] is
    // i + 1.
    QList<QStringList> rows{{QStringLiteral(" No"), QStringLiteral("date")}};
    for (int i = 0; i < cells.size(); ++i)
        rows.append({QString::number(i + 1), cells[i]});
    // The second argument is the column count: the row-number column plus data column 1.
    table.reset(rows, 2);
}

// Reads one column from row 1 down, skipping the header, so it lines up with the list given to
// `fillColumn`.
QStringList cellsOf(const CellTable& table, int column)
{
    QStringList cells;
    for (int r = 1; r < table.rows(); ++r)
        cells.append(table.cell(r, column));
    return cells;
}

} // namespace

// Each private slot runs as a test case, and a slot with a `_data` twin runs once per row its twin
// adds.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    // Outcome is stored as an int so each row can be compared with `int(done.outcome)` after the
    // call.
    void completesTypedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<DateKey>("key");
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("yearBox");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");

        const int done = DateCompletion::Completed;
        const int emptied = DateCompletion::Emptied;
        const int kept = DateCompletion::Kept;
        const QString R = QStringLiteral("R");
        const QString H = QStringLiteral("H");
        const QString y2024 = QStringLiteral("2024");
        const QString y06 = QStringLiteral("06");
        // Default-constructed, so rows using it expect an empty message.
        const QString none;
        // Western mode, year box 2024, the calendar in May.
        QTest::newRow("day") << "7" << DateKey::Enter << 0 << y2024 << R << "2024.05.07" << done << none;
        QTest::newRow("two-digit day") << "15" << DateKey::Down << 0 << y2024 << R << "2024.05.15" << done << none;
        // One or two typed digits are taken as a day and filled in without a range check, so 45
        // gives 2024.05.45.
        QTest::newRow("day not checked") << "45" << DateKey::Enter << 0 << y2024 << R << "2024.05.45" << done << none;
        QTest::newRow("day not a number") << "ab" << DateKey::Enter << 0 << y2024 << R << "ab" << kept << kAbnormal;
        QTest::newRow("month and day") << "0612" << DateKey::Enter << 0 << y2024 << R << "2024.06.12" << done << none;
        // Six digits are year, month and day; the two-digit year gets the prefix 20, so 24 becomes
        // 2024.
        QTest::newRow("six digits") << "240612" << DateKey::Enter << 0 << y2024 << R << "2024.06.12" << done << none;
        // 98 also gets 20 and becomes 2098, not 1998; the dotted two-digit year below is handled
        // the same way.
        QTest::newRow("six digits are this century")
            << "980612" << DateKey::Enter << 0 << y2024 << R << "2098.06.12" << done << none;
        QTest::newRow("dotted 1900s") << "1998.06.12" << DateKey::Enter << 0 << y2024 << R << "1998.06.12" << done
                                      << none;
        QTest::newRow("dotted 2000s") << "2001.06.12" << DateKey::Up << 0 << y2024 << R << "2001.06.12" << done << none;
        QTest::newRow("dotted two-digit year")
            << "06.06.12" << DateKey::Enter << 0 << y2024 << R << "2006.06.12" << done << none;
        QTest::newRow("eight digits") << "20240612" << DateKey::Enter << 0 << y2024 << R << "2024.06.12" << done
                                      << none;
        // In Western mode an era year is converted. With base year 2018, R06 is 2018 + 6 = 2024,
        // and H10 comes out as 1998.
        QTest::newRow("era year typed in Western mode")
            << "H10.06.12" << DateKey::Enter << 0 << y2024 << R << "1998.06.12" << done << none;
        QTest::newRow("Reiwa year typed in Western mode")
            << "R06.06.12" << DateKey::Enter << 0 << y2024 << R << "2024.06.12" << done << none;
        QTest::newRow("dotted two-digit year, not the year box")
            << "99.05.01" << DateKey::Enter << 0 << y2024 << R << "2099.05.01" << done << none;
        QTest::newRow("dotted one-digit month and day")
            << "2024.6.1" << DateKey::Enter << 0 << y2024 << R << "2024.06.01" << done << none;
        // Rejected text is kept with its dots removed. An unknown letter stays, while H or R is
        // dropped, as the next two rows show.
        QTest::newRow("unknown letter") << "X06.06.12" << DateKey::Enter << 0 << y2024 << R << "X060612" << kept
                                        << kAbnormal;
        QTest::newRow("letter before a Western year")
            << "H1998.06.12" << DateKey::Enter << 0 << y2024 << R << "19980612" << kept << kAbnormal;
        QTest::newRow("era letter before month and day run together")
            << "H10.0612" << DateKey::Enter << 0 << y2024 << R << "100612" << kept << kAbnormal;
        // A year must have two or four digits, so three digits are rejected and the text is kept
        // without dots.
        QTest::newRow("three-digit year")
            << "199.06.12" << DateKey::Enter << 0 << y2024 << R << "1990612" << kept << kAbnormal;
        QTest::newRow("dotted letters") << "2024.0a.12" << DateKey::Enter << 0 << y2024 << R << "20240a12" << kept
                                        << kAbnormal;
        // Emptied rows clear the text and give the digit-count message instead of keeping what was
        // typed.
        QTest::newRow("three digits") << "123" << DateKey::Enter << 0 << y2024 << R << "" << emptied << kDigitCount;
        QTest::newRow("five digits") << "12345" << DateKey::Enter << 0 << y2024 << R << "" << emptied << kDigitCount;
        QTest::newRow("seven digits") << "1234567" << DateKey::Left << 0 << y2024 << R << "" << emptied << kDigitCount;
        QTest::newRow("nine digits") << "202406121" << DateKey::Enter << 0 << y2024 << R << "" << emptied
                                     << kDigitCount;
        QTest::newRow("dots only") << "." << DateKey::Enter << 0 << y2024 << R << "" << emptied << kDigitCount;
        QTest::newRow("full-width digits")
            << "０６１２" << DateKey::Enter << 0 << y2024 << R << "" << emptied << kHalfWidth;
        // Full-width input is emptied even in era mode with the Right key.
        QTest::newRow("full-width letter")
            << "Ｒ06.06.12" << DateKey::Right << 1 << y06 << R << "" << emptied << kHalfWidth;
        // 2024 has no February 30. Enter and Up report it, while the Left and Right rows keep the
        // text without a message.
        QTest::newRow("no such day") << "2024.02.30" << DateKey::Enter << 0 << y2024 << R << "20240230" << kept
                                     << kWrong;
        QTest::newRow("no such day, up") << "2024.02.30" << DateKey::Up << 0 << y2024 << R << "20240230" << kept
                                         << kWrong;
        QTest::newRow("no such day, left")
            << "2024.02.30" << DateKey::Left << 0 << y2024 << R << "20240230" << kept << none;
        QTest::newRow("no such day, right") << "0230" << DateKey::Right << 0 << y2024 << R << "0230" << kept << none;
        // Month and day only take the year from the box; 2024 is a leap year, so February 29 is
        // accepted.
        QTest::newRow("leap day") << "0229" << DateKey::Enter << 0 << y2024 << R << "2024.02.29" << done << none;
        QTest::newRow("month 0") << "0012" << DateKey::Enter << 0 << y2024 << R << "0012" << kept << kAbnormal;
        QTest::newRow("day 0") << "2024.06.00" << DateKey::Enter << 0 << y2024 << R << "20240600" << kept << kAbnormal;
        // A zero day is reported even with the Left key, unlike the calendar check above.
        QTest::newRow("day 0, left") << "0600" << DateKey::Left << 0 << y2024 << R << "0600" << kept << kAbnormal;
        // With an empty year box, month and day cannot be completed, so the text is kept as
        // malformed.
        QTest::newRow("empty year box") << "0612" << DateKey::Enter << 0 << "" << R << "0612" << kept << kAbnormal;
        QTest::newRow("letters inside") << "06a2" << DateKey::Enter << 0 << y2024 << R << "06a2" << kept << kAbnormal;
        // Era mode.
        QTest::newRow("era month and day") << "0612" << DateKey::Enter << 1 << y06 << R << "R06.06.12" << done << none;
        // A lone day takes the month from `entry.month`, which is 5, and the era letter from the
        // letter box.
        QTest::newRow("era day") << "7" << DateKey::Enter << 1 << y06 << R << "R06.05.07" << done << none;
        // A one-character year box is padded, so 6 gives R06.
        QTest::newRow("era one-character year box")
            << "0612" << DateKey::Enter << 1 << "6" << R << "R06.06.12" << done << none;
        QTest::newRow("era one-character year box, day")
            << "9" << DateKey::Enter << 1 << "6" << R << "R06.05.09" << done << none;
        // Six digits in era mode take the letter box's era, here H30.
        QTest::newRow("era six digits") << "300612" << DateKey::Enter << 1 << y06 << H << "H30.06.12" << done << none;
        QTest::newRow("era typed with letter")
            << "R05.01.02" << DateKey::Enter << 1 << y06 << R << "R05.01.02" << done << none;
        // A typed letter wins over the letter box.
        QTest::newRow("era typed with its own letter keeps its era")
            << "R05.01.02" << DateKey::Enter << 1 << y06 << H << "R05.01.02" << done << none;
        QTest::newRow("era Heisei year kept")
            << "H25.03.10" << DateKey::Enter << 1 << y06 << R << "H25.03.10" << done << none;
        QTest::newRow("era dotted without letter takes the era box's")
            << "25.03.10" << DateKey::Enter << 1 << y06 << H << "H25.03.10" << done << none;
        // A four-digit year is converted by its date, so 2024 becomes R06 and 1998 becomes H10.
        QTest::newRow("era Western year becomes Reiwa")
            << "2024.06.12" << DateKey::Enter << 1 << y06 << R << "R06.06.12" << done << none;
        QTest::newRow("era Western year becomes Heisei")
            << "1998.06.12" << DateKey::Enter << 1 << y06 << R << "H10.06.12" << done << none;
        // April 30, 2019 is still Heisei (H31), matching the era boundary in the column tests.
        QTest::newRow("era last Heisei day")
            << "2019.04.30" << DateKey::Enter << 1 << y06 << R << "H31.04.30" << done << none;
        // Years before Heisei stay in Western form.
        QTest::newRow("era year before Heisei stays Western")
            << "1985.01.02" << DateKey::Enter << 1 << y06 << R << "1985.01.02" << done << none;
        QTest::newRow("era Western year, no such day")
            << "2023.02.29" << DateKey::Enter << 1 << y06 << R << "20230229" << kept << kWrong;
        // A dotted era year followed by month and day run together is malformed; the letter and
        // dots are dropped from the kept text.
        QTest::newRow("era other letter before month and day run together")
            << "R06.0612" << DateKey::Enter << 1 << y06 << H << "060612" << kept << kAbnormal;
        // Eight digits complete in Western mode but are rejected in era mode.
        QTest::newRow("era eight digits")
            << "20240612" << DateKey::Enter << 1 << y06 << R << "" << emptied << kDigitCount;
        QTest::newRow("era no such day") << "R06.02.30" << DateKey::Enter << 1 << y06 << R << "060230" << kept
                                         << kWrong;
        // H04 is 1992, a leap year, so February 29 is accepted. R07 is 2018 + 7 = 2025, which is
        // not a leap year, so the next row fails.
        QTest::newRow("era Heisei leap day")
            << "0229" << DateKey::Enter << 1 << "04" << H << "H04.02.29" << done << none;
        QTest::newRow("era Reiwa not a leap year")
            << "0229" << DateKey::Enter << 1 << "07" << R << "0229" << kept << kWrong;
        QTest::newRow("era month 0") << "060012" << DateKey::Enter << 1 << y06 << R << "060012" << kept << kAbnormal;
    }

    void completesTypedDates()
    {
        QFETCH(QString, typed);
        QFETCH(DateKey, key);
        QFETCH(int, dateMode);
        QFETCH(QString, yearBox);
        QFETCH(QString, letter);
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        // `month` is the calendar month shown when typing and `eraBaseYear` is the Reiwa base
        // year; both are the same for every row.
        dates::DateEntry entry;
        entry.text = typed;
        entry.key = key;
        entry.dateMode = dateMode;
        entry.yearBox = yearBox;
        // `letter[0]` needs a non-empty letter; every row gives R or H.
        entry.eraLetter = letter[0];
        entry.month = 5;
        entry.eraBaseYear = 2018;
        // `CutPiriod` returns the resulting text, the outcome and any message together, and all
        // three are checked.
        const DateCompletion done = dates::CutPiriod(entry);
        QCOMPARE(done.text, text);
        QCOMPARE(int(done.outcome), outcome);
        QCOMPARE(done.message, message);
    }

    void todayText_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("eraForm");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("Western") << QDate(2024, 5, 7) << false << false << 0 << "2024.05.07";
        // The offset is added in days, so December 31 plus 1 crosses into the next year.
        QTest::newRow("tomorrow into the next year") << QDate(2024, 12, 31) << false << false << 1 << "2025.01.01";
        // Minus one day from March 1, 2024 lands on the leap day.
        QTest::newRow("yesterday") << QDate(2024, 3, 1) << false << false << -1 << "2024.02.29";
        // Era form gives the era year without a letter: 2024 - 2018 = 06.
        QTest::newRow("era") << QDate(2024, 5, 7) << true << false << 0 << "06.05.07";
        QTest::newRow("era wins over short") << QDate(2024, 5, 7) << true << true << 0 << "06.05.07";
        // Short form keeps only the last two digits of the year, here after adding a day to
        // 2009.11.30.
        QTest::newRow("short") << QDate(2009, 11, 30) << false << true << 1 << "09.12.01";
    }

    void todayText()
    {
        QFETCH(QDate, today);
        QFETCH(bool, eraForm);
        QFETCH(bool, shortForm);
        QFETCH(int, offset);
        QFETCH(QString, text);
        // Today is passed in, so the result does not depend on the clock.
        QCOMPARE(dates::todayText(eraForm, shortForm, offset, 2018, today), text);
    }

    void columnToEra_data()
    {
        QTest::addColumn<QString>("western");
        QTest::addColumn<QString>("era");
        // These rows pin the era boundary: April 30, 2019 is H31 and May 1, 2019 is R01.
        QTest::newRow("last Heisei day") << "2019.04.30"
                                         << "H31.04.30";
        QTest::newRow("first Reiwa day") << "2019.05.01"
                                         << "R01.05.01";
        QTest::newRow("Heisei 7") << "1995.03.03"
                                  << "H07.03.03";
        // Heisei starts on January 8, 1989; the day before that era, 1988.12.31, stays Western.
        QTest::newRow("first Heisei year") << "1989.01.08"
                                           << "H01.01.08";
        QTest::newRow("Reiwa 6") << "2024.12.31"
                                 << "R06.12.31";
        QTest::newRow("before Heisei stays Western") << "1988.12.31"
                                                     << "1988.12.31";
        // Cells already in era form, non-date text and empty cells are left as they are.
        QTest::newRow("already era") << "R06.05.01"
                                     << "R06.05.01";
        QTest::newRow("text") << "不明"
                              << "不明";
        QTest::newRow("empty") << ""
                               << "";
    }

    void columnToEra()
    {
        QFETCH(QString, western);
        QFETCH(QString, era);
        CellTable table;
        fillColumn(table, {western});
        // Converts data column 1 in place; the header cell must come through unchanged.
        dates::columnToEra(table, 1);
        QCOMPARE(table.cell(1, 1), era);
        QCOMPARE(table.cell(0, 1), QStringLiteral("date"));
    }

    void columnToWestern_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("western");
        QTest::newRow("Heisei 7") << QStringList{u"H07.03.03"_s} << QStringList{u"1995.03.03"_s};
        QTest::newRow("era boundary") << QStringList{u"H31.04.30"_s, u"R01.05.01"_s}
                                      << QStringList{u"2019.04.30"_s, u"2019.05.01"_s};
        QTest::newRow("empty and Western cells are passed over")
            << QStringList{u""_s, u"2024.05.01"_s, u"R06.05.01"_s}
            << QStringList{u""_s, u"2024.05.01"_s, u"2024.05.01"_s};
        // Cells with a zero year, month or day are skipped, while later cells are still converted.
        QTest::newRow("a zero part is passed over") << QStringList{u"R00.05.01"_s, u"H10.00.01"_s, u"R06.05.01"_s}
                                                    << QStringList{u"R00.05.01"_s, u"H10.00.01"_s, u"2024.05.01"_s};
        // An era letter other than H or R stops the conversion: H08 after S63 is left unconverted.
        QTest::newRow("another era stops the column") << QStringList{u"H07.03.03"_s, u"S63.01.01"_s, u"H08.01.01"_s}
                                                      << QStringList{u"1995.03.03"_s, u"S63.01.01"_s, u"H08.01.01"_s};
        // A cell without a letter is skipped rather than stopping the column.
        QTest::newRow("a date without letter is passed over")
            << QStringList{u"R02.01.01"_s, u"06.05.01"_s, u"R03.01.01"_s}
            << QStringList{u"2020.01.01"_s, u"06.05.01"_s, u"2021.01.01"_s};
    }

    void columnToWestern()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, western);
        CellTable table;
        fillColumn(table, cells);
        dates::columnToWestern(table, 1);
        QCOMPARE(cellsOf(table, 1), western);
    }

    // Both directions return a pre-Heisei Western date unchanged.
    void westernToEraKeepsDatesBeforeHeisei()
    {
        QCOMPARE(dates::westernToEra(QStringLiteral("1985.01.01"), 2018), QStringLiteral("1985.01.01"));
        QCOMPARE(dates::eraToWestern(QStringLiteral("1985.01.01"), 2018), QStringLiteral("1985.01.01"));
    }

    void eraChangeConvertsTheDateColumns_data()
    {
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<EraChoice>("choice");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<QString>("newLetter");
        QTest::newRow("Western to Reiwa") << 0 << "R" << EraChoice::Reiwa << "2024.05.01"
                                          << "R06.05.01" << true << 1 << "R";
        // Choosing Heisei from Western mode still converts by date, so 2024 becomes R06; only the
        // letter box changes to H.
        QTest::newRow("Western to Heisei converts by the date") << 0 << "R" << EraChoice::Heisei << "2024.05.01"
                                                                << "R06.05.01" << true << 1 << "H";
        // Era to Western converts H30 to 2018 and leaves the letter flag as it was.
        QTest::newRow("era to Western") << 1 << "H" << EraChoice::Western << "H30.12.01"
                                        << "2018.12.01" << true << 0 << "H";
        // Switching between eras rewrites no cells, so the call returns false while the letter
        // still changes.
        QTest::newRow("Reiwa to Heisei only changes the letter") << 1 << "R" << EraChoice::Heisei << "R06.05.01"
                                                                 << "R06.05.01" << false << 1 << "H";
        QTest::newRow("Western stays Western") << 0 << "R" << EraChoice::Western << "2024.05.01"
                                               << "2024.05.01" << false << 0 << "R";
    }

    void eraChangeConvertsTheDateColumns()
    {
        QFETCH(int, dateMode);
        QFETCH(QString, letter);
        QFETCH(EraChoice, choice);
        QFETCH(QString, birthDate);
        QFETCH(QString, expected);
        QFETCH(bool, converted);
        QFETCH(int, newMode);
        QFETCH(QString, newLetter);
        // Positions come from the default column set, so the test follows whatever index each
        // named column gets.
        const ColumnDefs columns = buildDefaultColumns(96);
        const ColumnPositions pos = findColumnPositions(columns);
        // The date columns are exactly these three, in this order.
        QCOMPARE(dates::dateColumns(columns), (QList<int>{pos.wymd(), pos.wkmd(), pos.whmd()}));
        CellTable table;
        // A header row and one data row, each widened to the full column count by `reset`.
        table.reset({QStringList(), QStringList()}, int(columns.size()));
        table.setCell(1, pos.wymd(), birthDate);
        table.setCell(1, pos.whmd(), birthDate);
        table.setCell(1, pos.wbik(), birthDate); // remarks are no date column
        MinComSettings min;
        min.dateMode = dateMode;
        // The era letter is stored as a character inside `minFlags`, not as a separate field.
        setFlag(min.minFlags, flag_pos::eraLetter, letter[0]);

        // The return value tells whether any date cells were rewritten, which is the `converted`
        // column.
        QCOMPARE(dates::changeEra(table, columns, min, choice), converted);
        QCOMPARE(table.cell(1, pos.wymd()), expected);
        QCOMPARE(table.cell(1, pos.whmd()), expected);
        QCOMPARE(table.cell(1, pos.wbik()), birthDate);
        QCOMPARE(min.dateMode, newMode);
        QCOMPARE(flagAt(min.minFlags, flag_pos::eraLetter), newLetter[0]);
        // The choice must be readable back from the updated mode and letter.
        QCOMPARE(dates::eraChoiceOf(min), choice);
    }

    void yearBoxText_data()
    {
        QTest::addColumn<EraChoice>("choice");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        // A Reiwa year is the year minus 2018, padded to two digits: 2026 gives 08 and 2030 gives
        // 12.
        QTest::newRow("Reiwa 8") << EraChoice::Reiwa << QDate(2026, 1, 1) << "08";
        QTest::newRow("Reiwa 1") << EraChoice::Reiwa << QDate(2019, 12, 31) << "01";
        QTest::newRow("Reiwa 12") << EraChoice::Reiwa << QDate(2030, 6, 1) << "12";
        // Heisei keeps counting past its end: 2026 gives 38.
        QTest::newRow("Heisei") << EraChoice::Heisei << QDate(2026, 1, 1) << "38";
        QTest::newRow("Western") << EraChoice::Western << QDate(2026, 1, 1) << "2026";
    }

    void yearBoxText()
    {
        QFETCH(EraChoice, choice);
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QCOMPARE(dates::yearBoxText(choice, today, 2018), year);
    }

    void oneCharacterYearIsPadded_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("padded");
        QTest::newRow("one") << "6"
                             << "06";
        QTest::newRow("two") << "16"
                             << "16";
        QTest::newRow("four") << "2024"
                              << "2024";
        QTest::newRow("empty") << ""
                               << "";
    }

    void oneCharacterYearIsPadded()
    {
        QFETCH(QString, year);
        QFETCH(QString, padded);
        // Only a one-character year gets a leading zero; two- and four-character years and empty
        // text pass through.
        QCOMPARE(dates::padYear(year), padded);
    }

    void eraLettersAreAdded_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("expected");
        // A letter is added only to a dotted two-digit year whose year, month and day are all
        // non-zero.
        QTest::newRow("Reiwa") << "06.05.01"
                               << "R"
                               << "R06.05.01";
        QTest::newRow("Heisei") << "30.12.01"
                                << "H"
                                << "H30.12.01";
        // A cell that already has a letter keeps its own, even if it differs from the one passed.
        QTest::newRow("has a letter") << "H30.12.01"
                                      << "R"
                                      << "H30.12.01";
        QTest::newRow("has the other letter") << "R06.05.01"
                                              << "H"
                                              << "R06.05.01";
        QTest::newRow("Western") << "2024.05.01"
                                 << "R"
                                 << "2024.05.01";
        QTest::newRow("year 0") << "00.05.01"
                                << "R"
                                << "00.05.01";
        QTest::newRow("month 0") << "06.00.01"
                                 << "R"
                                 << "06.00.01";
        QTest::newRow("day 0") << "06.05.00"
                               << "R"
                               << "06.05.00";
        QTest::newRow("text") << "不明"
                              << "R"
                              << "不明";
        QTest::newRow("empty") << ""
                               << "R"
                               << "";
    }

    void eraLettersAreAdded()
    {
        QFETCH(QString, cell);
        QFETCH(QString, letter);
        QFETCH(QString, expected);
        CellTable table;
        // Column 0 holds the row number and columns 1 and 2 hold the same cell, so a change to
        // only one of them shows which columns were processed.
        table.reset({{QString(), QString(), QString()}, {QStringLiteral("1"), cell, cell}}, 3);
        // The list holds -1 and 1; only column 1 changes, and the call returns true exactly when a
        // cell changed.
        QCOMPARE(dates::addEraLetters(table, {-1, 1}, letter[0]), expected != cell);
        QCOMPARE(table.cell(1, 1), expected);
        QCOMPARE(table.cell(1, 2), cell); // not a column asked for
    }
};

// Runs the tests under a `QCoreApplication` with no GUI. The moc include is needed because
// `Q_OBJECT` is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDates)
#include "test_dates.moc"
