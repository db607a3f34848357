/*
 * Window-free editing of a master table: clipboard text built from a cell rectangle and pasted
 * text split into lines, the definition a new column gets, and column definitions inserted,
 * removed or moved. Column moves keep each column's numeric state, and the numeric and separator
 * marks are then recomputed from the new positions. Rows are inserted or deleted within
 * kMaxMasterRows and renumbered afterwards. Row 0 and column 0 are never targets: the row and
 * column operations refuse or clamp position 0.
 */
#include "model/master/master_editing.h"

#include "model/core/text_utils.h"
#include "model/grid/cell_table.h"

namespace master_editing {

QString copyText(const CellTable& table, const QRect& cells)
{
    QString text;
    for (int r = cells.top(); r <= cells.bottom(); ++r) {
        for (int c = cells.left(); c <= cells.right(); ++c) {
            if (c > cells.left())
                text += u'\t';
            text += table.cell(r, c);
        }
        // Every row ends with CR LF, including the last, so pasting the text back gives one line
        // per row.
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool coversAllColumns(const QRect& cells, int columnCount)
{
    // Column 0 is left out of the test, so a selection starting at column 0 or 1 counts. For
    // example, with 26 columns, left 1 and right 25 give true.
    return cells.left() <= 1 && cells.right() >= columnCount - 1;
}

QStringList clipboardLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            lines.append(current);
            current.clear();
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += ch;
        }
    }
    // Empty lines in the middle are kept, but a final line break adds no empty line: "a\r\nb" and
    // "a\r\nb\r\n" both give ["a", "b"].
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

bool isUndeletableKind(const QString& kind)
{
    static const QStringList kinds{QStringLiteral("whin"), QStringLiteral("wcod"), QStringLiteral("wsex"),
                                   QStringLiteral("wymd"), QStringLiteral("wmco"), QStringLiteral("wpco"),
                                   QStringLiteral("wfco"), QStringLiteral("wnrb")};
    return kinds.contains(kind);
}

ColumnDef newColumn(const ColumnDefs& columns)
{
    ColumnDef def;
    def.width = 60;
    // A table without a sibling-code column gets that column before any numbered one.
    if (findColumnPositions(columns).wfco() < 0) {
        def.kind = QStringLiteral("wfco");
        def.caption = QStringLiteral("兄弟ｺｰﾄﾞ");
        def.width = 66;
        return def;
    }
    int n = 0;
    // The match is by substring, so "wwe1" uses 1 and "tempK12" uses 1, 2 and 12. With the default
    // kinds the result is tempK0. When 0 to 32 are all used, the loop ends with n = 33.
    for (; n <= 32; ++n) {
        const QString number = QString::number(n);
        bool used = false;
        for (const ColumnDef& c : columns)
            used = used || c.kind.contains(number);
        if (!used)
            break;
    }
    def.kind = QStringLiteral("tempK") + QString::number(n);
    def.caption = QStringLiteral("項目") + QString::number(n);
    return def;
}

namespace {

// The numeric mark is the column's own position: recompute it after columns moved, and show
// separators in every numeric column.
template <class Change> void changeColumns(ColumnDefs& columns, Change change)
{
    // Each flag is read at the column's old position, so it moves along with its column inside
    // change.
    QList<bool> numeric;
    for (int c = 0; c < columns.size(); ++c)
        numeric.append(columns[c].isNumeric(c));
    change(numeric);
    for (int c = 0; c < columns.size(); ++c) {
        // Both marks become the column's new index, so a numeric column always shows separators.
        // Column 0 always ends up with 0.
        columns[c].numeric = numeric[c] ? c : 0;
        columns[c].comma = numeric[c] ? c : 0;
    }
}

} // namespace

void insertColumn(ColumnDefs& columns, int position, const ColumnDef& def)
{
    // The position is clamped so nothing goes before column 0; a position past the end appends.
    position = qBound(1, position, int(columns.size()));
    changeColumns(columns, [&](QList<bool>& numeric) {
        columns.insert(position, def);
        // The new column counts as numeric only when its own numeric mark already equals its
        // insertion position.
        numeric.insert(position, def.numeric == position && position > 0);
    });
}

void removeColumn(ColumnDefs& columns, int position)
{
    if (position < 1 || position >= columns.size())
        return;
    changeColumns(columns, [&](QList<bool>& numeric) {
        columns.removeAt(position);
        numeric.removeAt(position);
    });
}

void moveColumn(ColumnDefs& columns, int from, int to)
{
    if (from < 1 || to < 1 || from >= columns.size() || to >= columns.size() || from == to)
        return;
    changeColumns(columns, [&](QList<bool>& numeric) {
        columns.move(from, to);
        numeric.move(from, to);
    });
}

QString unsavableTextMessage()
{
    return QStringLiteral("保存できない文字が含まれているため貼り付けできません。");
}

QString maxRowsMessage()
{
    return QStringLiteral("最大行に達しました。これ以上行を増やせません。");
}

bool insertRows(CellTable& table, int row, int count)
{
    // Row 0 is the caption row. A row equal to rows() appends, and rows() - 1 is the current
    // number of data rows.
    if (count < 1 || row < 1 || row > table.rows() || table.rows() - 1 + count > kMaxMasterRows)
        return false;
    table.insertRowsAt(row, count);
    table.renumber();
    return true;
}

void deleteRows(CellTable& table, int row, int count)
{
    // The count is cut to the rows that exist: with 10 rows, row 8 and count 5, two rows go.
    count = qMin(count, table.rows() - row);
    if (row < 1 || count < 1)
        return;
    table.removeRowsAt(row, count);
    // The table keeps the caption row plus one empty data row.
    if (table.rows() < 2)
        table.setRowCount(2);
    table.renumber();
}

void normaliseCodes(CellTable& table, int codeColumn)
{
    if (codeColumn < 1)
        return;
    for (int r = 1; r < table.rows(); ++r) {
        const QString code = table.cell(r, codeColumn);
        if (!code.isEmpty())
            table.setCell(r, codeColumn, text_utils::normaliseBlank(code));
    }
}

} // namespace master_editing
