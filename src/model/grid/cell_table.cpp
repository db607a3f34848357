/*
 * Holds a table of strings as a Qt item model: m_rows is a list of rows, and m_columns is the
 * width every row is kept at. Each change is bracketed by the matching begin/end calls or followed
 * by dataChanged, so attached views stay in step, and the setters ignore positions outside the
 * table. clearData, renumber and writeRowNumbers leave row 0 alone and number the rows from 1 on
 * by their index.
 */
#include "model/grid/cell_table.h"

namespace {

// True when text is the decimal form of n (n >= 0), checked without making that text.
bool isNumberText(const QString& text, int n)
{
    // Digits are filled from the right into a fixed buffer large enough for any int: n = 305
    // leaves "305" in the last three places, which is compared with text without allocating.
    char16_t digits[12];
    int start = 12;
    do {
        digits[--start] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    return QStringView(digits + start, 12 - start) == text;
}

} // namespace

CellTable::CellTable(QObject* parent) : QAbstractTableModel(parent) {}

int CellTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CellTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CellTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(index.row(), index.column());
}

bool CellTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Any valid index reports success, even when setCell finds the same text and sends no signal.
    setCell(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags CellTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void CellTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return;
    QString& c = m_rows[row][column];
    // Writing the same text sends no dataChanged, so repeated writes cause no repaint.
    if (c == text)
        return;
    c = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

QStringList CellTable::row(int r) const
{
    if (r < 0 || r >= m_rows.size())
        return QStringList(m_columns, QString());
    return m_rows[r];
}

void CellTable::setRow(int r, const QStringList& cells)
{
    if (r < 0 || r >= m_rows.size())
        return;
    // Cells are cut or padded to the table width, so setRow never changes the column count.
    QStringList row = cells.mid(0, m_columns);
    while (row.size() < m_columns)
        row.append(QString());
    m_rows[r] = row;
    emit dataChanged(index(r, 0), index(r, qMax(0, m_columns - 1)), {Qt::DisplayRole, Qt::EditRole});
}

void CellTable::reset(const QList<QStringList>& rows, int columns)
{
    beginResetModel();
    m_columns = qMax(0, columns);
    m_rows = rows;
    // Rows are brought to the new width inside the reset, so views never see rows of unequal
    // length.
    for (QStringList& r : m_rows) {
        if (r.size() > m_columns)
            r.resize(m_columns);
        while (r.size() < m_columns)
            r.append(QString());
    }
    endResetModel();
}

void CellTable::setRowCount(int rows)
{
    rows = qMax(0, rows);
    if (rows > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), rows - 1);
        while (m_rows.size() < rows)
            m_rows.append(QStringList(m_columns, QString()));
        endInsertRows();
    } else if (rows < m_rows.size()) {
        beginRemoveRows({}, rows, int(m_rows.size()) - 1);
        m_rows.resize(rows);
        endRemoveRows();
    }
}

void CellTable::setColumnCount(int columns)
{
    columns = qMax(0, columns);
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        for (QStringList& r : m_rows)
            while (r.size() < columns)
                r.append(QString());
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns({}, columns, m_columns - 1);
        for (QStringList& r : m_rows)
            r.resize(columns);
        m_columns = columns;
        endRemoveColumns();
    }
}

void CellTable::insertRowsAt(int row, int count)
{
    if (count <= 0 || row < 0 || row > m_rows.size())
        return;
    beginInsertRows({}, row, row + count - 1);
    // Each insert at the same position pushes the earlier blanks down, giving count blank rows
    // starting at row.
    for (int i = 0; i < count; ++i)
        m_rows.insert(row, QStringList(m_columns, QString()));
    endInsertRows();
}

void CellTable::removeRowsAt(int row, int count)
{
    if (row < 0 || row >= m_rows.size() || count <= 0)
        return;
    // A count reaching past the end is cut: asking for 5 rows at row 8 of 10 removes rows 8 and 9.
    count = qMin(count, int(m_rows.size()) - row);
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
}

void CellTable::insertColumnAt(int column)
{
    if (column < 0 || column > m_columns)
        return;
    beginInsertColumns({}, column, column);
    for (QStringList& r : m_rows)
        r.insert(column, QString());
    ++m_columns;
    endInsertColumns();
}

void CellTable::removeColumnAt(int column)
{
    if (column < 0 || column >= m_columns)
        return;
    beginRemoveColumns({}, column, column);
    for (QStringList& r : m_rows)
        r.removeAt(column);
    --m_columns;
    endRemoveColumns();
}

void CellTable::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_columns || to >= m_columns)
        return;
    // to is the moved column's final position, as QList::move takes it; a full reset makes views
    // fetch every cell again.
    beginResetModel();
    for (QStringList& r : m_rows)
        r.move(from, to);
    endResetModel();
}

void CellTable::clearData()
{
    beginResetModel();
    // Every row but row 0 is emptied, the number column included, and renumber then writes the
    // numbers back.
    for (qsizetype r = 1; r < m_rows.size(); ++r)
        for (QString& c : m_rows[r])
            c.clear();
    endResetModel();
    // This runs after endResetModel, so its dataChanged reaches views that have already taken the
    // reset.
    renumber();
}

void CellTable::renumber()
{
    if (m_columns == 0)
        return;
    for (qsizetype r = 1; r < m_rows.size(); ++r)
        m_rows[r][0] = QString::number(r);
    if (m_rows.size() > 1)
        emit dataChanged(index(1, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole, Qt::EditRole});
}

void CellTable::writeRowNumbers(int column, int lastRow)
{
    if (column < 0 || column >= m_columns)
        return;
    // lastRow is capped at the last existing row; a lastRow below 1 numbers nothing.
    lastRow = qMin(lastRow, int(m_rows.size()) - 1);
    int first = -1;
    int last = -1;
    for (int r = 1; r <= lastRow; ++r) {
        // Most rows already hold their number (the order was written at the last save).
        if (isNumberText(m_rows.at(r).at(column), r))
            continue;
        m_rows[r][column] = QString::number(r);
        if (first < 0)
            first = r;
        last = r;
    }
    // One signal covers the span from the first to the last rewritten row; first stays -1 when
    // every number was already in place, and then nothing is sent.
    if (first > 0)
        emit dataChanged(index(first, column), index(last, column), {Qt::DisplayRole, Qt::EditRole});
}
