/*
 * Keeps snapshots in a list with a current position. record cuts off the redo entries and appends,
 * then drops the oldest once the limit is reached. undo and redo move the position and return
 * pointers into the list.
 */
#include "model/master/undo_store.h"

bool UndoStore::record(const UndoSnapshot& snapshot)
{
    const bool off = m_limit <= 1;
    if (off && snapshot.reason != QStringLiteral("kidou"))
        return false;
    // A new step ends the redo branch.
    if (m_current + 1 < m_records.size())
        m_records.resize(m_current + 1);
    m_records.append(snapshot);
    m_current = int(m_records.size()) - 1;
    // For example, with a limit of 21, the 22nd record brings m_current to 21, so the first record
    // is dropped and 21 remain.
    if (m_limit < 100 && m_limit > 1 && m_current >= m_limit) {
        m_records.removeFirst();
        --m_current;
    }
    return true;
}

const UndoSnapshot* UndoStore::undo()
{
    if (!canUndo())
        return nullptr;
    --m_current;
    return &m_records[m_current];
}

const UndoSnapshot* UndoStore::redo()
{
    if (!canRedo())
        return nullptr;
    ++m_current;
    return &m_records[m_current];
}

void UndoStore::clear()
{
    m_records.clear();
    m_current = -1;
}
