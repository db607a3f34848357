#pragma once

#include "model/master/master_file.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class CellTable;

// Dates are text: "yyyy.mm.dd" (Western) or an era letter, a two-digit era year, ".mm.dd"
// ("R06.05.01" Reiwa, "H30.12.01" Heisei). The era forms know only Heisei and Reiwa: a Western date
// before Heisei 1 stays Western wherever a conversion meets it.
namespace dates {

constexpr int kHeiseiBase = 1988;
constexpr int kReiwaBase = 2018;
constexpr int kEraStartDate = 20190501;

// "yyyy.mm.dd" (dots or slashes) to era form with its letter; empty for an empty text or "0".
QString westernToEra(const QString& western, int baseYear, int eraStartDate = kEraStartDate);
// Era text to "yyyy.mm.dd"; "K" is the current era with baseYear; other texts come back unchanged.
QString eraToWestern(const QString& era, int baseYear);

// Today plus dayOffset: "yyyy.mm.dd"; eraForm "yy.mm.dd" of the year - baseYear (no letter);
// shortForm "yy.mm.dd" of the Western year. eraForm wins when both are set.
QString todayText(bool eraForm, bool shortForm, int dayOffset, int baseYear, const QDate& today = QDate::currentDate());

// Whole date columns (rows 1 and below). Cells that cannot be read are left alone.
void columnToEra(CellTable& table, int column);
void columnToWestern(CellTable& table, int column);

// The number that the first four characters of a date cell begin with (digits after an era letter
// count too), 0 when there is none: tells a Western year (above 1900) from an era year.
int leadingYear(const QString& cell);

// The columns that hold dates (column 0, the row numbers, never does).
QList<int> dateColumns(const ColumnDefs& columns);

// --- completing a typed date ---

enum class DateKey { Enter, Up, Down, Left, Right };

struct DateEntry
{
    QString text;                 // as typed, not empty
    DateKey key = DateKey::Enter; // the key that leaves the cell
    int dateMode = 0;             // 0 Western, 1 era
    QString yearBox;              // the year box: Western year or two-digit era year
    QChar eraLetter = u'R';       // the era box's letter, used in era mode
    int month = 1;                // month of a day-only entry (the calendar's month)
    int eraBaseYear = kReiwaBase;
};

struct DateCompletion
{
    enum Outcome { Completed, Emptied, Kept };
    Outcome outcome = Completed;
    QString text;    // the cell's new text
    QString message; // to show, empty for none
};

// Completes a short entry (day, month and day, two-digit year ...) to the class's date form, or
// refuses it with the message to show. A whole date typed with dots keeps its year: a Western year
// ("1998.6.12") or an era letter with its era year ("H25.03.10") is converted to the class's form (a
// Western year before Heisei stays Western), and a text of that shape that is not a date is refused.
DateCompletion CutPiriod(const DateEntry& entry);

// --- the year box and the era box ---

// The era box's items, in order: "令和", "平成", "西暦".
enum class EraChoice { Reiwa = 0, Heisei = 1, Western = 2 };

QStringList eraBoxItems();
// What the era box shows for a small class's settings.
EraChoice eraChoiceOf(const MinComSettings& min);
// "R" for Reiwa, "H" for Heisei; Western has no letter and gives "R".
QChar letterOf(EraChoice choice);
// A one-character year is padded with "0".
QString padYear(const QString& year);
// This year in the chosen form: Western, or the two-digit era year.
QString yearBoxText(EraChoice choice, const QDate& today, int eraBaseYear);

// The era box was changed: converts every date column between the forms when the date mode changes,
// and sets dateMode and eraLetter. Returns true when the columns were converted (the master changed).
bool changeEra(CellTable& table, const ColumnDefs& columns, MinComSettings& min, EraChoice choice);

// --- era letters for older era data ---

// The question asked before letters are added.
QString addEraLettersQuestion(QChar letter);
// Puts letter in front of every era date without one ("06.05.01") in the given columns (-1 is skipped).
// Returns true when a cell changed.
bool addEraLetters(CellTable& table, const QList<int>& columns, QChar letter);

} // namespace dates
