#pragma once

#include "model/pairing/pair_index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OpenClass;

// The commands of the record-page index window on the index of the open class: the duplicate check,
// deleting and restoring a page, blank rows, moving rows, adding, removing and retitling columns,
// sorting and its undo, hiding dissolved pairs and finding text. Nothing is shown here: a command
// returns the refusal or the question for the window to show, and the message of a failure.
//
// Every refusal and every failed write leaves the table as it was. Pair.idx is written after each row
// command; a deleted page is first copied into tempBox, and its file is deleted only after the index
// without its row was written, so a failure at any step leaves the page file and the index agreeing
// (at worst a page file that no row names, which the tempBox copy also holds).
namespace pairing {

// The messages of the index window.
QString duplicateRowsMessage();   // "先に重複行を削除して下さい。"
QString hiddenDissolvedMessage(); // "解散ペアが非表示となっております。編集できません。"
QString rowLimitMessage();        // choosing a row above 3000
QString indexSavedMessage();
QString indexSaveFailedMessage();
QString sortedSaveQuestion();
QString editorModeMessage();

// A refusal, or the question to ask before the command runs.
struct Ask
{
    QString refusal;
    QString question; // empty: nothing to ask

    bool refused() const { return !refusal.isEmpty(); }
};

class IndexEditing
{
public:
    // index is the index of the class open now; it is never written to another class's files.
    IndexEditing(OpenClass& openClass, PairIndex& index);

    PairIndex& index() { return m_index; }
    const PairIndex& index() const { return m_index; }

    // Forgets every state of a session on the index (another class was opened, or the window reopens).
    void reset();

    // --- states ---
    bool duplicate() const { return m_duplicate; }
    bool editMode() const { return m_editMode; }
    // Edit mode; refused while dissolved pairs are hidden.
    QString setEditMode(bool on);
    bool sorted() const { return m_sorted; }
    bool columnsPending() const { return m_columnsPending; }
    int keptRow() const { return m_keptRow; } // row of the deleted row kept for undo, 0 for none
    bool deletedAny() const { return m_deletedAny; }

    // The row of the page the pairing window shows: by pair code in pageSelectMode '1', else its position,
    // bounded by the last row.
    int rowForPage(QChar pageSelectMode, const QString& pairCode, int position) const;
    // Why a row cannot be chosen as a page (above the 3000th), empty when it can.
    QString chooseRefusal(int row) const;

    // Looks for two rows with the same pair code. Sets or clears the duplicate state (edit mode goes on
    // while it is set) and returns the first row of the doubled code, 0 when there is none.
    int checkDuplicates();

    // --- rows ---
    Ask askDelete(int row) const;
    // Deletes the row after askDelete; returns the message of a failure, empty on success.
    QString deleteRow(int row);
    Ask askRestore() const;
    // Reinserts the kept row and copies its page back from tempBox; the parents whose own pair code the
    // delete cleared get it back (unless they were paired anew meanwhile). Returns the row, or 0 with
    // error set.
    int restoreRow(QString& error);
    Ask askInsert(int row) const;
    QString insertRow(int row);
    QString moveRefusal() const;
    QString moveStartMessage(int row) const;
    // Moves row from to the place of row to (one higher when from was above it).
    QString moveRow(int from, int to);

    // --- columns ---
    Ask askAddColumn() const;
    // Inserts a user column at column at (1 when at is 0); writes Pair.idx and xColumList.ini.
    QString addColumn(int at);
    Ask askRemoveColumn(int column) const;
    QString removeColumn(int column);
    QString titleRefusal(int column) const;
    // Takes a new title (trimmed); a changed title fills the column from the pages. progress(done, total)
    // is called per page. Returns whether the title changed.
    bool setTitle(int column, const QString& text, const std::function<void(int, int)>& progress = {});
    // A column dragged from one place to another; refused in the duplicate state.
    QString moveColumn(int from, int to);

    // --- sorting ---
    QString sort(int column, bool descending);
    // Puts the rows back into their order before the sort; the message when that is not possible.
    QString undoSort();

    // --- saving and closing ---
    Ask askSave() const;
    // Writes Pair.idx (and xColumList.ini when a column changed). Returns the failure message.
    QString save();
    // Closing: the question that keeps the window open in the duplicate state, empty when none.
    QString closeQuestion() const;
    // The closing steps: an unsaved sort is undone (the row returned is where selectedRow's page went),
    // pending column changes are written (failures in errors), the trailing empty row is removed.
    int finishClose(int selectedRow, QStringList& errors);

    // --- dissolved pairs ---
    bool hidesDissolved() const;
    // Stores the setting (optionFlags) and turns edit mode off when hiding.
    void setHideDissolved(bool hide);
    // Whether a row is hidden now.
    bool isHidden(int row) const;
    // Writes the numbers shown in column 0: visible rows counted when dissolved pairs are hidden.
    void numberRows();

    // --- finding ---
    struct Found
    {
        int row = 0; // 0: not found
        int column = 0;
    };
    // From the cell after (row, column): the rest of that row, then the rows below (or above), each from
    // column 1. Hidden rows are skipped.
    Found find(const QString& text, int row, int column, bool down, bool wholeCell, bool matchCase) const;

    // Test seam: removes a page file (QFile::remove by default).
    std::function<bool(const QString& path)> removeFile;

private:
    // The index is written, and its pages moved, only while its own class is the open one.
    bool inItsClass() const;
    // Another row holds the pair code of row.
    bool doubled(int row) const;
    QString writeIndex();
    QString writeIndexAndColumns();
    QString pagePath(const QString& pairCode) const;
    QString tempPath(const QString& pairCode) const;
    void renumberTrue();

    OpenClass& m_class;
    PairIndex& m_index;
    bool m_duplicate = false;
    bool m_editMode = false;
    bool m_sorted = false;
    bool m_columnsPending = false;
    bool m_deletedAny = false;
    QStringList m_initialNumbers; // row numbers before the first sort, by row - 1
    QStringList m_keptCells; // follows the columns inserted, removed and moved after the delete
    int m_keptRow = 0;
    QStringList m_keptParents; // the deleted page's male and female, whose own pair code it cleared
    QString m_indexPath; // Pair.idx of the class the index was read from
};

} // namespace pairing
