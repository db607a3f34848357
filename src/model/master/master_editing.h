#pragma once

#include "model/master/master_file.h"

#include <QRect>
#include <QString>
#include <QStringList>

class CellTable;

// Editing rules of the master that need no window: clipboard text, columns added, removed and moved
// with their definitions.
namespace master_editing {

// Clipboard text of the selected cells (x = column, y = row): Tab between cells, CR LF after each row.
QString copyText(const CellTable& table, const QRect& cells);

// True when the selection spans every data column (a whole-row copy).
bool coversAllColumns(const QRect& cells, int columnCount);

// Lines of clipboard text: a line ends at CR (a following LF is skipped) or at a lone LF.
QStringList clipboardLines(const QString& text);

// The kinds whose columns cannot be deleted.
bool isUndeletableKind(const QString& kind);

// The definition a column inserted into columns gets: "tempK" + the smallest number 0-32 no other kind
// contains, caption "項目" + that number; or the sibling-code column when the table has none.
ColumnDef newColumn(const ColumnDefs& columns);

// Inserts def at position and keeps the numeric and separator marks with their columns; every numeric
// column then shows thousands separators.
void insertColumn(ColumnDefs& columns, int position, const ColumnDef& def);
void removeColumn(ColumnDefs& columns, int position);
void moveColumn(ColumnDefs& columns, int from, int to);

// The refusal of a paste holding text no data file can hold.
QString unsavableTextMessage();

// The message of a table that cannot take more rows.
QString maxRowsMessage();

// Inserts count empty rows at row and renumbers the rows; false (nothing changed) when the master would
// hold more than kMaxMasterRows data rows.
bool insertRows(CellTable& table, int row, int count);
// Removes count rows from row on and renumbers; the table keeps at least one data row.
void deleteRows(CellTable& table, int row, int count);

// Individual codes after a paste: full-width spaces become two blanks, then trimmed.
void normaliseCodes(CellTable& table, int codeColumn);

} // namespace master_editing
