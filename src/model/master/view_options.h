#pragma once

#include "model/master/master_file.h"
#include "model/pairing/pair_index_lookup.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class CellTable;

// How the master is shown and filled without changing what it holds: remembered values per column,
// hidden rows, cell colours, reservation marks, the grid's pop-up items, the sales and shipping
// schedule and its reminder, and the help pages. The main window shows the messages returned here.
namespace view_options {

// --- colour numbers (blue * 65536 + green * 256 + red) ---

// A negative number is no colour (an invalid QColor).
QColor colorFromNumber(int number);
// An invalid colour gives -1.
int numberFromColor(const QColor& color);
// A column colour as column files store it: "clWhite" (none) or a decimal colour number.
QColor columnColor(const QString& stored);

// --- memory box: <root>/<big>/<mid>/MemoryBox/<kind>.ini, most recent first ---

QString memoryBoxFolder(const QString& root, const QString& big, const QString& mid);
QString memoryBoxPath(const QString& root, const QString& big, const QString& mid, const QString& kind);

struct MemoryBoxRead
{
    QStringList values; // empty lines left out; a missing file has none
    QString error;      // the file exists but cannot be read
};
MemoryBoxRead readMemoryBox(const QString& path);
// Writes the values (creating the folder); returns the message of a failure, empty on success.
QString writeMemoryBox(const QString& path, const QStringList& values);

QString emptyValueMessage();
QString alreadyListedMessage(const QString& value);
QString registerQuestion(const QString& value, const QString& columnCaption);

struct RegistrationCheck
{
    QStringList values;  // the memory box as it stands
    QString refusal;     // the message when the value cannot be registered; empty: ask, then register
    int refusalKind = 2; // msg::Information, or msg::Warning for a file that cannot be read
};
// Checks a value about to be registered in the memory box at path.
RegistrationCheck checkRegistration(const QString& path, const QString& value);
// The value first, without another copy of it further down.
QStringList withValueOnTop(const QStringList& values, const QString& value);

// --- row status ---

bool isSold(const CellTable& master, const ColumnPositions& pos, int row);
bool isDead(const CellTable& master, const ColumnPositions& pos, int row);

// --- hiding specific rows (optionFlags 14 sold, 15 dead, 16 in a current pairing, 17 of a past pairing) ---

bool anyHideCondition(const QString& optionFlags);
bool needsPairIndex(const QString& optionFlags);
QString noHideConditionMessage();
QString hiddenRowsRefusal(); // for commands that cannot run while rows are hidden

struct HidePlan
{
    QList<int> hiddenRows;   // grid rows, ascending
    QString dateFormWarning; // a pairing date in the other date form; empty for none
};

// The rows to hide. dateMode 0 Western, 1 era: a pairing met with its formation date in the other form
// gives the warning.
HidePlan planHiddenRows(const CellTable& master, const ColumnPositions& pos, const QString& optionFlags,
                        const QList<pair_index::PairDates>& pairs, int dateMode);

// Numbers the rows that stay visible 1, 2, 3 ... in column 0; hidden rows keep their numbers.
void renumberVisible(CellTable& master, const QList<int>& hiddenRows);

// --- cell colours ---

constexpr int kReservedColor = 13420019;

struct CellPaint
{
    QString optionFlags;
    std::array<int, 17> rowColors{};
    int markedRow1 = -1; // the two marked pair rows
    int markedRow2 = -1;
    bool reservationColouring = false;
};

// Paints over bg and fg, in this order: row colour (sold, dead wins), column colour, marked pair rows
// white on navy, reserved rows. Captions are left alone.
void masterCellColours(const CellTable& master, const ColumnDefs& columns, const ColumnPositions& pos,
                       const CellPaint& paint, int col, int row, QColor& bg, QColor& fg);

// --- reservation colouring ---

QString noRemarksColumnMessage();
QString noReservationsMessage();
// Appends "*" to the remarks of the rows whose code is listed; returns the number of rows marked.
int addReservationMarks(CellTable& master, const ColumnPositions& pos, const QStringList& reservedCodes);
// Removes every "*" from the remarks of rows with a code.
void removeReservationMarks(CellTable& master, const ColumnPositions& pos);

// --- the grid's pop-up menu ---

constexpr int kPopupItemCount = 17;
// Captions in menu order.
const std::array<QString, kPopupItemCount>& popupCaptions();
// The popupHiddenFlags position (1-based) of each menu item.
int popupFlagPosition(int menuIndex);
// Menu indices of the items shown, in menu order.
QList<int> visiblePopupItems(const QString& popupHiddenFlags);

// --- table style (optionFlags 21) ---

enum class GridStyle { Standard = 0, Native = 1, Gradient = 2 };
QStringList gridStyleItems();
GridStyle gridStyleOf(const QString& optionFlags);

// --- sales and shipping ---

QString noSaleDateColumnMessage();
bool hasSaleDateColumn(const ColumnDefs& columns);

// A date as the master shows it in a date mode, without its dots ("20240501", "R060501").
QString compactDate(const QDate& date, int dateMode, int eraBaseYear, int eraStartDate);

struct SaleSchedule
{
    QList<int> rows;     // a row matching in two columns is listed twice
    QString noneMessage; // when rows is empty
};
// Rows with a sale date from today to a week ahead.
SaleSchedule saleSchedule(const CellTable& master, const ColumnDefs& columns, int dateMode, int eraBaseYear,
                          int eraStartDate, const QDate& today);

QString reminderCaption();
QString reminderCheckBoxText();
// The message for the first sale date (rows from the top, columns from the left) that is today or
// tomorrow; empty when there is none.
QString saleReminder(const CellTable& master, const ColumnDefs& columns, int dateMode, int eraBaseYear,
                     int eraStartDate, const QDate& today);

QString dayPairingCaption(int liveBearing);
QString dayPairingMessage();

// --- help ---

// The help page of a help context number; empty for an unknown number.
QString helpPageForContext(int context);
QString downloadQuestion();

} // namespace view_options
