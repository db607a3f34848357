#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// A table of text cells addressed as the grids show them: row 0 holds the captions, column 0 the row
// numbers, data starts at row 1 and column 1. Every table window works on one of these (the master, the
// pairing index ...), and its grid is only a view, so other windows always see the same cells.
//
// As an item model it exposes every cell, fixed ones included (model row r = table row r); a grid maps
// row 0 and column 0 onto its headers.
class CellTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CellTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int rows() const { return int(m_rows.size()); }
    int columns() const { return m_columns; }

    // A cell outside the table reads empty; writing outside it does nothing.
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size())
            return {};
        const QStringList& r = m_rows[row];
        return column >= 0 && column < r.size() ? r[column] : QString();
    }
    void setCell(int row, int column, const QString& text);

    // Every row at once (cheap: the rows are shared until one of them changes).
    const QList<QStringList>& allRows() const { return m_rows; }

    // A whole row, always columns() long.
    QStringList row(int r) const;
    void setRow(int r, const QStringList& cells);

    // Replaces everything at once (a file just read); rows are padded or cut to the column count.
    void reset(const QList<QStringList>& rows, int columns);

    void setRowCount(int rows);
    void setColumnCount(int columns);
    void insertRowsAt(int row, int count);
    void removeRowsAt(int row, int count);
    void insertColumnAt(int column);
    void removeColumnAt(int column);
    void moveColumn(int from, int to);

    // Empties every cell of rows 1 and below and writes the row numbers into column 0.
    void clearData();
    void renumber();
    // Writes 1, 2, 3 ... into column of rows 1 to lastRow; the views hear of it once.
    void writeRowNumbers(int column, int lastRow);

private:
    QList<QStringList> m_rows;
    int m_columns = 0;
};
