#pragma once

#include "model/grid/cell_table.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class OpenClass;

namespace pairing {
class PairIndex;
}

// The individual selection dialog without its widgets: a copy of the open class's master (rows, the rows
// hidden in the main window), its own sort order with the master row of every row, the reservation marks,
// the row colours, and the checks a choice must pass before the caller may have it.
//
// The dialog works on its copy only: sorting, marking and any replacement never touch the master. The
// caller learns the chosen animal as a master row (masterRow), whatever order the copy is in.
namespace selection {

// Window tags of the reservation window: a new dialog, and the dialog kept from an earlier use.
constexpr int kNewReservationTag = 78;
constexpr int kKeptReservationTag = 79;

QString defaultCaption(); // "個体品種の選択"
QString changeCaption();  // "ペアリング個体の変更": choose a new parent for the page
QString lookCaption();    // "個体品種の確認": look only

enum class ParentFocus { None, Male, Female };

// What the pairing window tells the dialog: the page's boxes and the parent whose box has the focus.
struct PairingContext
{
    QString pairCode;
    QString maleCode;
    QString femaleCode;
    QString dissolved; // the pair dissolution date
    ParentFocus focus = ParentFocus::None;
};

// The caller's answer to a choice: take it, close without one, or keep the dialog open.
struct Decision
{
    enum Kind { Choose, Cancel, Stay };
    Kind kind = Stay;
    QString refusal;  // shown before staying
    QString question; // asked with Yes and No: Yes chooses, No stays
};

// Pair codes of the index rows that have no dissolution date (the pairs breeding now).
QSet<QString> currentPairCodes(const pairing::PairIndex& index);

class IndividualSelection
{
public:
    // index: the page directory of the open class (may be null: no pair counts as breeding).
    IndividualSelection(const OpenClass& cls, const pairing::PairIndex* index);
    IndividualSelection(const IndividualSelection&) = delete;
    IndividualSelection& operator=(const IndividualSelection&) = delete;

    int tag = 0;
    QString caption = defaultCaption();
    PairingContext pairing;

    CellTable table; // the copy: row 0 the captions, column 0 the row numbers
    int currentRow = 1;
    int topRow = 1;
    bool chooseMale = false; // a male is being chosen for the page
    bool chooseFemale = false;
    bool hidingRows = false; // the main window hides its specific rows, and so does the copy
    bool reservationColouring = false;
    int pictureRow = -1;      // the row whose picture is shown (highlighted)
    bool closeAtOnce = false; // after an activation refusal: close at the next mouse movement

    // Copies the master with the rows the main window hides (master rows, ascending) and selects the
    // starting row: the main window's current row and top row for a new reservation dialog, the position
    // and order of the earlier use for a kept one, else the given row and top row (the pairing window's)
    // or, with a parent's box focused, that parent's row. Returns the messages to show.
    QStringList load(const QList<int>& hiddenMasterRows, bool hiding, int row, int top);

    bool isHidden(int row) const { return row >= 0 && row < m_hidden.size() && m_hidden[row]; }
    // The master row of a row of the copy (0 for none).
    int masterRow(int row) const;
    // The row of the copy holding an individual code, -1 when none.
    int rowOfCode(const QString& code) const;

    // On activation with "ペアリング個体の変更": the refusal that closes the dialog, empty when none.
    QString activationRefusal() const;

    // The checks of confirming row.
    Decision checkChoice(int row) const;

    // Sorts the copy by column (code columns by their number after the common prefix, others as the main
    // window compares them); ties keep the master order. The current row follows its animal.
    void sort(int column, bool descending);
    // The master's order again.
    void restoreOrder();

    // "予約済みに色を付ける": reservedCodes are the reservation window's codes (none: it was never used).
    // Returns the message that refuses it, empty when the rows were marked.
    QString markReserved(const std::optional<QStringList>& reservedCodes);
    // "予約済みの色を消す": every "*" leaves the remarks.
    void unmarkReserved();

    // Colours of a cell about to be drawn: sold and dead rows, column colours, the highlighted row, the
    // reserved rows.
    void cellColours(int col, int row, QColor& background, QColor& text) const;

private:
    void copyMaster(const QList<int>& hiddenMasterRows);
    void applyOrder(const QList<int>& fromRow);
    void renumber();

    const OpenClass& m_class;
    const pairing::PairIndex* m_index;
    QList<bool> m_hidden;    // by row of the copy
    QList<int> m_masterRows; // master row of each row of the copy (index 0 unused)
    QSet<QString> m_current; // pair codes of the pairs breeding now
    bool m_loaded = false;
    int m_sortColumn = -1; // the last sort, repeated for a kept dialog
    bool m_sortDescending = false;
};

} // namespace selection
