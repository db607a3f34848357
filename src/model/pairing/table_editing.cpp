/*
 * Implements the pairing tables' single undo and their two cell edits. keep stores the rows from
 * the first changed row to the end together with the row count, and restore cuts the current rows
 * back to that point and appends the stored rows. pasteText writes tab-separated clipboard lines
 * into the rows, adding numbered rows as it goes, and clearCells empties a rectangle of cells;
 * neither one writes row 0 or column 0.
 */
#include "model/pairing/table_editing.h"

#include "model/master/master_editing.h"

namespace pairing {

void TableUndo::keep(const QList<QStringList>& rows, int firstRow)
{
    clear();
    // Clamped to 1 through the row count, so the kept tail never holds the titles: with 10 rows
    // and firstRow 15 the tail is empty and m_firstRow is 10.
    firstRow = qBound(1, firstRow, int(rows.size()));
    m_firstRow = firstRow;
    m_rowCount = int(rows.size());
    m_tail = rows.mid(firstRow);
}

void TableUndo::clear()
{
    m_firstRow = 0;
    m_rowCount = 0;
    m_tail.clear();
    siblings.clear();
}

bool TableUndo::restore(QList<QStringList>& rows)
{
    if (!canUndo())
        return false;
    // The rows above the first kept one were not touched by the command: they stay as they are now.
    while (rows.size() < m_firstRow)
        rows.append(QStringList());
    // Padding first and then resize leave exactly m_firstRow rows before the tail, whatever the
    // command added or removed. For example, firstRow 3 of 10 keeps a 7-row tail; after a deletion
    // leaves 9 rows, 3 + 7 gives the 10 rows back.
    rows.resize(m_firstRow);
    rows += m_tail;
    Q_ASSERT(rows.size() == m_rowCount);
    clear();
    return true;
}

QString dateCellMessage()
{
    return QStringLiteral("年月日のセル（桁）を指定して下さい。");
}

bool holdsSeveralCells(const QString& text)
{
    return text.contains(u'\t') || master_editing::clipboardLines(text).size() > 1;
}

bool pasteText(QList<QStringList>& rows, int columnCount, int row, int column, const QString& text, int maxRows)
{
    // Column 0 (numbers) and row 0 (titles) are never targets.
    if (row < 1 || column < 1 || column >= columnCount || rows.isEmpty())
        return false;
    QStringList lines = master_editing::clipboardLines(text);
    // Empty text still writes one empty cell, so pasting nothing empties the target cell.
    if (lines.isEmpty())
        lines.append(QString());
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int r = row + int(i);
        // Row 98 with maxRows 100 and 5 lines writes rows 98 to 100 and drops the last two lines.
        if (r > maxRows)
            break;
        while (rows.size() <= r) {
            QStringList added(columnCount, QString());
            // A new row is numbered by its own index: the row appended to a 5-row list becomes row
            // 5, numbered "5".
            added[0] = QString::number(rows.size());
            rows.append(added);
        }
        QStringList& target = rows[r];
        while (target.size() < columnCount)
            target.append(QString());
        const QStringList cells = lines[i].split(u'\t');
        for (qsizetype k = 0; k < cells.size() && column + k < columnCount; ++k) {
            QString& cell = target[column + k];
            if (cell != cells[k]) {
                cell = cells[k];
                changed = true;
            }
        }
    }
    return changed;
}

bool clearCells(QList<QStringList>& rows, const QRect& cells)
{
    bool changed = false;
    // Starts at row and column 1 and stops at the real sizes, so a rectangle over the titles or
    // past the data touches existing data cells only.
    for (int r = qMax(1, cells.top()); r <= cells.bottom() && r < rows.size(); ++r)
        for (int c = qMax(1, cells.left()); c <= cells.right() && c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) {
                rows[r][c].clear();
                changed = true;
            }
    return changed;
}

} // namespace pairing
