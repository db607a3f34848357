/*
 * Keeps a sortable copy of the open class's master for the individual selection dialog. copyMaster
 * takes its rows and hidden flags and maps each copy row to its master row. load calls copyMaster
 * and then places the cursor: for a kept dialog at the earlier order and animal, otherwise on the
 * given row or the focused parent. sort and restoreOrder reorder the copy and carry the hidden
 * flags, master rows, current row and top row along through applyOrder. checkChoice decides
 * whether a confirmed row may be taken, using the breeding pair codes gathered from the index.
 */
#include "model/selection/individual_selection.h"

#include "model/core/settings_files.h"
#include "model/master/open_class.h"
#include "model/master/sorting.h"
#include "model/master/view_options.h"
#include "model/pairing/pair_index.h"

#include <algorithm>
#include <numeric>

namespace selection {

namespace {

constexpr int kFullWidthFlag = 23; // optionFlags: "1" = full-width and half-width compare alike

bool isOneOf(const QString& cell, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* w : words)
        if (cell == QStringView(w))
            return true;
    return false;
}

} // namespace

QString defaultCaption()
{
    return QStringLiteral("個体品種の選択");
}

QString changeCaption()
{
    return QStringLiteral("ペアリング個体の変更");
}

QString lookCaption()
{
    return QStringLiteral("個体品種の確認");
}

// Row 0 of the index is skipped. A row with an empty pair code or any dissolution text is left
// out, so a code counts as breeding only when some undissolved row names it.
QSet<QString> currentPairCodes(const pairing::PairIndex& index)
{
    QSet<QString> codes;
    for (int r = 1; r < index.table.rows(); ++r) {
        const QString code = index.pairCode(r);
        if (!code.isEmpty() && index.dissolved(r).isEmpty())
            codes.insert(code);
    }
    return codes;
}

IndividualSelection::IndividualSelection(const OpenClass& cls, const pairing::PairIndex* index)
    : m_class(cls), m_index(index)
{
}

void IndividualSelection::copyMaster(const QList<int>& hiddenMasterRows)
{
    const CellTable& master = m_class.master;
    table.reset(master.allRows(), master.columns());
    const int rows = table.rows();
    // Flags are set only while hidingRows is on, which load assigns before calling here; row 0 and
    // out-of-range entries are ignored.
    m_hidden = QList<bool>(rows, false);
    if (hidingRows)
        for (int r : hiddenMasterRows)
            if (r > 0 && r < rows)
                m_hidden[r] = true;
    m_masterRows.resize(rows);
    // The copy starts in master order: row r is master row r, and row 0 maps to 0.
    std::iota(m_masterRows.begin(), m_masterRows.end(), 0);
    // Gathered once per copy; checkChoice reads only this set, not the index.
    m_current = m_index ? currentPairCodes(*m_index) : QSet<QString>();
}

QStringList IndividualSelection::load(const QList<int>& hiddenMasterRows, bool hiding, int row, int top)
{
    QStringList messages;
    // The kept cursor is turned into master rows now, while the old mapping still holds, because
    // copyMaster rebuilds it. m_loaded keeps the first use of a kept dialog from reading a mapping
    // that does not exist yet.
    const bool keep = tag == kKeptReservationTag && m_loaded;
    const int keptRow = keep ? masterRow(currentRow) : 0;
    const int keptTop = keep ? masterRow(topRow) : 0;
    hidingRows = hiding;
    chooseMale = chooseFemale = false;
    closeAtOnce = false;
    pictureRow = -1;
    reservationColouring = false;
    copyMaster(hiddenMasterRows);
    m_loaded = true;
    const int rows = table.rows();
    const auto within = [rows](int r) { return r >= 1 && r < rows; };

    if (keep) {
        // The same order and the same animals under the cursor as when it was last closed.
        if (m_sortColumn > 0)
            sort(m_sortColumn, m_sortDescending);
        // A master row that can no longer be found, including 0 from an out-of-range row, falls
        // back to row 1.
        const auto rowOfMaster = [this](int master) {
            for (int r = 1; r < m_masterRows.size(); ++r)
                if (m_masterRows[r] == master)
                    return r;
            return 1;
        };
        currentRow = rowOfMaster(keptRow);
        topRow = rowOfMaster(keptTop);
        return messages;
    }
    m_sortColumn = -1;
    currentRow = within(row) ? row : 1;
    topRow = within(top) ? top : 1;
    // Nothing more for a new reservation dialog or when no parent box is focused.
    if (tag == kNewReservationTag || pairing.focus == ParentFocus::None)
        return messages;

    const bool male = pairing.focus == ParentFocus::Male;
    // Only the change caption restricts the sex; the other captions just move the cursor to the
    // parent.
    if (caption == changeCaption())
        (male ? chooseMale : chooseFemale) = true;
    const QString code = male ? pairing.maleCode : pairing.femaleCode;
    const int found = code.isEmpty() ? -1 : rowOfCode(code);
    // A hidden parent leaves the cursor on the given row and yields the message instead.
    if (found > 0) {
        if (isHidden(found))
            messages.append(
                QStringLiteral("指定された個体は隠れて見えません。［表示．．．特定行を表示しない］をご利用下さい。"));
        else
            currentRow = found;
    }
    return messages;
}

int IndividualSelection::masterRow(int row) const
{
    // 0 for the titles and for rows outside the copy.
    return row >= 1 && row < m_masterRows.size() ? m_masterRows[row] : 0;
}

int IndividualSelection::rowOfCode(const QString& code) const
{
    // Exact match on the code column; the first row found wins, in the copy's current order.
    const int col = m_class.positions.wcod();
    if (col < 1 || code.isEmpty())
        return -1;
    for (int r = 1; r < table.rows(); ++r)
        if (table.cell(r, col) == code)
            return r;
    return -1;
}

QString IndividualSelection::activationRefusal() const
{
    // Only the change caption refuses. A dissolved pair is refused first, then a pair whose code
    // is the parent code of any row in the copy.
    if (caption != changeCaption())
        return {};
    if (!pairing.dissolved.isEmpty())
        return QStringLiteral("このペアは解散されています。選択できません。\rまたは、ペア解散日を空白にして下さい。");
    const int parents = m_class.positions.wpco();
    if (pairing.pairCode.isEmpty() || parents < 1)
        return {};
    for (int r = 1; r < table.rows(); ++r)
        if (table.cell(r, parents) == pairing.pairCode)
            return QStringLiteral("自分の子供が個体マスターに登録されているので、このペアは変更できません。\r"
                                  "系統管理が崩れますので、新規ペア登録で対応して下さい。");
    return {};
}

Decision IndividualSelection::checkChoice(int row) const
{
    Decision d;
    if (caption == lookCaption()) {
        d.kind = Decision::Cancel;
        return d;
    }
    // A pair refused on showing takes nobody, not even by Enter before the dialog has closed.
    if (!activationRefusal().isEmpty()) {
        d.kind = Decision::Cancel;
        return d;
    }
    const ColumnPositions& pos = m_class.positions;
    // Stay with no message for a bad row, no code column or an empty code (an empty row).
    if (row < 1 || row >= table.rows() || pos.wcod() < 1 || table.cell(row, pos.wcod()).isEmpty())
        return d;
    const QString own = pos.wmco() > 0 ? table.cell(row, pos.wmco()) : QString();
    const QString reuse = QStringLiteral("過去に繁殖を経験した個体が指定されました。もう一度使用しますか？");

    // Reservation dialogs check no sex and no same pair: an animal of a breeding pair is refused,
    // one with an older pair is asked about, and one never paired is taken.
    if (tag == kNewReservationTag || tag == kKeptReservationTag) {
        if (!own.isEmpty() && m_current.contains(own))
            d.refusal = QStringLiteral("指定された個体は現在繁殖中です。指定できません。");
        else if (!own.isEmpty())
            d.question = reuse;
        else
            d.kind = Decision::Choose;
        return d;
    }

    // The sex must be exactly one of the words: "♀ " is no female.
    const QString sex = pos.wsex() > 0 ? table.cell(row, pos.wsex()) : QString();
    if (chooseMale && isOneOf(sex, {u"♀", u"メス", u"雌"}))
        d.refusal = QStringLiteral("メスが指定されました。選択できません。");
    else if (chooseFemale && isOneOf(sex, {u"♂", u"オス", u"雄"}))
        d.refusal = QStringLiteral("オスが指定されました。選択できません。");
    else if (!pairing.pairCode.isEmpty() && own == pairing.pairCode)
        d.refusal = QStringLiteral("画面のペアリングに登録されています。");
    else if (!own.isEmpty() && m_current.contains(own))
        d.refusal = QStringLiteral("指定された個体は現在繁殖中です。指定できません。\r"
                                   "どうしても必要な場合はペアを解散してから指定して下さい。");
    else if (!own.isEmpty())
        d.question = reuse;
    else
        d.kind = Decision::Choose;
    return d;
}

void IndividualSelection::applyOrder(const QList<int>& fromRow)
{
    // fromRow[r] is the old row now at r, and flags, master rows and the cursor follow it. For
    // example, {0,3,1,2} moves old row 3 to row 1, so a current row of 3 becomes 1. Row 0 stays
    // false and 0.
    QList<bool> hidden(m_hidden.size(), false);
    QList<int> masters(m_masterRows.size(), 0);
    int current = currentRow;
    int top = topRow;
    for (int r = 1; r < fromRow.size(); ++r) {
        const int from = fromRow[r];
        hidden[r] = m_hidden.value(from);
        masters[r] = m_masterRows.value(from);
        if (from == currentRow)
            current = r;
        if (from == topRow)
            top = r;
    }
    m_hidden = hidden;
    m_masterRows = masters;
    currentRow = current;
    topRow = top;
}

void IndividualSelection::renumber()
{
    QList<int> hidden;
    for (int r = 1; r < m_hidden.size(); ++r)
        if (m_hidden[r])
            hidden.append(r);
    // Row numbers are rewritten after every reordering, given the rows now hidden.
    view_options::renumberVisible(table, hidden);
}

void IndividualSelection::sort(int column, bool descending)
{
    if (column < 1 || column >= table.columns() || table.rows() < 2)
        return;
    sorting::SortOptions options;
    options.column = column;
    options.descending = descending;
    options.kind = sorting::keyKindFor(m_class.positions, column);
    options.foldFullWidth = flagAt(m_class.pet.optionFlags, kFullWidthFlag) == u'1';
    // As in the main window, rows without anything in them stay below the animals.
    options.emptyRowsLast = true;
    options.orderColumn = m_class.positions.wnrb();
    // Ties go by the master's order.
    QStringList initial;
    // The key of row r is its master row as text, taken before sortTable moves the rows.
    initial.reserve(table.rows() - 1);
    for (int r = 1; r < table.rows(); ++r)
        initial.append(QString::number(masterRow(r)));
    const sorting::SortResult result = sorting::sortTable(table, options, initial);
    applyOrder(result.fromRow);
    renumber();
    // Remembered so that load repeats it for a kept dialog.
    m_sortColumn = column;
    m_sortDescending = descending;
}

void IndividualSelection::restoreOrder()
{
    const int rows = table.rows();
    if (rows < 2)
        return;
    QList<int> fromRow(rows);
    std::iota(fromRow.begin(), fromRow.end(), 0);
    // Row 0 stays put; the rows are rebuilt in master order, and the same fromRow then carries the
    // side lists as in sort.
    std::sort(fromRow.begin() + 1, fromRow.end(), [this](int a, int b) { return masterRow(a) < masterRow(b); });
    QList<QStringList> ordered;
    ordered.reserve(rows);
    const QList<QStringList>& cells = table.allRows();
    for (int r = 0; r < rows; ++r)
        ordered.append(cells[fromRow[r]]);
    table.reset(ordered, table.columns());
    applyOrder(fromRow);
    renumber();
    // -1 so that a kept dialog's load does not sort again.
    m_sortColumn = -1;
}

QString IndividualSelection::markReserved(const std::optional<QStringList>& reservedCodes)
{
    // A missing remarks column is reported before a missing or empty reservation list.
    if (m_class.positions.wbik() < 1)
        return view_options::noRemarksColumnMessage();
    if (!reservedCodes || reservedCodes->isEmpty())
        return view_options::noReservationsMessage();
    view_options::addReservationMarks(table, m_class.positions, *reservedCodes);
    reservationColouring = true;
    return {};
}

void IndividualSelection::unmarkReserved()
{
    view_options::removeReservationMarks(table, m_class.positions);
    reservationColouring = false;
}

// pictureRow is passed as the marked row; load resets it to -1.
void IndividualSelection::cellColours(int col, int row, QColor& background, QColor& text) const
{
    view_options::CellPaint paint;
    paint.optionFlags = m_class.pet.optionFlags;
    paint.rowColors = m_class.pet.rowColors;
    paint.markedRow1 = pictureRow;
    paint.reservationColouring = reservationColouring;
    view_options::masterCellColours(table, m_class.columns, m_class.positions, paint, col, row, background, text);
}

} // namespace selection
