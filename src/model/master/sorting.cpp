/*
 * Sorts rows 1 onward of a table by one column while row 0 stays in place. Each row gets a key: a
 * number for the display order, the number after the shared prefix for codes, or text that can
 * have full-width letters folded. quickSort orders the keys, then each run of equal keys is sorted
 * again by the row numbers from before the first sort, and fully empty rows can be put at the end.
 * The table is rebuilt with column 0 renumbered 1, 2, 3 ..., and fromRow records where each row
 * came from.
 */
#include "model/master/sorting.h"

#include "model/core/text_utils.h"
#include "model/grid/cell_table.h"

namespace sorting {

namespace {

// Surrounding spaces are trimmed and any text that is not a number counts as 0, so " 12 " gives 12
// and "1a" gives 0.
qint64 numberOf(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

struct Item
{
    SortKey key;
    int row = 0;
};

// Initial row numbers are compared as numbers, so that ties keep the order they were first shown in
// (as text, row 10 would come before row 9).
int compareRowNumbers(const QString& a, const QString& b)
{
    bool okA = false;
    bool okB = false;
    const qint64 na = a.trimmed().toLongLong(&okA);
    const qint64 nb = b.trimmed().toLongLong(&okB);
    if (okA && okB)
        return na < nb ? -1 : (na > nb ? 1 : 0);
    return QString::compare(a, b, Qt::CaseSensitive);
}

// No cell filled from column 1 on, the display order aside.
bool isEmptyRow(const QStringList& row, int orderColumn)
{
    for (qsizetype c = 1; c < row.size(); ++c)
        if (c != orderColumn && !row[c].isEmpty())
            return false;
    return true;
}

} // namespace

KeyKind keyKindFor(const ColumnPositions& positions, int column)
{
    if (column < 1)
        return KeyKind::Text;
    if (column == positions.wnrb())
        return KeyKind::Integer;
    if (column == positions.wcod() || column == positions.wmco() || column == positions.wpco())
        return KeyKind::Code;
    return KeyKind::Text;
}

// Only the first filled cell sets the prefix, so "BA12-3" gives "BA12-" even when later cells
// start differently.
QString codePrefix(const CellTable& table, int column)
{
    for (int r = 1; r < table.rows(); ++r) {
        const QString cell = table.cell(r, column);
        if (cell.isEmpty())
            continue;
        const qsizetype dash = cell.indexOf(u'-');
        return dash < 0 ? QString() : cell.left(dash + 1);
    }
    return {};
}

SortKey keyOf(const QString& cell, KeyKind kind, bool foldFullWidth, const QString& prefix)
{
    SortKey k;
    switch (kind) {
    case KeyKind::Integer:
        k.number = numberOf(cell);
        break;
    case KeyKind::Code:
        // A cell of another prefix is not a number after this one's prefix, so it counts as 0.
        k.number = numberOf(!prefix.isEmpty() && cell.startsWith(prefix) ? cell.mid(prefix.size()) : cell);
        break;
    case KeyKind::Text:
        k.text = foldFullWidth ? text_utils::foldFullWidth(cell) : cell;
        break;
    }
    return k;
}

int compareKeys(const SortKey& a, const SortKey& b, KeyKind kind)
{
    if (kind == KeyKind::Text)
        return QString::compare(a.text, b.text, Qt::CaseSensitive);
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

// A linear search that starts at 1, so row 0 and rows that were not sorted give -1.
int SortResult::newRowOf(int oldRow) const
{
    for (qsizetype r = 1; r < fromRow.size(); ++r)
        if (fromRow[r] == oldRow)
            return int(r);
    return -1;
}

SortResult sortTable(CellTable& table, const SortOptions& options, QStringList& initialNumbers)
{
    SortResult result;
    const int rows = table.rows();
    // A table with only row 0 or a column out of range is left as it is, and fromRow stays empty.
    if (rows < 2 || options.column < 0 || options.column >= table.columns())
        return result;
    const QList<QStringList>& cells = table.allRows();

    // Column 0 as it was before the first sort.
    QStringList initial(rows);
    // For example, a table of 5 rows uses a list of 4 numbers. A list of any other length means
    // rows were added or removed, so column 0 is read instead.
    const bool known = initialNumbers.size() == rows - 1;
    for (int r = 1; r < rows; ++r)
        initial[r] = known ? initialNumbers[r - 1] : cells[r].value(0);

    const QString prefix = options.kind == KeyKind::Code ? codePrefix(table, options.column) : QString();
    QList<Item> items;
    QList<Item> emptyRows;
    items.reserve(rows - 1);
    for (int r = 1; r < rows; ++r) {
        const Item item{keyOf(cells[r].value(options.column), options.kind, options.foldFullWidth, prefix), r};
        // Empty rows skip both sorts, so they keep the order they had among themselves.
        if (options.emptyRowsLast && isEmptyRow(cells[r], options.orderColumn))
            emptyRows.append(item);
        else
            items.append(item);
    }

    const KeyKind kind = options.kind;
    if (options.descending)
        quickSort(items, 0, items.size() - 1,
                  [kind](const Item& a, const Item& b) { return compareKeys(a.key, b.key, kind) > 0; });
    else
        quickSort(items, 0, items.size() - 1,
                  [kind](const Item& a, const Item& b) { return compareKeys(a.key, b.key, kind) < 0; });

    // Runs of equal keys go by their initial row numbers.
    const auto byInitial = [&initial](const Item& a, const Item& b) {
        return compareRowNumbers(initial[a.row], initial[b.row]) < 0;
    };
    // Equal keys lie next to each other after the first sort, so each run is found by walking
    // forward while keys match. Ties are ordered by ascending initial numbers even in a descending
    // sort.
    for (qsizetype start = 0; start < items.size();) {
        qsizetype end = start + 1;
        while (end < items.size() && compareKeys(items[start].key, items[end].key, kind) == 0)
            ++end;
        if (end - start > 1)
            quickSort(items, start, end - 1, byInitial);
        start = end;
    }

    items.append(emptyRows);

    QList<QStringList> sorted;
    sorted.reserve(rows);
    sorted.append(cells[0]);
    result.fromRow.resize(rows);
    QStringList numbers;
    numbers.reserve(rows - 1);
    for (int r = 1; r < rows; ++r) {
        // Every row went into items or emptyRows, so items holds exactly rows - 1 entries here.
        const int from = items[r - 1].row;
        result.fromRow[r] = from;
        numbers.append(initial[from]);
        QStringList row = cells[from];
        // For example, the row that came from row 3 and now stands at row 1 gets "1" in column 0,
        // and its old number goes to initialNumbers.
        if (!row.isEmpty())
            row[0] = QString::number(r);
        sorted.append(row);
    }
    initialNumbers = numbers;
    table.reset(sorted, table.columns());
    return result;
}

void writeDisplayOrder(CellTable& table, int column)
{
    // Column 0 is excluded because sortTable renumbers it itself.
    if (column < 1 || column >= table.columns())
        return;
    table.writeRowNumbers(column, table.rows() - 1);
}

} // namespace sorting
