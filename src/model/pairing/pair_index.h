#pragma once

#include "model/grid/cell_table.h"
#include "model/pairing/pair_page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The pairing index of a small class: Pair.idx (one row per page, row 0 the titles, column 0 the row
// number) with its columns in xColumList.ini (width, kind and title of each column). The index is the
// directory of the pages: it is read once into a PairIndex and kept; pages are read only when needed.
namespace pairing {

constexpr int kMaxIndexRows = 3000;
constexpr int kMaxIndexColumns = 33;

struct IndexColumn
{
    int width = 64;
    QString kind; // "wnum", "whin", "wcod", "wyms", "wyme", "wfno", or a user column's
    QString title;

    bool operator==(const IndexColumn&) const = default;
};

// The six columns of an index without xColumList.ini: No, pair name, pair code, formation date,
// dissolution date, fNo.
QList<IndexColumn> defaultIndexColumns();

// The messages of the index files; path is the file concerned, reason (when known) what is wrong with it.
QString indexReadFailedMessage(const QString& path, const QString& reason = {});
QString indexColumnsReadFailedMessage(const QString& path);
QString indexWriteFailedMessage();
QString columnsWriteFailedMessage(); // xColumList.ini and pColumList.ini

struct IndexColumnsRead
{
    QList<IndexColumn> columns;    // the defaults when the file is missing or damaged (the columns read when
                                   // only the pair-code column is missing)
    bool found = false;            // a link to nothing counts as found, and cannot be read
    QString error;                 // the file is there but cannot be read (or a width is not a number)
    bool noPairCodeColumn = false; // the reason of the error: no wcod column
    bool cutOff = false;           // the last column was cut off and left out
};
// xColumList.ini: a version line (ignored), then width, kind and title per column; a cut-off last
// column is left out. A file without the pair-code column (wcod), or with more columns than an index
// may have, cannot be read.
IndexColumnsRead readIndexColumns(const QString& path);
QStringList indexColumnLines(const QList<IndexColumn>& columns);
// Returns the message to show, empty on success.
QString writeIndexColumns(const QString& path, const QList<IndexColumn>& columns);

struct IndexRowsRead
{
    QList<QStringList> rows; // every line split into cells, row 0 first; none when the file is missing
    bool found = false;      // a link to nothing counts as found, and cannot be read
    QString error;
    int errorLine = 0; // 1-based line of a damaged line, 0 when the whole file is concerned
};
// The lines of Pair.idx as they stand (the shared parser of the index and its look-ups); columnCount is
// the number of columns of its column list (6 without one). A line with more cells than an index may have
// columns, or a file that became one line (its line ends lost), cannot be read.
IndexRowsRead readIndexRows(const QString& path, int columnCount = 6);

// The result of MakeNewCode: the new page number, or the refusal.
struct NewPageNumber
{
    int page = 0;  // 0 when refused
    QString error; // "ペアコード n が重複しました。..."
};

// The index table in memory. Its CellTable is what the index window shows; the other windows ask it
// for pages by position or by pair code.
class PairIndex
{
public:
    PairIndex() = default;
    PairIndex(const PairIndex&) = delete;
    PairIndex& operator=(const PairIndex&) = delete;

    CellTable table;            // row 0 the titles, column 0 the row numbers
    QList<IndexColumn> columns; // one per table column
    // Set when Pair.idx or xColumList.ini is there but could not be read: the index is then empty and
    // is never written over the file.
    QString readError;

    // Column of a kind, -1 when the index has none.
    int column(const QString& kind) const;
    QString pairCode(int row) const { return table.cell(row, column(QStringLiteral("wcod"))); }
    QString dissolved(int row) const { return table.cell(row, column(QStringLiteral("wyme"))); }
    // The first row with that pair code, -1 when none has it.
    int rowOfPairCode(const QString& pairCode) const;
    // Pair code to row for many look-ups (built once per command).
    QHash<QString, int> rowsByPairCode() const;

    // Empty index: the title row and one free row.
    void clear(const QList<IndexColumn>& cols = defaultIndexColumns());
    // Replaces the table by rows read from Pair.idx: the table takes the widest line's cells (columns
    // beyond the column list get untitled columns, up to kMaxIndexColumns), the wfno cells are emptied.
    void setRows(const QList<QStringList>& rows, const QList<IndexColumn>& cols);
    // The lines of Pair.idx.
    QStringList lines() const;

    // getIndexMax: the last used row (the bottom-most row with a pair code), 0 for none.
    int getIndexMax() const;
    // getPairCodeMax: the highest page number (page numbers of at most 5 digits).
    int getPairCodeMax() const;
    // getUsePairCount: rows with a pair code and no dissolution date.
    int getUsePairCount() const;
    // MakeNewCode: the page number of a new page among the pair codes holding midCode.
    // fromIndexWindow picks the wording of the duplicate message. inUse(n): the number is taken outside
    // the index; the next free number is given then.
    NewPageNumber MakeNewCode(const QString& midCode, bool fromIndexWindow,
                              const std::function<bool(int)>& inUse = {}) const;
    // Keeps exactly one free row after the last used row.
    void keepOneFreeRow();

    // Writes the row of a page (done whenever the page is saved): the row at position, or in
    // pageSelectMode '1' the row holding the page's pair code when there is one. resultTitles are the
    // titles of the results-table columns (column 0 included) as pColumList.ini gives them.
    // Returns the row written.
    int writePageRow(const PairPage& page, int position, bool byPairCode, const QStringList& resultTitles);
};

struct IndexLoad
{
    bool found = false; // Pair.idx exists
    QString error;      // the message of the first file that could not be read; the index is then empty
};

// Reads xColumList.ini and Pair.idx of the small class folder into index.
IndexLoad loadPairIndex(const QString& columnsPath, const QString& indexPath, PairIndex& index);
// Writes Pair.idx (the folder is created when missing). Returns the message, empty on success; an index
// that could not be read is not written (its read error is returned).
QString savePairIndex(const QString& indexPath, const PairIndex& index);

} // namespace pairing
