#pragma once

#include "model/core/safe_write.h"

#include <QList>
#include <QString>
#include <QStringList>

// One pairing page (<pair code>.Txt in the small class's folder): 25 slots of a caption and a text, the
// two drop-down boxes (cage kind and size), the memo, and the results table with one row per brood.
//
// The file, current level '3', holds in this order: R (rows of the results table, titles included), M
// (memo lines), the R rows in the comma line format, the 25 captions, the 25 texts, the two drop-down
// boxes, the M memo lines and one empty line. Pages of the older levels '0' to '2' are read, never
// written: a page is always written at the current level.
//
// Captions, slot texts and the drop-down texts are one line each. A line break in them (a slot filled
// from a master cell typed on two lines) is written as "&" and read back as CR LF, as the master file
// codes its cells: in memory a slot holds the cell as the master does, and a page that has no line break
// keeps its bytes (an "&" the older program wrote reads as a line break and is written back as "&").
namespace pairing {

constexpr int kSlotCount = 25;
constexpr int kMaxMemoLines = 10;

// Slot numbers (1-based) of the fixed slots that other code reads.
enum Slot {
    SlotPairName = 1,
    SlotPairCode = 2,
    SlotMaleBreed = 3,
    SlotMaleCode = 4,
    SlotFemaleBreed = 5,
    SlotFemaleCode = 6,
    SlotFormed = 7,
    SlotDissolved = 8,
    SlotCageKind = 9,  // kept in drop-down box 1
    SlotCageSize = 10, // kept in drop-down box 2
    SlotFree = 11,
    SlotMemo = 12, // kept in the memo
};

// Control names of a slot's caption and input box: "pLabel5", "eblEdit5".
QString captionName(int slot);
QString boxName(int slot);

struct PairPage
{
    PairPage();

    // Row 0 the column titles, then one row per brood; cell 0 the row number. Rows keep the cells read.
    QList<QStringList> results;
    QStringList captions; // slots 1 to 25; an unused slot keeps its control name ("pLabel14")
    QStringList texts;    // the input boxes of slots 1 to 25 (9, 10 and 12 as their hidden boxes hold them)
    QString cageKind;     // drop-down box 1
    QString cageSize;     // drop-down box 2
    QStringList memo;     // at most kMaxMemoLines lines, no empty lines at the end

    QString caption(int slot) const { return captions.value(slot - 1); }
    QString text(int slot) const { return texts.value(slot - 1); }
    void setText(int slot, const QString& text);
    // What the slot shows: the drop-down boxes for slots 9 and 10, the whole memo for slot 12.
    QString slotValue(int slot) const;
    QString pairCode() const { return text(SlotPairCode); }
    QString memoText() const { return memo.join(QStringLiteral("\r\n")); }
};

struct PageReadOptions
{
    QChar level = u'3'; // pairDataLevel of the small class
    // Columns of the results table (from pColumList.ini); used by the column change only.
    int columnCount = 0;
    // > 0: a column was inserted or deleted at this column for all pages: a row with fewer cells than
    // columnCount gets an empty cell there, a row with more loses that cell.
    int columnChangeAt = 0;
    // The small class's date mode (0 Western, 1 era): the dates of slots 7 and 8 are brought to it.
    // -1 leaves them as they are.
    int dateMode = -1;
};

struct PageRead
{
    bool found = false;    // the file exists
    bool ok = false;       // read to the end of its fixed part
    bool modified = false; // the reader changed a date: the page is to be saved
    QString error;         // the message to show when not ok
    QStringList warnings;  // messages to show after reading (the era warning)
};

// A caption, slot text or drop-down text as its line of the page file, and back.
QString slotLine(const QString& text);
QString slotTextOfLine(const QString& line);
// A master cell as a slot holds it: its line breaks as CR LF.
QString slotText(const QString& cell);

// The memo box's text as a page keeps it: its lines, no empty lines at the end, at most kMaxMemoLines
// (no reader reads more). cut: lines with text were left out (the window says so).
struct MemoText
{
    QStringList lines;
    bool cut = false;
};
MemoText memoFromText(const QString& text);
QString memoCutMessage();

// The messages of the page files.
QString pageReadFailedMessage();
QString noPageNumberMessage();
QString eraLetterWarning();

// Whether the lines of a page file have the shape of a page at level: its counts, table, captions and
// texts, then the memo lines its count gives (at least the ten a reader takes, at most all of them and
// the empty last line). A page whose slot text was written on two lines has one line too many; a page
// of an older level is shorter than a current one, and a current one longer than an older one.
bool hasPageShape(const QStringList& lines, QChar level);

// Reads the page at path into page (which starts empty). A missing file leaves the page empty (found
// false, ok true). A damaged file gives the message; the page keeps what was read before the fault.
PageRead readPage(const QString& path, PairPage& page, const PageReadOptions& options = {});
// The same on the lines of a page file already read.
PageRead readPageLines(const QStringList& lines, PairPage& page, const PageReadOptions& options = {});
// A table row as read with a column change at column (> 0) for a table of columnCount columns: a
// shorter row gets an empty cell there, a longer one loses that cell.
void applyColumnChange(QStringList& cells, int column, int columnCount);

// The lines of the page at the current level.
QStringList pageLines(const PairPage& page);
// Writes the page at the current level through the safe-write path.
safe_write::Result writePage(const QString& path, const PairPage& page);

// The date of slot 7 or 8 in the given date mode; texts shorter than 7 characters and texts in neither
// form stay as they are; a Western date before the first era stays Western.
// The line of a page file holding the text of slot (1 to 8) of a page at level, whose results table has
// tableRows rows: for readers that need only a few slots of many pages.
int slotTextLine(int tableRows, QChar level, int slot);

QString pageDateInMode(const QString& text, int dateMode);

} // namespace pairing
