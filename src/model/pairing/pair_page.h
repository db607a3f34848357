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

// The messages of the page files.
QString pageReadFailedMessage();
QString noPageNumberMessage();
QString eraLetterWarning();

// Reads the page at path into page (which starts empty). A missing file leaves the page empty (found
// false, ok true). A damaged file gives the message; the page keeps what was read before the fault.
PageRead readPage(const QString& path, PairPage& page, const PageReadOptions& options = {});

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
