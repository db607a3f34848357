#pragma once

#include "model/master/master_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One step of the master that can be returned to.
struct UndoSnapshot
{
    QString reason;
    // Grid position.
    int currentRow = 1;
    int currentColumn = 1;
    int topRow = 1;
    int leftColumn = 1;
    QString currentText;
    // Class boxes: items and selected positions (empty lists for steps that leave them out).
    bool hasClassBoxes = false;
    QStringList bigItems, midItems, smallItems;
    int bigSelected = 0, midSelected = 0, smallSelected = 0;
    // The master: every row and the column definitions.
    QList<QStringList> rows;
    int columnCount = 0;
    ColumnDefs columns;
    // Settings that travel with the step.
    int bigClassIndex = 0;
    int midClassIndex = 0;
    QString pairDataVersion;
    QString columnFilePath;
    int smallClassIndex = 0;
    std::array<int, 17> rowColors{};
    // The class the rows belong to: they are only ever shown (and so saved) in that class.
    QString bigName, midName, smallName;
    // The rows' numbers before the first sort (empty before it): ties of a later sort go by them.
    QStringList initialRowNumbers;
};

// The undo store: a list of snapshots with a current position. Recording drops the redo branch and the
// oldest snapshot once the store holds undoLimit of them; undo and redo move the position.
class UndoStore
{
public:
    // undoLimit: records kept; 1 or less switches undo off (only "kidou" is recorded), 100 or more
    // means no limit.
    void setLimit(int undoLimit) { m_limit = undoLimit; }
    int limit() const { return m_limit; }

    // Returns false when the step was not recorded (undo off).
    bool record(const UndoSnapshot& snapshot);

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current >= 0 && m_current + 1 < m_records.size(); }
    // The snapshot to restore, or nullptr when there is none.
    const UndoSnapshot* undo();
    const UndoSnapshot* redo();

    // The counter shown on the tool bar: 0 with the first record.
    int counter() const { return m_current; }
    int size() const { return int(m_records.size()); }
    const UndoSnapshot* current() const { return m_current >= 0 ? &m_records[m_current] : nullptr; }

    void clear();

private:
    QList<UndoSnapshot> m_records;
    int m_current = -1;
    int m_limit = 21;
};
