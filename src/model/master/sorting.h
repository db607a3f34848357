#pragma once

#include "model/master/master_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class CellTable;

// Sorting a table by one column. Rows are moved whole; ties keep the order the rows had before the
// first sort of the session: column 0 carries each row's number, and the caller keeps the numbers of
// that first order between sorts (`initialNumbers`, empty until the first sort).
namespace sorting {

// How the cells of a column are compared.
enum class KeyKind {
    Text,    // character code values, optionally with full-width letters and digits folded
    Integer, // the display order: a text that is not a number counts as 0
    Code,    // individual and pair codes: the number after the prefix shared with the first filled cell
};

// The comparison a master column gets from its kind.
KeyKind keyKindFor(const ColumnPositions& positions, int column);

// The prefix a code column shares: the first non-empty cell of rows 1.. up to and including its first
// "-"; empty when that cell has no "-".
QString codePrefix(const CellTable& table, int column);

struct SortKey
{
    qint64 number = 0;
    QString text;
};

// The key of one cell. prefix is removed from a code cell that starts with it.
SortKey keyOf(const QString& cell, KeyKind kind, bool foldFullWidth, const QString& prefix = QString());
// < 0, 0, > 0 as a is before, equal to or after b in ascending order.
int compareKeys(const SortKey& a, const SortKey& b, KeyKind kind);

// The quicksort every table of the program uses, for items lo..hi (inclusive) in ascending order of
// less: the pivot is the middle item, taken once by value; equal items may change places.
template <typename T, typename Less> void quickSort(QList<T>& items, qsizetype lo, qsizetype hi, Less less)
{
    // The smaller part is sorted by recursion and the larger one by the loop, so the depth stays
    // logarithmic; the parts are disjoint, so the order of the two sorts does not change the result.
    while (lo < hi) {
        const T pivot = items[(lo + hi) / 2];
        qsizetype i = lo;
        qsizetype j = hi;
        do {
            while (less(items[i], pivot))
                ++i;
            while (less(pivot, items[j]))
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(items[i], items[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j)
                quickSort(items, lo, j, less);
            lo = i;
        } else {
            if (i < hi)
                quickSort(items, i, hi, less);
            hi = j;
        }
    }
}

struct SortOptions
{
    int column = 1;
    bool descending = false;
    KeyKind kind = KeyKind::Text;
    bool foldFullWidth = false; // full-width letters and digits compare as their half-width forms
    // Rows with no cell filled stay below the others in their own order, whatever the direction; the
    // display-order column (orderColumn) does not count as filled, the program writes it itself.
    bool emptyRowsLast = false;
    int orderColumn = -1;
};

struct SortResult
{
    // fromRow[r] is the row that row r held before the sort (fromRow[0] is 0).
    QList<int> fromRow;
    // Where a row went; -1 for a row that was not sorted.
    int newRowOf(int oldRow) const;
};

// Sorts rows 1 to the last of table by options.column. Column 0 ends up as 1, 2, 3 ...; the numbers it
// held before (the rows' initial numbers) are left in initialNumbers, indexed by the new row - 1. A list
// that does not match the table's rows (rows were added or removed since) is not used. Cells are not
// changed, only moved.
SortResult sortTable(CellTable& table, const SortOptions& options, QStringList& initialNumbers);

// Writes 1, 2, 3 ... into column of every data row.
void writeDisplayOrder(CellTable& table, int column);

} // namespace sorting
