/*
 * Carries a pair's young from a results-table row (a brood) of its page into the open class's
 * master, either directly or through an editable child master table. It also keeps the master's
 * sibling codes and own pair codes in step when results rows are inserted or deleted and when a
 * parent changes. Young are tied to their pair by the pair code in column wpco and to their brood
 * by the leading digits of the sibling code in wfco: "3R-2" is the second young of results row 3.
 * Direct registration is planned by planBroodRegistration, whose prompts the caller shows, and is
 * then run by registerBrood. The child master path runs showChildMaster, then enterBreed,
 * fillSiblingCode and completeDate per row, and finally registerChildMaster.
 */
#include "model/pairing/offspring.h"

#include "model/core/settings_files.h"
#include "model/core/text_utils.h"
#include "model/grid/grid_format.h"
#include "model/master/codes.h"
#include "model/master/master_editing.h"
#include "model/master/master_file.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_index.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

namespace offspring {

namespace {

// The mark a brood's wtou cell carries once it has young in the master; isRegistered compares with
// it exactly, so any other text counts as unregistered.
const QString kDone = QStringLiteral("済");

using text_utils::normaliseBlank;

// Only raises save1On from 0 to 1; a value already above 0 is left as it is.
void markChanged(OpenClass& cls)
{
    if (cls.save1On == 0)
        cls.save1On = 1;
}

// Row 0 is the title row and never a brood. Out-of-range rows and negative columns give an empty
// string, so callers may pass resultColumn's -1 for an absent kind; value() also gives empty past
// a short row's end.
QString resultCell(const pairing::PairPage& page, int row, int column)
{
    if (row < 1 || row >= page.results.size() || column < 0)
        return {};
    return page.results[row].value(column);
}

// Pads a short row with empty cells so a mark can go past its end; rows out of range are ignored
// and never added.
void setResultCell(pairing::PairPage& page, int row, int column, const QString& text)
{
    if (row < 1 || row >= page.results.size() || column < 0)
        return;
    QStringList& cells = page.results[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

// The title a results-table column shows: pColumList.ini's, else the page's own title row.
QString resultTitle(const PageRef& ref, int column)
{
    // A negative column (an absent kind) has no title.
    if (column < 0)
        return {};
    if (column < ref.columns.size())
        return ref.columns[column].title;
    // Columns past pColumList.ini's list fall back to the page's own row 0.
    return ref.page.results.value(0).value(column);
}

int resultColumnCount(const PageRef& ref)
{
    // The widest of the column list and every results row, so a blank row added to the table is as
    // wide as the widest one.
    int n = int(ref.columns.size());
    for (const QStringList& row : ref.page.results)
        n = qMax(n, int(row.size()));
    return n;
}

// The brood's cell of a kind.
QString broodCell(const PageRef& ref, int row, const char16_t* kind)
{
    // An absent kind gives column -1 and so an empty cell.
    return resultCell(ref.page, row, resultColumn(ref.columns, QString::fromUtf16(kind)));
}

QString rowOf(int row)
{
    return QString::number(row) + QStringLiteral("行目の");
}

// The master rows that carry pairCode as parent pair code, in master order.
QList<int> rowsOfPair(const OpenClass& cls, const QString& pairCode)
{
    QList<int> rows;
    const int parent = cls.positions.wpco();
    // An empty pair code would match every master row with an empty parent cell, so it matches
    // none; parent < 1 means the class has no wpco column.
    if (pairCode.isEmpty() || parent < 1)
        return rows;
    const QList<QStringList>& all = cls.master.allRows();
    for (int r = 1; r < all.size(); ++r)
        if (all[r].value(parent) == pairCode)
            rows.append(r);
    return rows;
}

// Young of the pair whose sibling code names row. A birth date never makes a young a brood's own: two
// broods may share a date, and a mating on a hatch day is common.
QList<int> members(const PageRef& ref, int row)
{
    QList<int> found;
    // siblingRow reads only leading digits, so "12R-1" belongs to row 12; a young with an empty or
    // non-digit code reads as row 0 and never matches a brood.
    const int sibling = ref.cls.positions.wfco();
    for (int r : rowsOfPair(ref.cls, ref.page.pairCode()))
        if (siblingRow(ref.cls.master.cell(r, sibling)) == row)
            found.append(r);
    return found;
}

// Master columns by their normalised captions, for copying the brood's cells into equally titled ones.
QHash<QString, QList<int>> masterColumnsByTitle(const OpenClass& cls)
{
    QHash<QString, QList<int>> byTitle;
    // Starts at 1 to skip the row-number column and stops at the shorter of the column list and
    // the master. Columns sharing a normalised caption gather under one key, so a brood value is
    // copied into each of them.
    for (int c = 1; c < cls.columns.size() && c < cls.master.columns(); ++c)
        byTitle[normaliseBlank(cls.columns[c].caption)].append(c);
    return byTitle;
}

// A value as the master shows it in its column: numbers in numeric columns with the column's format.
QString asMasterShows(const OpenClass& cls, int column, const QString& text)
{
    const ColumnDef& def = cls.columns[column];
    if (!def.isNumeric(column))
        return text;
    GridColumnFormat format;
    format.numeric = true;
    format.decimals = def.decimals;
    format.minus = def.minus != 0;
    format.comma = def.hasComma(column);
    format.showZero = def.showZero != 0;
    bool notANumber = false;
    const QString shown = grid_format::ShowNumGrid(format, text, format.comma, &notANumber);
    // Text that does not read as a number is kept as typed rather than replaced by the formatted
    // form.
    return notANumber ? text : shown;
}

// The row part of a sibling code replaced, the rest kept ("11R-2" -> "10R-2").
QString withSiblingRow(const QString& code, int row)
{
    // Only ASCII digits are counted. With row 10, "11R-2" has 2 leading digits and becomes "10" +
    // "R-2"; a code with no leading digits gets the row put in front of it.
    qsizetype digits = 0;
    while (digits < code.size() && code[digits] >= u'0' && code[digits] <= u'9')
        ++digits;
    return QString::number(row) + code.mid(digits);
}

// Every code of the master, to its row (the first row of a code wins).
QHash<QString, int> rowsByCode(const OpenClass& cls)
{
    QHash<QString, int> rows;
    const int code = cls.positions.wcod();
    if (code < 1)
        return rows;
    const QList<QStringList>& all = cls.master.allRows();
    rows.reserve(all.size());
    for (int r = 1; r < all.size(); ++r) {
        const QString& c = all[r].value(code);
        // A code on several rows maps to its first row only, so writes by code reach that first
        // row.
        if (!c.isEmpty() && !rows.contains(c))
            rows.insert(c, r);
    }
    return rows;
}

QList<int> serialsOfColumn(const CellTable& table, int column)
{
    QList<int> serials;
    if (column < 1)
        return serials;
    // mid(1) skips the caption row; empty codes and simulation copies add no serial.
    for (const QStringList& row : table.allRows().mid(1)) {
        const QString& code = row.value(column);
        if (!code.isEmpty() && !codes::isSimulationCopy(code))
            serials.append(codes::serialOf(code));
    }
    return serials;
}

// Makes row r of the master at least exist, adding rows at the end; false beyond the row limit.
bool ensureRow(CellTable& master, int r)
{
    // The row index itself is bounded by kMaxMasterRows. Each added row gets its index in column
    // 0, so row numbers stay continuous.
    if (r > kMaxMasterRows)
        return false;
    while (master.rows() <= r) {
        master.setRowCount(master.rows() + 1);
        master.setCell(master.rows() - 1, 0, QString::number(master.rows() - 1));
    }
    return true;
}

// Copies a child row into master row r (the row number stays the master's).
void putRow(OpenClass& cls, const QStringList& childRow, int r)
{
    // Starts from the master's row, so column 0 and any columns past the child row's end keep the
    // master's values.
    QStringList cells = cls.master.row(r);
    for (int c = 1; c < cells.size() && c < childRow.size(); ++c)
        cells[c] = childRow[c];
    cls.master.setRow(r, cells);
}

// The young of the pair grouped by the row part of their sibling codes.
QHash<int, QList<int>> youngByBroodRow(const PageRef& ref)
{
    QHash<int, QList<int>> byRow;
    const int sibling = ref.cls.positions.wfco();
    for (int r : rowsOfPair(ref.cls, ref.page.pairCode())) {
        // Young whose sibling code has no leading digits (part 0) are left out, so row inserts and
        // deletes never renumber them.
        const int part = siblingRow(ref.cls.master.cell(r, sibling));
        if (part > 0)
            byRow[part].append(r);
    }
    return byRow;
}

bool isRegistered(const PageRef& ref, int row)
{
    return broodCell(ref, row, u"wtou") == kDone;
}

} // namespace

// Column 0 is never matched; the first column of the kind wins, -1 when none has it.
int resultColumn(const QList<pairing::ResultColumn>& columns, const QString& kind)
{
    for (int c = 1; c < columns.size(); ++c)
        if (columns[c].kind == kind)
            return c;
    return -1;
}

int siblingRow(const QString& siblingCode)
{
    int row = 0;
    for (QChar ch : siblingCode) {
        // Stops at the first character that is not an ASCII digit, so a full-width digit also ends
        // the number; "3R-2" gives 3, "R-2" gives 0. The row > 99999 check stops the loop once the
        // number passes five digits.
        if (ch < u'0' || ch > u'9' || row > 99999)
            break;
        row = row * 10 + (ch.unicode() - u'0');
    }
    return row;
}

// siblingCode(3, 2) gives "3R-2", the form siblingRow and withSiblingRow read back.
QString siblingCode(int row, int ordinal)
{
    return QString::number(row) + QStringLiteral("R-") + QString::number(ordinal);
}

QList<int> youngOfBrood(const PageRef& ref, int row)
{
    // Row 0 would match every young whose code has no leading digits, so it gives none.
    return row > 0 ? members(ref, row) : QList<int>();
}

// Rows past the table's end count as empty, so emptyRowsAfter can return rows the master does not
// have yet; callers create them with ensureRow. Column 0, the row number, is ignored.
bool isEmptyRow(const CellTable& table, int row)
{
    if (row >= table.rows())
        return true;
    const QStringList& cells = table.allRows()[row];
    for (qsizetype c = 1; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            return false;
    return true;
}

QList<int> emptyRowsAfter(const CellTable& master, int after, int count)
{
    QList<int> rows;
    // Returns fewer than count rows when the scan reaches kMaxMasterRows; callers compare the size
    // with count to refuse.
    for (int r = after + 1; rows.size() < count && r <= kMaxMasterRows; ++r)
        if (isEmptyRow(master, r))
            rows.append(r);
    return rows;
}

// Serials of codes typed into the child master but not yet in the master; added to the master's
// own so a new child's serial is not one already typed.
QList<int> pendingSerials(const ChildMaster& child, const OpenClass& cls)
{
    QList<int> serials;
    const int code = cls.positions.wcod();
    if (code < 1)
        return serials;
    const QHash<QString, int> inMaster = rowsByCode(cls);
    for (const QStringList& row : child.table.allRows().mid(1)) {
        const QString& c = row.value(code);
        if (!c.isEmpty() && !inMaster.contains(c) && !codes::isSimulationCopy(c))
            serials.append(codes::serialOf(c));
    }
    return serials;
}

// --- direct registration ---

QString siblingCodeMissingNote(int masterRow)
{
    return QStringList{
        QString::number(masterRow) + QStringLiteral("行目の兄弟コードが空白です。"),
        QStringLiteral("個体マスターと繁殖成績表の生年月日が違う場合、兄弟コード無し個体は表示されません。"),
        QStringLiteral("子マスターの操作以前に「個体マスター」で兄弟コードを登録して下さい。"),
        QStringLiteral("生年月日相違で兄弟コード未登録の場合、個体マスターへの登録は二重登録となります。"),
        QStringLiteral("詳細は［ペアリング記録．．．登録．．．子マスターを登録］ヘルプをご覧下さい。"),
    }
        .join(u'\r');
}

QString noPairRefusal(const PageRef& ref)
{
    // Empty when the page has a pair code, so callers test for a non-empty refusal.
    if (!ref.page.pairCode().isEmpty())
        return {};
    return QStringLiteral("ペア登録が済んでいません。") + u'\r' + QStringLiteral("「ペアの新規登録」を行って下さい。");
}

bool BroodPlan::refused() const
{
    // Refusals are appended with question false by planBroodRegistration's refuse lambda; question
    // prompts only ask and never refuse.
    for (const Prompt& p : prompts)
        if (!p.question)
            return true;
    return false;
}

BroodPlan planBroodRegistration(const PageRef& ref, int row, const WindowState& state)
{
    BroodPlan plan;
    plan.row = row;
    // A refusal keeps the prompts appended before it (such as the count note), but refused() makes
    // the whole plan void.
    auto refuse = [&plan](const QString& text) {
        plan.prompts.append({false, text});
        return plan;
    };
    if (!state.sameClass)
        return refuse(QStringLiteral("繁殖種類（小分類）が変更されています。登録できません。"));
    if (state.simulationRunning)
        return refuse(QStringLiteral("飼育舎の管理でシミュレーションが使われています。登録できません。"));
    // Young of a page no pair owns would name no pair: they could never be found again.
    if (const QString refusal = noPairRefusal(ref); !refusal.isEmpty())
        return refuse(refusal);

    const int countColumn = resultColumn(ref.columns, QStringLiteral("wbra"));
    QString count = normaliseBlank(resultCell(ref.page, row, countColumn));
    // A brood with no count registers one young, after the caller shows the note as a question.
    if (count.isEmpty()) {
        plan.prompts.append(
            {true, u'「' + resultTitle(ref, countColumn) + QStringLiteral("」が未登録です。登録数は１となります。")});
        count = QStringLiteral("1");
    }
    // Typed with the input method on, the count comes in full-width digits. Anything that is not a
    // number counts no young.
    plan.count = qMax(0, text_utils::foldFullWidth(count).toInt());
    // Column 1 empty is taken as the whole results row being blank.
    if (resultCell(ref.page, row, 1).isEmpty())
        return refuse(QString::number(row) + QStringLiteral("行目は空白です。登録できせん。"));

    // Young already in the master switch the plan from adding to overwriting them, which needs no
    // free rows.
    plan.existing = members(ref, row);
    // A young of the pair without a sibling code, born on the brood's hatch date, is likely one of its own
    // from before sibling codes were kept: adding the brood again would register it twice.
    if (plan.existing.isEmpty()) {
        const QString birth = broodCell(ref, row, u"wfuk");
        const int sibling = ref.cls.positions.wfco();
        const int born = ref.cls.positions.wymd();
        for (int r : rowsOfPair(ref.cls, ref.page.pairCode()))
            if (!birth.isEmpty() && ref.cls.master.cell(r, sibling).isEmpty() && ref.cls.master.cell(r, born) == birth)
                return refuse(siblingCodeMissingNote(r));
    }
    // Adding needs plan.count empty rows below the last coded row; otherwise the master is full
    // and nothing is written.
    if (plan.existing.isEmpty() &&
        emptyRowsAfter(ref.cls.master, countMaxMline(ref.cls.master, ref.cls.positions.wcod()), plan.count).size() <
            plan.count)
        return refuse(master_editing::maxRowsMessage());
    // The last prompt is always a question: add the young, or overwrite the registration already
    // done.
    plan.prompts.append({true, plan.existing.isEmpty()
                                   ? QStringLiteral("繁殖成績表 ") + QString::number(row) +
                                         QStringLiteral("行目の子供達（") + QString::number(plan.count) +
                                         QStringLiteral("）を個体マスターへ追加登録します。")
                                   : QStringLiteral("登録は完了しています。上書きしてよろしいですか？")});
    return plan;
}

// A refused plan writes nothing and returns zero counts. Serials in reservedSerials are added to
// the master's so the picker never hands them out.
Registration registerBrood(PageRef& ref, const BroodPlan& plan, const QList<int>& reservedSerials)
{
    Registration done;
    if (plan.refused())
        return done;
    OpenClass& cls = ref.cls;
    CellTable& master = cls.master;
    const ColumnPositions& pos = cls.positions;
    const int row = plan.row;
    const int last = countMaxMline(master, pos.wcod());
    const bool adding = plan.existing.isEmpty();
    const QString pairCode = ref.page.pairCode();
    const QString prefix = cls.codeClass().prefix();
    const QHash<QString, QList<int>> byTitle = masterColumnsByTitle(cls);
    // The brood's cells to copy: (master column, value), the same for every young.
    QList<std::pair<int, QString>> copies;
    const QStringList brood = ref.page.results.value(row);
    // Each non-empty brood cell is paired with every master column whose normalised caption equals
    // the results column's title, formatted as that column shows numbers.
    for (int c = 1; c < brood.size(); ++c) {
        if (brood[c].isEmpty())
            continue;
        for (int m : byTitle.value(normaliseBlank(resultTitle(ref, c))))
            copies.append({m, asMasterShows(cls, m, brood[c])});
    }
    const QString birth = broodCell(ref, row, u"wfuk");
    std::optional<codes::SerialPicker> serials;
    if (adding)
        serials.emplace(serialsOfColumn(master, pos.wcod()) + reservedSerials);
    // New young go into rows with nothing in them: a row below the last code may hold a note.
    const QList<int> free = adding ? emptyRowsAfter(master, last, plan.count) : QList<int>();

    // i is the young's ordinal in the sibling code: young 2 of row 3 gets "3R-2". In overwrite
    // mode existing young are rewritten in master order; with fewer existing than count the loop
    // stops, with more the extras stay untouched.
    for (int i = 1; i <= plan.count; ++i) {
        int target = 0;
        if (adding) {
            if (i > free.size())
                break;
            target = free[i - 1];
            // The master grows by one row per young while under the limit, before the target row
            // itself is made to exist.
            if (master.rows() - 1 < kMaxMasterRows)
                ensureRow(master, master.rows()); // the master grows by one row per young
            if (!ensureRow(master, target))
                break;
            // A code that cannot be made is left empty (the code check finds the doubled serial).
            const int serial = serials->next();
            master.setCell(target, pos.wcod(), serial > 0 ? prefix + QString::number(serial) : QString());
        } else {
            if (i > plan.existing.size())
                break;
            target = plan.existing[i - 1];
        }
        // These cells are written for overwritten young too, so the breed, birthplace, pair code
        // and sibling code follow the page again.
        master.setCell(target, pos.whin(), ref.page.text(pairing::SlotMaleBreed));
        master.setCell(target, pos.wgek(), cls.pet.birthplaceName);
        master.setCell(target, pos.wpco(), pairCode);
        master.setCell(target, pos.wfco(), siblingCode(row, i));
        // The hatch date is the birth date even where no master column carries the brood column's title
        // (the usual case); a column that does is copied below.
        if (!birth.isEmpty())
            master.setCell(target, pos.wymd(), birth);
        for (const auto& [column, value] : copies)
            master.setCell(target, column, value);
        ++done.written;
    }
    // A brood with young in the master carries the mark: the sibling codes follow only marked rows when
    // results rows are inserted or deleted.
    if (done.written > 0) {
        // The mark is only written into an empty cell, but pageModified is set whenever a young
        // was written.
        const int mark = resultColumn(ref.columns, QStringLiteral("wtou"));
        if (mark > 0 && resultCell(ref.page, row, mark).isEmpty())
            setResultCell(ref.page, row, mark, kDone);
        done.pageModified = true;
        markChanged(cls);
    }
    // The new last coded row, for the caller to keep.
    done.maxMline = countMaxMline(master, pos.wcod());
    return done;
}

// --- the child master ---

void ChildMaster::clear(const OpenClass& cls)
{
    const int columns = cls.master.columns();
    // Captions come from the master's row 0; blanks are filled from the class's column captions.
    // The table ends up with the caption row and one empty data row numbered 1.
    QStringList captions = cls.master.rows() > 0 ? cls.master.row(0) : QStringList(columns, QString());
    for (int c = 0; c < columns && c < cls.columns.size(); ++c)
        if (captions[c].isEmpty())
            captions[c] = cls.columns[c].caption;
    QStringList empty(columns, QString());
    if (columns > 0)
        empty[0] = QStringLiteral("1");
    table.reset({captions, empty}, columns);
}

bool ChildMaster::appendRow()
{
    // rows() - 1 is the number of data rows, so the table never holds more than kMaxMasterRows of
    // them.
    if (table.rows() - 1 >= kMaxMasterRows)
        return false;
    table.setRowCount(table.rows() + 1);
    table.setCell(table.rows() - 1, 0, QString::number(table.rows() - 1));
    return true;
}

bool ChildMaster::hasCodes(const OpenClass& cls) const
{
    // True when any data row has a code in the wcod column.
    return countMaxMline(table, cls.positions.wcod()) > 0;
}

QString unregisteredLeaveQuestion()
{
    return QStringLiteral("子マスターが未登録です。登録してよろしいでしょうか？");
}

QString unregisteredCloseQuestion()
{
    return QStringLiteral("子マスターが未登録です。終了していよろしいでしょうか？");
}

// The child table is cleared first, so a refusal leaves it with only the caption row and one blank
// row. The Brood view is refused only when the brood is both unmarked and without a hatch date.
// Pair view lists all young of the pair; Brood view only those whose sibling row is row. Rows are
// renumbered from 1 and a blank row is appended for entering a new child.
ShowResult showChildMaster(ChildMaster& child, const PageRef& ref, int row, View view, const QList<int>& hiddenRows)
{
    ShowResult shown;
    const OpenClass& cls = ref.cls;
    child.clear(cls);
    child.view = view;
    child.modified = false;
    const QString birth = broodCell(ref, row, u"wfuk");
    if (view == View::Brood && broodCell(ref, row, u"wtou").isEmpty() && birth.isEmpty()) {
        shown.refusal = missingBirthDateForEdit(ref, row);
        return shown;
    }

    const QSet<int> hidden(hiddenRows.cbegin(), hiddenRows.cend());
    const int sibling = cls.positions.wfco();
    QList<QStringList> rows{child.table.row(0)};
    int withoutSibling = 0;
    for (int r : rowsOfPair(cls, ref.page.pairCode())) {
        // Young in hiddenRows are neither shown nor noted.
        if (hidden.contains(r))
            continue;
        const QString code = cls.master.cell(r, sibling);
        if (view == View::Pair || siblingRow(code) == row) {
            QStringList cells = cls.master.row(r);
            cells[0] = QString::number(rows.size());
            rows.append(cells);
        } else if (code.isEmpty() && withoutSibling == 0) {
            withoutSibling = r;
        }
    }
    QStringList empty(cls.master.columns(), QString());
    if (!empty.isEmpty())
        empty[0] = QString::number(rows.size());
    rows.append(empty);
    child.table.reset(rows, child.table.columns());

    if (withoutSibling > 0)
        shown.note = siblingCodeMissingNote(withoutSibling);
    return shown;
}

QString missingBirthDateForEdit(const PageRef& ref, int row)
{
    // Empty when the hatch date is there, so callers test for a non-empty message.
    if (!broodCell(ref, row, u"wfuk").isEmpty())
        return {};
    return QStringLiteral("繁殖成績表") + rowOf(row) +
           resultTitle(ref, resultColumn(ref.columns, QStringLiteral("wfuk"))) +
           QStringLiteral("が空白です。登録したい行でカーソル点滅させて下さい。");
}

// Only in the Brood view and only for a row that has a code but no sibling code; the child row is
// the ordinal, so child row 2 of brood 5 gets "5R-2".
bool fillSiblingCode(ChildMaster& child, OpenClass& cls, int broodRow, int childRow)
{
    const int sibling = cls.positions.wfco();
    if (child.view == View::Pair || sibling < 1 || childRow < 1 || childRow >= child.table.rows() ||
        childRow >= kMaxMasterRows)
        return false;
    if (child.table.cell(childRow, cls.positions.wcod()).isEmpty() || !child.table.cell(childRow, sibling).isEmpty())
        return false;
    child.table.setCell(childRow, sibling, siblingCode(broodRow, childRow));
    child.modified = true;
    markChanged(cls);
    return true;
}

// The text is always taken from the table, not from the entry passed in. Columns whose dateCell is
// not 1, and empty cells, come back Kept and unchanged; CutPiriod's result is written back only
// when it differs.
dates::DateCompletion completeDate(ChildMaster& child, const OpenClass& cls, int childRow, int column,
                                   dates::DateEntry entry)
{
    dates::DateCompletion done;
    done.outcome = dates::DateCompletion::Kept;
    entry.text = child.table.cell(childRow, column);
    done.text = entry.text;
    if (column < 1 || column >= cls.columns.size() || cls.columns[column].dateCell != 1 || entry.text.isEmpty())
        return done;
    done = dates::CutPiriod(entry);
    if (done.text != entry.text) {
        child.table.setCell(childRow, column, done.text);
        child.modified = true;
    }
    return done;
}

// The picker avoids the master's serials and those typed in the child master. A result of 0 means
// no serial could be chosen, and the message names picker.candidate().
ChildSerial chooseChildSerial(const ChildMaster& child, const OpenClass& cls)
{
    codes::SerialPicker picker(serialsOfColumn(cls.master, cls.positions.wcod()) + pendingSerials(child, cls));
    ChildSerial chosen;
    chosen.serial = picker.next();
    if (chosen.serial == 0)
        chosen.message =
            QStringLiteral("コード ") + QString::number(picker.candidate()) +
            QStringLiteral(" が重複しました。［個体マスター．．．ファイル．．．システム復元］を行って下さい。");
    return chosen;
}

// Does nothing for a row without a wcod column or with an empty whin cell. A row that already has
// a code never gets a new one: the typed code is only normalised and checked. For example "A-12"
// passes, while "A-0" or "A-x" gives the message to clear the code.
BreedEnter enterBreed(ChildMaster& child, PageRef& ref, int broodRow, int childRow)
{
    BreedEnter result;
    OpenClass& cls = ref.cls;
    const ColumnPositions& pos = cls.positions;
    CellTable& t = child.table;
    if (childRow < 1 || childRow >= t.rows() || childRow >= kMaxMasterRows || pos.wcod() < 1 ||
        t.cell(childRow, pos.whin()).isEmpty())
        return result;

    // Without the brood's hatch date no key of the child master does anything.
    if (const QString missing = missingBirthDateForEdit(ref, broodRow); !missing.isEmpty()) {
        result.message = missing;
        return result;
    }
    const QString typed = t.cell(childRow, pos.wcod());
    if (!typed.isEmpty()) {
        const QString code = normaliseBlank(typed);
        if (code != typed)
            t.setCell(childRow, pos.wcod(), code);
        int serial = 0;
        if (!codes::wholeNumber(text_utils::afterLast(code, u'-'), &serial) || serial < 1)
            result.message = QStringLiteral("個体コードが異常です。") + u'\r' + QStringLiteral("コードを消してから「") +
                             cls.columns.value(pos.whin()).caption + QStringLiteral("」でEnterキーを押して下さい。");
        return result;
    }
    if (child.view == View::Pair) {
        result.message = QStringLiteral("表示２ボタンでは新規登録できません。表示１ボタンをご利用下さい。");
        return result;
    }
    if (const QString refusal = noPairRefusal(ref); !refusal.isEmpty()) {
        result.message = refusal;
        return result;
    }
    // A serial that cannot be chosen also closes the window through closeWindow.
    const ChildSerial serial = chooseChildSerial(child, cls);
    if (serial.serial == 0) {
        result.message = serial.message;
        result.closeWindow = true;
        return result;
    }

    t.setCell(childRow, pos.wcod(), cls.codeClass().prefix() + QString::number(serial.serial));
    t.setCell(childRow, pos.wpco(), ref.page.pairCode());
    t.setCell(childRow, pos.wfco(), siblingCode(broodRow, childRow));
    t.setCell(childRow, pos.wymd(), broodCell(ref, broodRow, u"wfuk"));
    // The colours come from the brood's columns titled as the master's colour columns.
    for (int colour : {pos.wcl1(), pos.wcl2()}) {
        if (colour < 1)
            continue;
        const QString title = normaliseBlank(cls.columns[colour].caption);
        for (int c = 1; c < resultColumnCount(ref); ++c)
            if (normaliseBlank(resultTitle(ref, c)) == title) {
                t.setCell(childRow, colour, resultCell(ref.page, broodRow, c));
                break;
            }
    }
    t.setCell(childRow, pos.wgek(), cls.pet.birthplaceName);
    t.setCell(childRow, pos.wbik(), broodCell(ref, broodRow, u"wbik"));
    t.setCell(childRow, pos.wbra(), broodCell(ref, broodRow, u"wbra"));
    child.modified = true;
    markChanged(cls);
    result.created = true;
    return result;
}

// Refuses without a pair code or the brood's hatch date. Every coded child row is written: over
// the master row with its code, or as a new row, after the previous child when the brood already
// has young and otherwise into empty rows after the last coded row.
Registration registerChildMaster(ChildMaster& child, PageRef& ref, int broodRow, bool fromCommand)
{
    Registration done;
    OpenClass& cls = ref.cls;
    CellTable& master = cls.master;
    const int code = cls.positions.wcod();
    if (const QString refusal = noPairRefusal(ref); !refusal.isEmpty()) {
        done.message = refusal;
        return done;
    }
    if (broodCell(ref, broodRow, u"wfuk").isEmpty()) {
        done.message = QStringLiteral("繁殖成績表") + rowOf(broodRow) +
                       resultTitle(ref, resultColumn(ref.columns, QStringLiteral("wfuk"))) +
                       QStringLiteral("が空白です。個体マスターへの登録はできません。");
        return done;
    }
    const bool hasYoung = !youngOfBrood(ref, broodRow).isEmpty();
    QHash<QString, int> rowOfCode = rowsByCode(cls);

    // Rows the master has to take: refused as a whole before anything is written.
    QList<int> coded;
    int added = 0;
    for (int r = 1; r < child.table.rows(); ++r) {
        const QString c = child.table.cell(r, code);
        if (c.isEmpty())
            continue;
        coded.append(r);
        if (!rowOfCode.contains(c))
            ++added;
    }
    const int last = countMaxMline(master, code);
    // Rows the young are appended to hold nothing: a row below the last code may hold a note.
    const bool fits = hasYoung ? master.rows() - 1 + added <= kMaxMasterRows
                               : emptyRowsAfter(master, last, added).size() == added;
    if (added > 0 && !fits) {
        done.message = master_editing::maxRowsMessage();
        return done;
    }

    int tail = last; // new rows go into the empty rows after it
    for (int r : coded) {
        const QStringList cells = child.table.row(r);
        const QString c = cells[code];
        int target = 0;
        // A young the master holds is written over also when the brood has none yet (rows shown for the
        // whole pair or for another brood): appending it would double its code.
        if (rowOfCode.contains(c)) {
            target = rowOfCode.value(c);
        } else if (hasYoung && rowOfCode.contains(child.table.cell(r - 1, code))) {
            // After the previous child's row; the rows below move down one.
            target = rowOfCode.value(child.table.cell(r - 1, code)) + 1;
            // Inserting shifts every master row from target down one, so the code-to-row map is
            // shifted too, and tail moves so later appended rows stay below.
            master_editing::insertRows(master, target, 1);
            for (auto it = rowOfCode.begin(); it != rowOfCode.end(); ++it)
                if (it.value() >= target)
                    ++it.value();
            tail = qMax(tail + 1, target);
        } else {
            target = tail + 1;
            // The first empty row after tail; a row holding a note is passed over.
            while (!isEmptyRow(master, target))
                ++target;
            ensureRow(master, target);
            tail = target;
        }
        putRow(cls, cells, target);
        rowOfCode.insert(c, target);
        ++done.written;
    }

    // The child counts as saved once anything was written. Unlike registerBrood, pageModified is
    // only set when the mark is newly written.
    if (done.written > 0) {
        child.modified = false;
        markChanged(cls);
        const int mark = resultColumn(ref.columns, QStringLiteral("wtou"));
        if (mark > 0 && resultCell(ref.page, broodRow, mark).isEmpty()) {
            setResultCell(ref.page, broodRow, mark, kDone);
            done.pageModified = true;
        }
        // On success the message is empty unless the brood already had young or the call came from
        // the command.
        if (hasYoung || fromCommand)
            done.message = QStringLiteral("登録は完了しました。");
    } else {
        // Also reached when no child row had a code.
        done.message = QStringLiteral("登録は失敗しました。");
    }
    done.maxMline = countMaxMline(master, code);
    return done;
}

// The child row goes in every case; the master row is deleted too only when the code is found
// there (its first row by rowsByCode), and only then is a message returned.
QString deleteChildRow(ChildMaster& child, OpenClass& cls, int childRow)
{
    if (childRow < 1 || childRow >= child.table.rows())
        return {};
    const int code = cls.positions.wcod();
    const QString c = child.table.cell(childRow, code);
    master_editing::deleteRows(child.table, childRow, 1);
    child.modified = true;
    if (c.isEmpty())
        return {};
    const int r = rowsByCode(cls).value(c);
    if (r < 1)
        return {};
    master_editing::deleteRows(cls.master, r, 1);
    markChanged(cls);
    return QStringLiteral("個体マスターからも削除しました。");
}

// --- sibling codes and the results table ---

bool deleteResultRow(PageRef& ref, int r)
{
    // Registered rows after r move up one, so their young's sibling rows drop by one: deleting row
    // 3 turns "5R-1" of marked row 5 into "4R-1". Young of row r lose their sibling code. The
    // young are grouped before any change, and unmarked rows' young keep their codes.
    QList<QStringList>& rows = ref.page.results;
    if (r < 1 || r >= rows.size())
        return false;
    OpenClass& cls = ref.cls;
    const int sibling = cls.positions.wfco();
    const QHash<int, QList<int>> young = youngByBroodRow(ref);
    bool changed = false;
    auto setCode = [&](int masterRow, const QString& code) {
        if (cls.master.cell(masterRow, sibling) != code) {
            cls.master.setCell(masterRow, sibling, code);
            changed = true;
        }
    };
    for (int k = r + 1; k < rows.size(); ++k)
        if (isRegistered(ref, k))
            for (int m : young.value(k))
                setCode(m, withSiblingRow(cls.master.cell(m, sibling), k - 1));
    for (int m : young.value(r))
        setCode(m, QString());

    rows.removeAt(r);
    // At least one data row always stays, and column 0 is renumbered after the removal.
    if (rows.size() < 2)
        rows.append(QStringList(resultColumnCount(ref), QString()));
    for (int k = 1; k < rows.size(); ++k)
        setResultCell(ref.page, k, 0, QString::number(k));
    if (changed)
        markChanged(cls);
    // Reports whether the master changed, not whether a row was removed.
    return changed;
}

bool insertResultRow(PageRef& ref, int r)
{
    // r may equal rows.size() to append at the end. Marked rows from r move down one: "4R-1" of
    // row 4 becomes "5R-1" when a row is inserted at 4 or above it.
    QList<QStringList>& rows = ref.page.results;
    if (r < 1 || r > rows.size())
        return false;
    OpenClass& cls = ref.cls;
    const int sibling = cls.positions.wfco();
    const QHash<int, QList<int>> young = youngByBroodRow(ref);
    bool changed = false;
    for (int k = r; k < rows.size(); ++k) {
        if (!isRegistered(ref, k))
            continue;
        for (int m : young.value(k)) {
            cls.master.setCell(m, sibling, withSiblingRow(cls.master.cell(m, sibling), k + 1));
            changed = true;
        }
    }
    rows.insert(r, QStringList(resultColumnCount(ref), QString()));
    for (int k = 1; k < rows.size(); ++k)
        setResultCell(ref.page, k, 0, QString::number(k));
    if (changed)
        markChanged(cls);
    return changed;
}

QStringList saveAfterSiblingChange(OpenClass& cls, pairing::PairIndex& index, const pairing::PairPage& page,
                                   const pairing::PageSaveOptions& options)
{
    // The master is marked changed before the page and master are saved together; the save's
    // messages are returned.
    markChanged(cls);
    return pairing::savePageWithMaster(cls, index, page, options).messages;
}

// --- own pair codes ---

bool keepOwnPairCodes(OpenClass& cls, const pairing::PairPage& page)
{
    // Writes the pair code into wmco of every master row whose code is the page's male or female.
    // A row already holding it is skipped, and for a dissolved pair a parent already holding
    // another own pair code keeps it.
    const int own = cls.positions.wmco();
    const int code = cls.positions.wcod();
    const QString pairCode = page.pairCode();
    if (own < 1 || code < 1 || pairCode.isEmpty())
        return false;
    const QString male = page.text(pairing::SlotMaleCode);
    const QString female = page.text(pairing::SlotFemaleCode);
    const bool dissolved = !page.text(pairing::SlotDissolved).isEmpty();
    bool changed = false;
    const QList<QStringList>& rows = cls.master.allRows();
    for (int r = 1; r < rows.size(); ++r) {
        const QString& c = rows[r].value(code);
        if (c.isEmpty() || (c != male && c != female))
            continue;
        const QString current = rows[r].value(own);
        if (current == pairCode || (!current.isEmpty() && dissolved))
            continue;
        cls.master.setCell(r, own, pairCode);
        changed = true;
    }
    if (changed)
        markChanged(cls);
    return changed;
}

bool changeParent(OpenClass& cls, const QString& pairCode, const QString& oldCode, const QString& newCode)
{
    // oldCode == newCode changes nothing; an empty oldCode or newCode never matches a row, since
    // rows with empty codes are skipped.
    const int own = cls.positions.wmco();
    const int code = cls.positions.wcod();
    if (own < 1 || code < 1 || pairCode.isEmpty() || oldCode == newCode)
        return false;
    bool changed = false;
    const QList<QStringList>& rows = cls.master.allRows();
    for (int r = 1; r < rows.size(); ++r) {
        const QString& c = rows[r].value(code);
        if (c.isEmpty())
            continue;
        const QString current = rows[r].value(own);
        // The old parent keeps an own pair code of another pairing.
        if (c == oldCode && current == pairCode) {
            cls.master.setCell(r, own, QString());
            changed = true;
        } else if (c == newCode && current != pairCode) {
            cls.master.setCell(r, own, pairCode);
            changed = true;
        }
    }
    if (changed)
        markChanged(cls);
    return changed;
}

} // namespace offspring
