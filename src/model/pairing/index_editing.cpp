/*
 * Edits the open class's pairing index: deleting, restoring, inserting and moving rows, adding,
 * removing, retitling and moving columns, sorting and unsorting, searching and saving. Row changes
 * and column additions or removals write the index at once through writeIndex or
 * writeIndexAndColumns, and undo themselves in memory when the write fails. Titles and column
 * moves only set m_columnsPending, and reach disk at the next save or close. After checkDuplicates
 * sets m_duplicate, most edits refuse until the doubled rows are gone. Column 0 holds true numbers
 * when written and display numbers otherwise, and one deleted row is kept with its parents for
 * restoreRow.
 */
#include "model/pairing/index_editing.h"

#include "model/core/file_utils.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/core/text_utils.h"
#include "model/master/open_class.h"
#include "model/master/sorting.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace pairing {

QString duplicateRowsMessage()
{
    return QStringLiteral("先に重複行を削除して下さい。");
}

QString hiddenDissolvedMessage()
{
    return QStringLiteral("解散ペアが非表示となっております。編集できません。");
}

QString rowLimitMessage()
{
    return QStringLiteral("最大値を越えました。これ以上増加できません。\r"
                          "［登録．．．個体インデックス（小分類）の作成］で別な小分類を作成下さい。");
}

QString indexSavedMessage()
{
    return QStringLiteral("ペアリングIndexを保存しました。");
}

QString indexSaveFailedMessage()
{
    return QStringLiteral("ペアリングIndexの保存に失敗しました。");
}

QString sortedSaveQuestion()
{
    return QStringLiteral("ソートされてますが保存してよろしいですか？");
}

QString editorModeMessage()
{
    return QStringLiteral("この機能はコルベナに慣熟された方のみがご利用できます。\r"
                          "変更後は［ファイル．．．上書き保存］を行って下さい。");
}

namespace {

QString deleteFailedMessage()
{
    return QStringLiteral("削除に失敗しました。");
}

QString cannotRestoreMessage()
{
    return QStringLiteral("元に戻せません。");
}

// These four kinds can be neither removed nor retitled; askRemoveColumn also protects wfno.
bool isFixedIndexKind(const QString& kind)
{
    return kind == u"whin" || kind == u"wcod" || kind == u"wyms" || kind == u"wyme";
}

// A user column: "tempK" + the smallest n of 0 to 32 that no kind contains, 0 when all are taken.
IndexColumn newIndexColumn(const QList<IndexColumn>& existing)
{
    int n = 0;
    for (; n <= 32; ++n) {
        const QString kind = QStringLiteral("tempK") + QString::number(n);
        bool used = false;
        for (const IndexColumn& c : existing)
            used = used || c.kind.contains(kind);
        if (!used)
            break;
    }
    if (n > 32)
        n = 0;
    return {80, QStringLiteral("tempK") + QString::number(n), QStringLiteral("項目") + QString::number(n)};
}

} // namespace

// removeFile is a replaceable deleter that deleteRow uses, defaulting to QFile::remove. The index
// path is fixed here: with no open class it stays empty, and inItsClass then refuses every write.
IndexEditing::IndexEditing(OpenClass& openClass, PairIndex& index)
    : removeFile([](const QString& path) { return QFile::remove(path); }), m_class(openClass), m_index(index),
      m_indexPath(openClass.isOpen ? pairIndexPath(openClass) : QString())
{
}

bool IndexEditing::inItsClass() const
{
    // The path is recomputed from the class open now, so after switching classes every write
    // refuses rather than saving this index into another folder.
    return !m_indexPath.isEmpty() && m_class.isOpen && pairIndexPath(m_class) == m_indexPath;
}

bool IndexEditing::doubled(int row) const
{
    // A missing wcod column (-1) or an empty code never counts as doubled; otherwise any other
    // data row with the same code does.
    const int c = m_index.column(QStringLiteral("wcod"));
    const QString code = m_index.table.cell(row, c);
    for (int r = 1; c >= 0 && !code.isEmpty() && r < m_index.table.rows(); ++r)
        if (r != row && m_index.table.cell(r, c) == code)
            return true;
    return false;
}

void IndexEditing::reset()
{
    // Clears the duplicate, edit, sort and pending-column state and the kept row, so neither
    // restore nor undoSort has anything left to work from.
    m_duplicate = false;
    m_editMode = false;
    m_sorted = false;
    m_columnsPending = false;
    m_deletedAny = false;
    m_initialNumbers.clear();
    m_keptCells.clear();
    m_keptRow = 0;
}

QString IndexEditing::setEditMode(bool on)
{
    // Only switching on can be refused, and only while dissolved pairs are hidden;
    // setHideDissolved turns edit mode off when hiding starts.
    if (on && hidesDissolved())
        return hiddenDissolvedMessage();
    m_editMode = on;
    return {};
}

int IndexEditing::rowForPage(QChar pageSelectMode, const QString& pairCode, int position) const
{
    // last is the last data row, and is at least 1 even when the table holds only its caption row.
    // With mode '1' a known pair code wins; otherwise the position is clamped. Example: a table of
    // 5 rows with position 9 gives 4.
    const int last = qMax(1, m_index.table.rows() - 1);
    if (pageSelectMode == u'1')
        if (const int row = m_index.rowOfPairCode(pairCode); row > 0)
            return row;
    return qBound(1, position, last);
}

QString IndexEditing::chooseRefusal(int row) const
{
    return row > kMaxIndexRows ? rowLimitMessage() : QString();
}

int IndexEditing::checkDuplicates()
{
    const int c = m_index.column(QStringLiteral("wcod"));
    QHash<QString, int> firstRow;
    int found = 0;
    // The scan stops at the first code seen twice and returns the row where that code first
    // appeared. Example: if rows 2 and 5 share a code, 2 is returned; 0 means no duplicate.
    for (int r = 1; c >= 0 && r < m_index.table.rows() && found == 0; ++r) {
        const QString code = m_index.table.cell(r, c);
        if (code.isEmpty())
            continue;
        const auto it = firstRow.constFind(code);
        if (it != firstRow.constEnd())
            found = it.value();
        else
            firstRow.insert(code, r);
    }
    // The flag is cleared when no duplicate is found. When it is set, edit mode is forced on so
    // the doubled rows can be deleted.
    m_duplicate = found > 0;
    if (m_duplicate)
        m_editMode = true;
    return found;
}

// --- rows ---

QString IndexEditing::pagePath(const QString& pairCode) const
{
    return file_utils::resolvePath(pageFilePath(m_class, pairCode));
}

QString IndexEditing::tempPath(const QString& pairCode) const
{
    // The set-aside copy keeps the page's file name inside the class's temp box; deleteRow fills
    // it and restoreRow copies it back.
    return DataRoot::join(m_class.root.tempBox(), data_files::page(pairCode));
}

Ask IndexEditing::askDelete(int row) const
{
    Ask a;
    // An out-of-range row gets an Ask with neither a refusal nor a question.
    if (row < 1 || row >= m_index.table.rows())
        return a;
    // The checks run in this order: simulation rows always refuse, then duplicate mode, then
    // children in the master.
    if (m_index.table.cell(row, m_index.column(QStringLiteral("whin"))).contains(QStringLiteral("シミュレーション"))) {
        a.refusal =
            QStringLiteral("シミュレーション行は削除できません。\r「飼育舎の管理．．．操作」の中で解散できます。");
        return a;
    }
    const QString code = m_index.pairCode(row);
    if (m_duplicate && !code.isEmpty() && !doubled(row)) {
        // Only a doubled row goes from the index alone: any other row would leave its page unnamed.
        a.refusal = duplicateRowsMessage();
        return a;
    }
    // In duplicate mode a doubled row, or one without a code, leaves the index only, and the
    // question says the record stays.
    if (m_duplicate) {
        a.question =
            QString::number(row) + QStringLiteral("行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。");
        return a;
    }
    const int parentPair = m_class.positions.wpco();
    bool hasYoung = false;
    // Children are master rows whose wpco cell equals this pair code; one is enough for the
    // stronger question.
    for (int r = 1; !code.isEmpty() && parentPair >= 0 && r < m_class.master.rows() && !hasYoung; ++r)
        hasYoung = m_class.master.cell(r, parentPair) == code;
    if (hasYoung)
        a.question = QStringLiteral("このペアを削除すると子供達とのリンクは切れてしまい、「近親チェック」等の検索機能が"
                                    "無効となってしまいます。\rそれでも削除しますか？");
    else
        a.question = QString::number(row) + QStringLiteral("行目を削除します。");
    return a;
}

QString IndexEditing::deleteRow(int row)
{
    CellTable& t = m_index.table;
    if (row < 1 || row >= t.rows())
        return {};
    // Nothing is deleted from an index that failed to read, or once the open class is no longer
    // the one loaded.
    if (!m_index.readError.isEmpty())
        return m_index.readError;
    if (!inItsClass())
        return indexWriteFailedMessage();
    const QString code = m_index.pairCode(row);
    // A code doubled since the last check (typed in the editor): the other row keeps the page.
    if (!m_duplicate && !code.isEmpty() && doubled(row))
        checkDuplicates();
    // After that check, duplicate mode allows only a row whose code is still doubled, or a row
    // with no code.
    if (m_duplicate && !code.isEmpty() && !doubled(row))
        return duplicateRowsMessage();
    const QString page = code.isEmpty() ? QString() : pagePath(code);
    // hasPage is true only when the code's page file exists; rows without a code or file skip all
    // page handling.
    const bool hasPage = !page.isEmpty() && QFileInfo(page).isFile();

    // The page is set aside first: nothing has changed when that fails.
    QString male;
    QString female;
    if (hasPage) {
        QDir().mkpath(m_class.root.tempBox());
        if (!safe_write::copyFile(page, tempPath(code)))
            return deleteFailedMessage();
        // In duplicate mode the page belongs to the other row with this code, so its parents are
        // not read and the file stays in place.
        if (!m_duplicate) {
            PairPage p;
            readPage(page, p, pageReadOptions(m_class));
            male = p.text(SlotMaleCode);
            female = p.text(SlotFemaleCode);
        }
    }

    const QStringList cells = t.row(row);
    // The row is removed in memory and then the index is written. On failure the same cells go
    // back at the same row and numbering is redone, so the grid matches the file.
    t.removeRowsAt(row, 1);
    if (const QString e = writeIndex(); !e.isEmpty()) {
        t.insertRowsAt(row, 1);
        t.setRow(row, cells);
        numberRows();
        return e;
    }
    // Only now that no row names it does the page go; when it cannot, the row comes back.
    if (hasPage && !m_duplicate && !removeFile(page)) {
        t.insertRowsAt(row, 1);
        t.setRow(row, cells);
        const QString e = writeIndex();
        numberRows();
        // The restored index is written again; if that fails too, both messages are joined with a
        // carriage return.
        return e.isEmpty() ? deleteFailedMessage() : deleteFailedMessage() + u'\r' + e;
    }
    // Only the latest deleted row is kept, and a second delete replaces it, so restoreRow can
    // bring back one row.
    m_keptCells = cells;
    m_keptRow = row;
    m_keptParents.clear();
    m_deletedAny = true;

    // Only the parents that changeParent reports as changed are kept, so restoreRow re-links
    // exactly those.
    if (!m_duplicate) {
        // The parents are no longer paired in this page; a parent already in another page keeps that one.
        for (const QString& parent : {male, female})
            if (offspring::changeParent(m_class, code, parent, QString()))
                m_keptParents.append(parent);
    } else if (checkDuplicates() == 0) {
        // When deleting a doubled row leaves no duplicates, checkDuplicates clears the flag and
        // edit mode stays on.
        m_editMode = true;
    }
    return {};
}

Ask IndexEditing::askRestore() const
{
    // The row goes back at its old position, capped at rows() so that a shrunken table gets it as
    // its last row. Example: kept row 8 in a table now of 6 rows returns at row 6.
    Ask a;
    if (m_keptRow == 0)
        a.refusal = cannotRestoreMessage();
    else if (m_duplicate)
        a.refusal = duplicateRowsMessage();
    else if (const QString code = m_keptCells.value(m_index.column(QStringLiteral("wcod")));
             !code.isEmpty() && m_index.rowOfPairCode(code) > 0)
        a.refusal = cannotRestoreMessage(); // a new page took its number: its file must not be replaced
    else
        a.question =
            QString::number(qMin(m_keptRow, m_index.table.rows())) + QStringLiteral("行目に削除行を再生します。");
    return a;
}

int IndexEditing::restoreRow(QString& error)
{
    error.clear();
    // The checks of askRestore run again, so a stale question cannot restore over a newer page.
    if (const Ask a = askRestore(); a.refused()) {
        error = a.refusal;
        return 0;
    }
    if (!inItsClass()) {
        error = indexWriteFailedMessage();
        return 0;
    }
    CellTable& t = m_index.table;
    const int row = qMin(m_keptRow, t.rows());
    const QString code = m_keptCells.value(m_index.column(QStringLiteral("wcod")));
    // The page comes back before the row that names it.
    if (!code.isEmpty() && QFileInfo(tempPath(code)).isFile()) {
        QDir().mkpath(m_class.root.smallFolder(m_class.names()));
        // A failed copy stops before the index changes, and the temp copy is left in the temp box.
        if (!safe_write::copyFile(tempPath(code), pagePath(code))) {
            error = cannotRestoreMessage();
            return 0;
        }
    }
    // On a failed write the row is taken out again, and the table is as it was before.
    t.insertRowsAt(row, 1);
    t.setRow(row, m_keptCells);
    if (const QString e = writeIndex(); !e.isEmpty()) {
        t.removeRowsAt(row, 1);
        numberRows();
        error = e;
        return 0;
    }
    // The parents are paired in this page again, unless another page took them meanwhile.
    const int own = m_class.positions.wmco();
    const int individual = m_class.positions.wcod();
    bool parentsBack = false;
    for (int r = 1; !m_keptParents.isEmpty() && own > 0 && individual > 0 && r < m_class.master.rows(); ++r)
        if (m_keptParents.contains(m_class.master.cell(r, individual)) && m_class.master.cell(r, own).isEmpty()) {
            m_class.master.setCell(r, own, code);
            parentsBack = true;
        }
    // save1On is raised from 0 to 1 only when a master cell was changed here.
    if (parentsBack && m_class.save1On == 0)
        m_class.save1On = 1;
    // The kept state is emptied, so the same row cannot be restored twice.
    m_keptCells.clear();
    m_keptParents.clear();
    m_keptRow = 0;
    return row;
}

Ask IndexEditing::askInsert(int row) const
{
    Ask a;
    // The limit is tested against getIndexMax, not the table's row count.
    if (m_duplicate)
        a.refusal = duplicateRowsMessage();
    else if (m_index.getIndexMax() >= kMaxIndexRows)
        a.refusal = QStringLiteral("最大値を越えました。これ以上挿入できません。\r"
                                   "［登録．．．個体インデックス（小分類）の作成］で別な小分類を作成下さい。");
    else
        a.question = QString::number(row) + QStringLiteral("行目に空白行を挿入します。");
    return a;
}

QString IndexEditing::insertRow(int row)
{
    CellTable& t = m_index.table;
    // Only an existing data row can be the insert point, and the checks of askInsert run again.
    // The empty row goes in before it and is taken out again when the write fails.
    if (row < 1 || row >= t.rows() || askInsert(row).refused())
        return {};
    t.insertRowsAt(row, 1);
    if (const QString e = writeIndex(); !e.isEmpty()) {
        t.removeRowsAt(row, 1);
        numberRows();
        return e;
    }
    return {};
}

QString IndexEditing::moveRefusal() const
{
    return m_duplicate ? duplicateRowsMessage() : QString();
}

QString IndexEditing::moveStartMessage(int row) const
{
    return QString::number(row) + QStringLiteral("行目を移動します。移動先を指定下さい。");
}

QString IndexEditing::moveRow(int from, int to)
{
    CellTable& t = m_index.table;
    if (from < 1 || to < 1 || from >= t.rows() || to >= t.rows() || from == to || !moveRefusal().isEmpty())
        return {};
    const QStringList cells = t.row(from);
    t.removeRowsAt(from, 1);
    // Removing the row first shifts later rows up by one, so a downward move inserts at to - 1.
    // Example: moving from 2 to 5 puts the row at 4, just above the former row 5, and moving from
    // 5 to 2 puts it at 2; either way it lands before the target row.
    const int at = from < to ? to - 1 : to;
    t.insertRowsAt(at, 1);
    t.setRow(at, cells);
    // On failure the row is taken out of its new place and put back at from.
    if (const QString e = writeIndex(); !e.isEmpty()) {
        t.removeRowsAt(at, 1);
        t.insertRowsAt(from, 1);
        t.setRow(from, cells);
        numberRows();
        return e;
    }
    return {};
}

// --- columns ---

Ask IndexEditing::askAddColumn() const
{
    Ask a;
    if (m_index.table.columns() >= kMaxIndexColumns)
        a.refusal = QStringLiteral("これ以上挿入できません。");
    else if (m_duplicate)
        a.refusal = duplicateRowsMessage();
    return a;
}

QString IndexEditing::addColumn(int at)
{
    if (askAddColumn().refused())
        return {};
    // at is clamped to 1 to columns(), so a position past the end appends. Example: 5 columns and
    // at 9 give at 5, a new last column.
    at = qBound(1, at, m_index.table.columns());
    const IndexColumn column = newIndexColumn(m_index.columns);
    m_index.columns.insert(at, column);
    m_index.table.insertColumnAt(at);
    m_index.table.setCell(0, at, column.title);
    // The index and column files are written together; on failure the new column and its
    // definition are taken out again.
    if (const QString e = writeIndexAndColumns(); !e.isEmpty()) {
        m_index.columns.removeAt(at);
        m_index.table.removeColumnAt(at);
        return e;
    }
    // A kept row gets an empty cell at the same place, so a later restore still lines its cells up
    // with the columns.
    if (m_keptRow > 0 && at <= m_keptCells.size())
        m_keptCells.insert(at, QString());
    return {};
}

Ask IndexEditing::askRemoveColumn(int column) const
{
    Ask a;
    // value() gives an empty kind for an index outside the definitions, which passes the kind
    // tests, so the range test decides.
    const QString kind = m_index.columns.value(column).kind;
    if (column < 1 || column >= m_index.table.columns() || isFixedIndexKind(kind) || kind == u"wfno")
        a.refusal = QStringLiteral("この列は削除できません。");
    else if (m_duplicate)
        a.refusal = duplicateRowsMessage();
    else
        a.question =
            QStringLiteral("【") + m_index.table.cell(0, column) + QStringLiteral("】 を削除します。よろしいですか？");
    return a;
}

QString IndexEditing::removeColumn(int column)
{
    if (askRemoveColumn(column).refused())
        return {};
    const IndexColumn before = m_index.columns.value(column);
    QStringList cells;
    // Every cell of the column is saved, caption row 0 included, so a failed write can put the
    // column back in full.
    for (int r = 0; r < m_index.table.rows(); ++r)
        cells.append(m_index.table.cell(r, column));
    m_index.columns.removeAt(column);
    m_index.table.removeColumnAt(column);
    if (const QString e = writeIndexAndColumns(); !e.isEmpty()) {
        m_index.columns.insert(column, before);
        m_index.table.insertColumnAt(column);
        for (int r = 0; r < cells.size(); ++r)
            m_index.table.setCell(r, column, cells[r]);
        return e;
    }
    // A kept row loses the same cell, which keeps it aligned with the columns.
    if (m_keptRow > 0 && column < m_keptCells.size())
        m_keptCells.removeAt(column);
    return {};
}

QString IndexEditing::titleRefusal(int column) const
{
    if (hidesDissolved())
        return hiddenDissolvedMessage();
    // Column 0, out-of-range columns and the fixed kinds cannot be retitled, and hiding dissolved
    // pairs blocks every title.
    if (column < 1 || column >= m_index.table.columns() || isFixedIndexKind(m_index.columns.value(column).kind))
        return QStringLiteral("この項目は変更できません。");
    return {};
}

bool IndexEditing::setTitle(int column, const QString& text, const std::function<void(int, int)>& progress)
{
    const QString title = text.trimmed();
    // The text is trimmed first, and a refused, blank or unchanged title changes nothing and
    // returns false.
    if (!titleRefusal(column).isEmpty() || title.isEmpty() || title == m_index.table.cell(0, column))
        return false;
    m_index.table.setCell(0, column, title);
    if (column < m_index.columns.size())
        m_index.columns[column].title = title;
    // The new title reaches disk only with the column file, at the next save or close.
    m_columnsPending = true;

    // The column shows the slot of that caption, else the last value of the results column of that title.
    PairColumnFile columnFile;
    loadPairColumns(m_class, columnFile);
    QStringList resultTitles;
    for (const ResultColumn& c : columnFile.columns)
        resultTitles.append(text_utils::normaliseBlank(c.title));
    const QString wanted = text_utils::normaliseBlank(title);
    const PageReadOptions options = pageReadOptions(m_class);
    const int rows = m_index.table.rows();
    // Each row with a code is refilled from its page, while rows without a code keep their cell.
    // progress receives the row and the number of data rows.
    for (int r = 1; r < rows; ++r) {
        if (progress)
            progress(r, rows - 1);
        const QString code = m_index.pairCode(r);
        if (code.isEmpty())
            continue;
        const int number = pair_code::pageNumber(code);
        PairPage page;
        // A code that yields a positive page number finds its page by number; other codes find it
        // by the code itself.
        readPage(number > 0 ? pageFilePath(m_class, number) : pageFilePath(m_class, code), page, options);
        QString value;
        bool matched = false;
        // The first slot whose caption equals the title after normaliseBlank wins, even if its
        // value is empty.
        for (int s = 1; s <= kSlotCount && !matched; ++s)
            if (text_utils::normaliseBlank(page.caption(s)) == wanted) {
                value = page.slotValue(s);
                matched = true;
            }
        // When no slot matches, the results column of that title is searched from the last result
        // row up to row 1 for the first non-empty value. Title index 0 and result row 0 are never
        // used.
        const qsizetype rc = resultTitles.indexOf(wanted, 1);
        for (qsizetype pr = page.results.size() - 1; !matched && rc > 0 && pr >= 1 && value.isEmpty(); --pr)
            value = page.results[pr].value(rc);
        m_index.table.setCell(r, column, value);
    }
    return true;
}

QString IndexEditing::moveColumn(int from, int to)
{
    if (m_duplicate)
        return duplicateRowsMessage();
    const int n = m_index.table.columns();
    if (from < 1 || to < 1 || from >= n || to >= n || from == to)
        return {};
    // Nothing is written here; m_columnsPending carries the change to the next save.
    m_index.table.moveColumn(from, to);
    if (from < m_index.columns.size() && to < m_index.columns.size())
        m_index.columns.move(from, to);
    if (m_keptRow > 0) {
        // The kept row is padded to the column count first, so a move to any column stays within
        // its list.
        while (m_keptCells.size() < n)
            m_keptCells.append(QString());
        m_keptCells.move(from, to);
    }
    m_columnsPending = true;
    return {};
}

// --- sorting ---

QString IndexEditing::sort(int column, bool descending)
{
    if (m_duplicate)
        return duplicateRowsMessage();
    if (column < 0 || column >= m_index.table.columns())
        return {};
    renumberTrue(); // hidden rows take part with their own numbers
    sorting::SortOptions o;
    o.column = column;
    o.descending = descending;
    // Column 0 sorts as integers and the wcod column in code order; every other column sorts as
    // text.
    o.kind = column == 0                                        ? sorting::KeyKind::Integer
             : column == m_index.column(QStringLiteral("wcod")) ? sorting::KeyKind::Code
                                                                : sorting::KeyKind::Text;
    // Free rows stay at the bottom, so the empty row after the last page stays last.
    o.emptyRowsLast = true;
    // m_initialNumbers goes to sortTable, and undoSort later expects it to hold one pre-sort
    // number per data row, in the new row order.
    sorting::sortTable(m_index.table, o, m_initialNumbers);
    m_sorted = true;
    numberRows();
    return {};
}

QString IndexEditing::undoSort()
{
    CellTable& t = m_index.table;
    // A change in row count since the sort, or a write that cleared the numbers, makes the undo
    // impossible.
    if (m_initialNumbers.size() != t.rows() - 1)
        return QStringLiteral("重大エラー！　ソート結果を元に戻せません。");
    // Each row gets back its pre-sort number, and sorting by those numbers as integers restores
    // the old order.
    for (int r = 1; r < t.rows(); ++r)
        t.setCell(r, 0, m_initialNumbers[r - 1]);
    sorting::SortOptions o;
    o.column = 0;
    o.kind = sorting::KeyKind::Integer;
    QStringList none;
    sorting::sortTable(t, o, none);
    m_initialNumbers.clear();
    m_sorted = false;
    numberRows();
    return {};
}

// --- saving and closing ---

Ask IndexEditing::askSave() const
{
    Ask a;
    if (m_duplicate)
        a.refusal = duplicateRowsMessage();
    else if (m_sorted)
        a.question = sortedSaveQuestion();
    return a;
}

QString IndexEditing::save()
{
    if (m_duplicate)
        return duplicateRowsMessage();
    // The column file is written only when titles or columns changed since it was last written.
    const QString e = m_columnsPending ? writeIndexAndColumns() : writeIndex();
    return e.isEmpty() ? QString() : indexSaveFailedMessage() + u'\r' + e;
}

QString IndexEditing::closeQuestion() const
{
    return m_duplicate ? QStringLiteral("終了前に重複行を削除して下さい。") : QString();
}

int IndexEditing::finishClose(int selectedRow, QStringList& errors)
{
    int row = selectedRow;
    // A sorted table is unsorted before closing, and the selected row is followed by its pair
    // code. Example: if row 3 is selected and its code sits at row 7 after the undo, 7 is
    // returned.
    if (m_sorted) {
        const QString code = m_index.pairCode(selectedRow);
        if (const QString e = undoSort(); !e.isEmpty())
            errors.append(e);
        else if (const int found = m_index.rowOfPairCode(code); found > 0)
            row = found;
    }
    if (m_columnsPending)
        if (const QString e = writeIndexAndColumns(); !e.isEmpty())
            errors.append(e);
    // True numbers are put back for whatever uses the table after closing.
    renumberTrue();
    CellTable& t = m_index.table;
    // A trailing empty data row is dropped when there is more than one data row and getIndexMax
    // counts fewer rows than the table holds.
    if (t.rows() > 2 && m_index.getIndexMax() < t.rows() - 1) {
        bool empty = true;
        for (int c = 1; c < t.columns() && empty; ++c)
            empty = t.cell(t.rows() - 1, c).isEmpty();
        if (empty)
            t.setRowCount(t.rows() - 1);
    }
    // The returned row is clamped to the data rows, and is at least 1.
    return qMin(row, qMax(1, t.rows() - 1));
}

// --- dissolved pairs ---

bool IndexEditing::hidesDissolved() const
{
    // The flag lives in the class's option flags and is read fresh on each call, so a change shows
    // at once.
    return flagAt(m_class.pet.optionFlags, flag_pos::hideDissolvedPairs) == u'1';
}

void IndexEditing::setHideDissolved(bool hide)
{
    setFlag(m_class.pet.optionFlags, flag_pos::hideDissolvedPairs, hide ? u'1' : u'0');
    if (hide)
        m_editMode = false;
    // Display numbers follow the new setting at once.
    numberRows();
}

bool IndexEditing::isHidden(int row) const
{
    // Only data rows with a dissolution date are hidden, and only while the flag is on.
    return hidesDissolved() && row >= 1 && !m_index.dissolved(row).isEmpty();
}

void IndexEditing::renumberTrue()
{
    m_index.table.renumber();
}

void IndexEditing::numberRows()
{
    if (!hidesDissolved()) {
        renumberTrue();
        return;
    }
    // Hidden rows get an empty number, and visible rows count from 1. Example: rows 1 to 4 with
    // row 2 dissolved show 1, blank, 2, 3.
    int shown = 0;
    for (int r = 1; r < m_index.table.rows(); ++r)
        m_index.table.setCell(r, 0, isHidden(r) ? QString() : QString::number(++shown));
}

// --- finding ---

IndexEditing::Found IndexEditing::find(const QString& text, int row, int column, bool down, bool wholeCell,
                                       bool matchCase) const
{
    const CellTable& t = m_index.table;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto matches = [&](int r, int c) {
        const QString cell = t.cell(r, c);
        return wholeCell ? QString::compare(cell, text, cs) == 0 : cell.contains(text, cs);
    };
    // An empty search text finds nothing.
    if (text.isEmpty())
        return {};
    // The first row visited is searched only after column, and every later row from column 1. Rows
    // run down or up without wrapping, hidden rows and column 0 are skipped, and a default Found
    // means no match.
    for (int r = qMax(1, row), first = 1; r >= 1 && r < t.rows(); r += down ? 1 : -1, first = 0) {
        if (isHidden(r))
            continue;
        for (int c = first ? column + 1 : 1; c < t.columns(); ++c)
            if (c >= 1 && matches(r, c))
                return {r, c};
    }
    return {};
}

// --- writing ---

QString IndexEditing::writeIndex()
{
    if (!m_index.readError.isEmpty())
        return m_index.readError;
    if (!inItsClass())
        return indexWriteFailedMessage();
    // The file gets true numbers for every row, and display numbers are put back right after.
    renumberTrue();
    const QString e = savePairIndex(pairIndexPath(m_class), m_index);
    numberRows();
    if (e.isEmpty()) {
        // What is on disk now is the order shown: the sort is saved.
        m_sorted = false;
        m_initialNumbers.clear();
    }
    return e;
}

QString IndexEditing::writeIndexAndColumns()
{
    if (!m_index.readError.isEmpty())
        return m_index.readError;
    if (!inItsClass())
        return indexWriteFailedMessage();
    renumberTrue();
    QByteArray index;
    QByteArray columns;
    QString error;
    // Both files are encoded before anything is written, so an encoding failure writes neither.
    const bool encoded = text_file::encodeLines(m_index.lines(), index, &error) &&
                         text_file::encodeLines(indexColumnLines(m_index.columns), columns, &error);
    numberRows();
    if (!encoded)
        return indexWriteFailedMessage() + u'\r' + error;
    QDir().mkpath(m_class.root.smallFolder(m_class.names()));
    // writeFiles gets both files in one call; when it fails, neither the pending state nor the
    // sort state is cleared.
    const safe_write::Result r =
        safe_write::writeFiles({{file_utils::resolvePath(pairIndexPath(m_class)), index},
                                {file_utils::resolvePath(pairIndexColumnsPath(m_class)), columns}});
    if (!r)
        return indexWriteFailedMessage();
    // A successful write saves the titles, the column order and the sorted order, so nothing is
    // left pending or undoable.
    m_columnsPending = false;
    m_sorted = false;
    m_initialNumbers.clear();
    return {};
}

} // namespace pairing
