#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// Editing the two tables of the pairing window (the results table and the child master) as rows of text
// cells: one level of undo, pasting clipboard text and emptying cut cells. Row 0 holds the titles and
// column 0 the row numbers; both are never pasted over.
namespace pairing {

// A master row whose sibling code a results-row insertion or deletion moved: undo moves it back.
struct SiblingChange
{
    QString code;   // the individual code of the row
    QString before; // its sibling code before the command
    QString after;  // and after it
};

// One level of undo. Before a row insertion, a row deletion or a cut the rows from the first row the
// command changes to the end are kept with the row count; undo puts them back and forgets them. The
// owner forgets them whenever the table is filled anew (another page, other columns, another brood),
// so that kept rows never land in a table they were not taken from.
class TableUndo
{
public:
    void keep(const QList<QStringList>& rows, int firstRow);
    bool canUndo() const { return m_firstRow > 0; }
    void clear();
    // Puts the kept rows back into rows (whose rows above the first kept one stay). False when nothing
    // was kept.
    bool restore(QList<QStringList>& rows);

    QList<SiblingChange> siblings;

private:
    int m_firstRow = 0; // 0: nothing kept
    int m_rowCount = 0;
    QList<QStringList> m_tail;
};

// A paste into a date column takes one cell only.
QString dateCellMessage();

// Whether the clipboard text holds more than one cell (a tab or more than one line).
bool holdsSeveralCells(const QString& text);

// Pastes clipboard text with its top left cell at (row, column): tabs separate cells, CR LF (or a lone
// CR or LF) rows. A single cell replaces the cell's text. Rows are added (numbered) below the last one up
// to maxRows data rows; cells right of the last column and lines beyond maxRows are left out. Every row
// is columnCount cells long afterwards. Returns true when a cell changed.
bool pasteText(QList<QStringList>& rows, int columnCount, int row, int column, const QString& text, int maxRows);

// Empties the cells of rows within cells (x = column, y = row; titles and row numbers stay). True when a
// cell changed.
bool clearCells(QList<QStringList>& rows, const QRect& cells);

} // namespace pairing
