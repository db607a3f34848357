/*
 * Holds the pairing-record window's state apart from its widgets and carries out the window's
 * commands on it. That state is the page shown, its position, the history, the results layout, the
 * edit links, the memory boxes and the child master. open must run first: it loads the layout and
 * links, records the class and master that were open, and reads the starting page. Each navigation
 * then leaves the current page through leavePage, which saves or refuses, sets position and reads
 * through readUnit. Commands that write stop when another small class has been opened since open.
 * Writes that join the page with the master, or all pages when columns change, go as one change
 * and restore memory when they fail.
 */
#include "model/pairing/pair_session.h"

#include "model/core/cp932_codec.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/core/file_utils.h"
#include "model/master/master_editing.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_store.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <tuple>
#include <QRegularExpression>

namespace pairing {

namespace {

const QChar kBreak = u'\r';

QString stopSuffix()
{
    return QStringLiteral("保存を中止します。");
}

// Builds an Outcome that stops the command. An empty message adds no line.
Outcome stop(const QString& message)
{
    Outcome o;
    o.stopped = true;
    if (!message.isEmpty())
        o.messages.append(message);
    return o;
}

// Merges a later outcome into an earlier one. Messages keep their order, the stop and close flags
// only ever switch on, and a focus is taken only when it names a row above 0.
void append(Outcome& to, const Outcome& from)
{
    to.messages += from.messages;
    to.stopped = to.stopped || from.stopped;
    to.closeWindow = to.closeWindow || from.closeWindow;
    if (from.focus.row > 0)
        to.focus = from.focus;
}

QString masterTitle(const OpenClass& c, int column)
{
    return column >= 0 && column < c.columns.size() ? c.columns[column].caption : QString();
}

QHash<QString, int> masterRowsByCode(const OpenClass& c)
{
    QHash<QString, int> rows;
    const int code = c.positions.wcod();
    if (code < 0)
        return rows;
    // The walk is bottom-up so that an earlier row's insert comes last. Row 0 and empty codes are
    // left out.
    for (int r = c.master.rows() - 1; r >= 1; --r) {
        const QString k = c.master.cell(r, code);
        if (!k.isEmpty())
            rows.insert(k, r); // the first row of a code wins
    }
    return rows;
}

// Row 0 of the results holds the titles. It is made when missing and widened to the layout, and
// titles past the layout's columns are kept.
void setTitles(PairPage& page, const QList<ResultColumn>& columns)
{
    if (page.results.isEmpty())
        page.results.append(QStringList());
    QStringList& titles = page.results[0];
    while (titles.size() < columns.size())
        titles.append(QString());
    for (qsizetype c = 0; c < columns.size(); ++c)
        titles[c] = columns[c].title;
}

// Numeric and comma flags hold their column's index: after columns moved they are rewritten.
void reindexFlags(QList<ResultColumn>& columns)
{
    // For example, a numeric column that moved from 4 to 3 now holds 3. A flag of 0 stays off.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].numeric != 0)
            columns[i].numeric = int(i);
        if (columns[i].comma != 0)
            columns[i].comma = int(i);
    }
}

// Era dates of the form "yy.mm.dd" without their letter.
bool isBareEraDate(const QString& text)
{
    // Each part must be exactly two digits, so a date that already has its letter, or one with a
    // four-digit year, does not match.
    static const QRegularExpression re(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$"));
    return re.match(text).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------------------------------

bool applyEditLinks(PairPage& page, const QStringList& links, const OpenClass& cls)
{
    const QHash<QString, int> rows = masterRowsByCode(cls);
    static const QStringList maleWords{QStringLiteral("♂"), QStringLiteral("オス"), QStringLiteral("雄")};
    static const QStringList femaleWords{QStringLiteral("♀"), QStringLiteral("メス"), QStringLiteral("雌")};
    bool changed = false;
    for (const QString& line : links) {
        const EditLink link = parseEditLink(line);
        // The digits after the first six or seven characters of each link name pick its slots. A
        // link with any slot outside 1..kSlotCount is skipped.
        const int captionSlot = link.caption.mid(6).toInt();
        const int boxSlot = link.box.mid(7).toInt();
        const int codeSlot = link.codeBox.mid(7).toInt();
        if (captionSlot < 1 || captionSlot > kSlotCount || boxSlot < 1 || boxSlot > kSlotCount || codeSlot < 1
            || codeSlot > kSlotCount)
            continue;
        // The text searched for in master titles is the caption less its first male word and its
        // first female word. An empty result, or one still holding "Label", is skipped.
        QString text = page.caption(captionSlot);
        for (const QStringList* words : {&maleWords, &femaleWords})
            for (const QString& w : *words)
                if (text.contains(w)) {
                    text.remove(w);
                    break;
                }
        if (text.isEmpty() || text.contains(QStringLiteral("Label")))
            continue;
        // The animal is the master row of the code in the code box. A code not in the master
        // leaves the box as it is.
        const int row = rows.value(page.text(codeSlot), -1);
        if (row < 0)
            continue;
        // Normally the last master column whose caption contains the text is used. For the text 足環
        // the loop stops at the first such column.
        int found = -1;
        for (int c = 1; c < cls.columns.size(); ++c) {
            if (!cls.columns[c].caption.contains(text))
                continue;
            found = c;
            if (text == QStringLiteral("足環"))
                break;
        }
        if (found < 0)
            continue;
        const QString value = slotText(cls.master.cell(row, found));
        // Only a different value counts as a change, so a page whose boxes already match stays
        // unmodified.
        if (page.text(boxSlot) != value) {
            page.setText(boxSlot, value);
            changed = true;
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------------

PairSession::PairSession(OpenClass& cls, PairIndex& index) : m_class(cls), m_index(index) {}

// True only while the main window still has the class names recorded by open.
bool PairSession::sameClass() const
{
    return m_class.names() == m_classAtOpen;
}

QString PairSession::classChangedMessage()
{
    return QStringLiteral("繁殖種類（小分類）が変更されています。登録できません。");
}

bool PairSession::byPairCode() const
{
    return flagAt(m_class.min.minFlags, flag_pos::pageSelectMode) == u'1';
}

bool PairSession::hidesDissolved() const
{
    return flagAt(m_class.pet.optionFlags, flag_pos::hideDissolvedPairs) == u'1';
}

QStringList PairSession::resultTitles() const
{
    QStringList titles;
    for (const ResultColumn& c : layout.columns)
        titles.append(c.title);
    return titles;
}

offspring::PageRef PairSession::pageRef()
{
    return {m_class, page, layout.columns};
}

QString PairSession::pagePath() const
{
    return pageFilePath(m_class, pageNumber.toInt());
}

Outcome PairSession::open(int boxHeight)
{
    Outcome o;
    OpenClass& c = m_class;
    // A layout read error is shown and also kept. Until resetTable clears it, the error stops
    // column changes and stops save from writing the layout.
    if (const PairColumnRead r = loadPairColumns(c, layout, boxHeight); !r.error.isEmpty()) {
        o.messages.append(r.error);
        m_layoutReadError = r.error;
    }
    // When no columns were read, the big class's default columns are used, in their live-bearing
    // form when liveBearing is set.
    if (layout.columns.isEmpty())
        layout.columns = defaultResultColumns(bigClassIndexOf(c.pet.bigClassName), c.pet.liveBearing != 0);
    const EditLinksRead links = readEditLinks(editLinksPath(c));
    editLinks = links.lines;
    // An unreadable links file is never written. Defaults added to a readable one are written back
    // at once, and a write error is shown.
    m_linksUnreadable = !links.error.isEmpty();
    if (!m_linksUnreadable && addDefaultEditLinks(editLinks))
        if (const QString e = writeEditLinks(editLinksPath(c), editLinks); !e.isEmpty())
            o.messages.append(e);
    // Combo files 1 and 2 hold cage kinds and cage sizes. Their unreadable flags keep
    // storeClosingSettings from writing over a file it could not read.
    cageKinds = readMemoryBox(c.root.pairComboBoxFile(c.pet.bigClassName, c.pet.midClassName, 1), &m_cageKindsUnreadable);
    cageSizes = readMemoryBox(c.root.pairComboBoxFile(c.pet.bigClassName, c.pet.midClassName, 2), &m_cageSizesUnreadable);
    // Option flag 5 is the memory-box switch. storeClosingSettings sets it back from
    // useMemoryBoxes.
    useMemoryBoxes = flagAt(c.pet.optionFlags, 5) == u'1';
    child.clear(c);
    // save and sameClass later compare against the master file and class names recorded here.
    m_masterAtOpen = c.root.masterFile(c.names());
    m_classAtOpen = c.names();

    // When the small class folder cannot be made, open stops without a message.
    if (!QDir().mkpath(c.smallFolder()))
        return stop({});

    // The last page shown is reopened, row 1 at the least. In pair-code order position is the page
    // number itself; in index order it is a row whose pair code gives the number.
    position = qMax(1, c.min.lastPairPage);
    pageNumber = byPairCode() ? QString::number(position) : pair_code::pageText(m_index.pairCode(position));
    // A class with no page number at position 1 still gets page number 1.
    if (pageNumber.isEmpty() && position == 1)
        pageNumber = QStringLiteral("1");

    // A new small class starts with the captions of the busiest small class of its mid class. A class whose
    // index could not be read is not known to be new.
    if (pageCount() == 0 && m_index.readError.isEmpty() && !pageNumber.isEmpty() && !QFileInfo::exists(pagePath())) {
        // The source is the other small class with the largest master file whose page 1 exists.
        // Sizes start at -1, so a class with an empty master can still serve.
        const ClassIndex classes = readClassIndex(c.classIndexPath(), 0);
        if (classes.names.size() > 1) {
            QString source;
            qint64 largest = -1;
            for (qsizetype i = 0; i < classes.names.size(); ++i) {
                if (classes.names[i] == c.sub.smallClassName)
                    continue;
                const ClassNames other{c.pet.bigClassName, c.pet.midClassName, classes.names[i]};
                const QString first =
                    c.root.pageFile(other, pair_code::make(c.midClassCode(), classes.fNos.value(i), 1));
                const qint64 size = QFileInfo(c.root.masterFile(other)).size();
                if (QFileInfo::exists(first) && size > largest) {
                    largest = size;
                    source = first;
                }
            }
            if (!source.isEmpty()) {
                // Only the captions come along: the pair, its broods and its memo belong to the other class.
                PairPage from;
                const PageRead read = readPage(source, from, {});
                PairPage inherited;
                inherited.captions = from.captions;
                // Only results row 0, the titles, comes along. A failure to read or write is
                // reported, and open goes on.
                inherited.results = {from.results.value(0)};
                if (!read.ok || !writePage(pagePath(), inherited))
                    o.messages.append(QStringLiteral("ペアリング記録で旧ラベルの引き継ぎに失敗しました。"));
            }
        }
    }

    // The page is read before its pair code goes into the history.
    append(o, readUnit(false));
    if (!currentPairCode().isEmpty())
        visit(currentPairCode());
    return o;
}

Outcome PairSession::activate(const std::function<void(int page)>& progress)
{
    Outcome o;
    child.clear(m_class);
    // The flag is compared as a character, so data at level 3 or above skips conversion.
    // afterNewPairForm sets that level.
    if (flagAt(m_class.min.minFlags, flag_pos::pairDataLevel) >= u'3')
        return o;
    const Conversion done = convertOldData(m_class, m_index, m_class.pet.backupFolder, progress);
    o.messages = done.messages;
    o.stopped = done.failed;
    // After a conversion the page is read again, and its messages come before the conversion's.
    // The window is told to close.
    if (done.converted) {
        const Outcome again = readUnit(false);
        o.closeWindow = true;
        o.messages = again.messages + o.messages;
    }
    return o;
}

Outcome PairSession::readUnit(bool fromNavigation)
{
    Outcome o;
    ++pagesRead;
    OpenClass& c = m_class;
    // Only navigation drops the child master and its undo. The results undo is dropped on every
    // read, because it belongs to the page being replaced.
    if (fromNavigation) {
        child.clear(c);
        childUndo.clear();
    }
    resultUndo.clear();
    // A page number no index row holds shows the captions of the page shown before (the class's own).
    const QStringList shownCaptions = page.captions;
    page = PairPage();
    pageModified = false;
    m_readPairCode.clear();
    if (pageCount() > 0) {
        // In pair-code order, a number with no index row is shown as an empty page and nothing is
        // read from disk. It keeps the captions shown before, unless they are incomplete or slot
        // 1's caption equals captionName(1). It also gets one numbered empty row and a notice.
        if (byPairCode()) {
            const QString code = pair_code::make(c.midClassCode(), c.masterFnum, position);
            // The page box keeps the number asked for, not the page shown before.
            pageNumber = QString::number(position);
            if (m_index.rowOfPairCode(code) < 0) {
                if (shownCaptions.size() == kSlotCount && shownCaptions[0] != captionName(1))
                    page.captions = shownCaptions;
                else
                    setDefaultCaptions(page, bigClassIndexOf(c.pet.bigClassName));
                setTitles(page, layout.columns);
                page.results.append(QStringList(layout.columns.size(), QString()));
                page.results[1][0] = QStringLiteral("1");
                o.messages.append(code + QStringLiteral(" はペアリング記録には登録されておりません。"));
                return o;
            }
        } else {
            // In index order the number comes from the pair code in the row at position. A row
            // without one gives no number, so nothing is read.
            pageNumber = pair_code::pageText(m_index.pairCode(position));
        }
    }
    bool found = false;
    if (!pageNumber.isEmpty()) {
        PageReadOptions options = pageReadOptions(c);
        options.columnCount = int(layout.columns.size());
        const PageRead read = readPage(pagePath(), page, options);
        found = read.found;
        // A page that cannot be read is shown empty along with its error. A page changed by the
        // read itself is marked modified, so leaving it writes it.
        if (!read.ok) {
            page = PairPage();
            o.messages.append(read.error);
        } else {
            pageModified = read.modified;
            o.messages += read.warnings;
        }
    }
    // A page not written yet shows the captions of its big class, not the names of its controls: a new
    // pair made from it takes them into its page and the index's titles.
    if (!found)
        setDefaultCaptions(page, bigClassIndexOf(c.pet.bigClassName));
    // The code as read is kept so pairCodeTaken can tell the page's own code from one typed over
    // it.
    m_readPairCode = page.pairCode();
    // Links that fill in master values also mark the page modified.
    if (applyLinks())
        pageModified = true;
    setTitles(page, layout.columns);
    // Every page ends up with at least the title row and one results row. Each row is widened to
    // the layout, and rows from 1 are renumbered 1, 2, 3 in order.
    if (page.results.size() < 2)
        page.results.append(QStringList(layout.columns.size(), QString()));
    for (qsizetype r = 0; r < page.results.size(); ++r) {
        QStringList& row = page.results[r];
        while (row.size() < layout.columns.size())
            row.append(QString());
        if (r > 0)
            row[0] = QString::number(r);
    }
    placeCursor();
    return o;
}

bool PairSession::applyLinks()
{
    // The default links serve in memory when the file could not be read; it is not written over.
    if (addDefaultEditLinks(editLinks) && !m_linksUnreadable)
        writeEditLinks(editLinksPath(m_class), editLinks);
    return applyEditLinks(page, editLinks, m_class);
}

void PairSession::placeCursor()
{
    // The cursor goes to the last results row with any cell past column 0 filled, or row 1 when
    // none is. The top row is two above it, or 1 while the cursor is above row 4. A last filled
    // row of 10 gives top row 8; row 3 gives top row 1.
    int last = 1;
    for (int r = int(page.results.size()) - 1; r >= 1; --r) {
        const QStringList& row = page.results[r];
        bool filled = false;
        for (qsizetype k = 1; k < row.size() && !filled; ++k)
            filled = !row[k].isEmpty();
        if (filled) {
            last = r;
            break;
        }
    }
    cursorRow = last;
    topRow = last < 4 ? 1 : last - 2;
}

void PairSession::visit(const QString& pairCode)
{
    // Visiting the entry already current adds nothing. Otherwise the entries after the current one
    // are dropped before the code is appended.
    if (pairCode.isEmpty() || (historyIndex >= 0 && history.value(historyIndex) == pairCode))
        return;
    history = history.mid(0, historyIndex + 1);
    history.append(pairCode);
    historyIndex = int(history.size()) - 1;
}

bool PairSession::canStepBack() const
{
    // In pair-code order either direction is allowed once there are two pages. In index order
    // movement stays within 1..pageCount.
    return byPairCode() ? pageCount() >= 2 : position > 1;
}

bool PairSession::canStepForward() const
{
    return byPairCode() ? pageCount() >= 2 : position < pageCount();
}

Outcome PairSession::leavePage(bool refusing)
{
    // An unmodified page is left without any check or write.
    if (!pageModified)
        return {};
    Outcome o;
    // When refusing, a validation message stops the move. Otherwise the message is shown and the
    // page is still saved.
    if (const QString fault = validationMessage(refusing); !fault.isEmpty()) {
        if (refusing)
            return stop(fault);
        o.messages.append(fault);
    }
    const QString code = currentPairCode();
    append(o, save(false));
    // The code goes into the history only when saving did not stop.
    if (o.ok())
        visit(code);
    return o;
}

Outcome PairSession::readAndCheck()
{
    Outcome o = readUnit(true);
    visit(currentPairCode());
    append(o, checkParents());
    return o;
}

Outcome PairSession::step(int delta)
{
    Outcome o = leavePage(false);
    if (!o.ok())
        return o;
    // In pair-code order a step may land one past the highest page number, on an unused number. In
    // index order it stops at the last row.
    const int last = byPairCode() ? m_index.getPairCodeMax() + 1 : pageCount();
    int next = position;
    if (hidesDissolved()) {
        // Only the rows of active pairs are stepped on.
        const QHash<QString, int> rows = m_index.rowsByPairCode();
        // A page number with no index row counts as active, so a free number can still be reached.
        auto dissolved = [&](int p) {
            const int row =
                byPairCode() ? rows.value(pair_code::make(m_class.midClassCode(), m_class.masterFnum, p), -1) : p;
            return row > 0 && !m_index.dissolved(row).isEmpty();
        };
        // When no active page lies that way, position stays and the page is not read again.
        for (int p = position + delta; p >= 1 && p <= last; p += delta)
            if (!dissolved(p)) {
                next = p;
                break;
            }
    } else {
        next = qBound(1, position + delta, qMax(1, last));
    }
    // When the position is unchanged, nothing is reread unless the class has no pages or the page
    // has no number.
    if (next == position && pageCount() > 0 && !pageNumber.isEmpty())
        return o;
    position = next;
    append(o, readAndCheck());
    return o;
}

Outcome PairSession::goToPage(int number)
{
    Outcome o = leavePage(true);
    if (!o.ok())
        return o;
    // Unlike step, a typed number cannot go past the highest pair code number.
    const int last = byPairCode() ? m_index.getPairCodeMax() : pageCount();
    position = qBound(1, number, qMax(1, last));
    append(o, readUnit(true));
    visit(currentPairCode());
    return o;
}

Outcome PairSession::moveInHistory(int delta)
{
    const int target = historyIndex + delta;
    if (target < 0 || target >= history.size())
        return {};
    Outcome o = leavePage(true);
    if (!o.ok())
        return o;
    const QString code = history[target];
    const int row = m_index.rowOfPairCode(code);
    // When the code has left the index, the history index and the page stay as they were. The
    // current page may already have been saved.
    if (row < 0)
        return o;
    historyIndex = target;
    position = byPairCode() ? pair_code::pageNumber(code) : row;
    append(o, readUnit(true));
    return o;
}

Outcome PairSession::chooseIndexRow(int row)
{
    position = byPairCode() ? pair_code::pageNumber(m_index.pairCode(row)) : row;
    Outcome o = readUnit(true);
    visit(currentPairCode());
    return o;
}

Outcome PairSession::followIndex()
{
    const QString code = currentPairCode();
    const int row = code.isEmpty() ? -1 : m_index.rowOfPairCode(code);
    // While the shown pair code still has an index row, only the index-order position is brought
    // into line, and nothing is reread.
    if (row > 0) {
        if (!byPairCode())
            position = row;
        return {};
    }
    if (code.isEmpty() && pageCount() == 0)
        return {};
    if (!byPairCode())
        position = qBound(1, position, qMax(1, pageCount()));
    return readUnit(true);
}

QString PairSession::parentsPageCode(bool male, QString* refusal) const
{
    const OpenClass& c = m_class;
    // The parent page is named in the parent pair code column of the animal's master row. refusal
    // must point to an empty string, because the result depends on whether it stays empty.
    const int row = masterRowsByCode(c).value(page.text(male ? SlotMaleCode : SlotFemaleCode), -1);
    const QString parents = row > 0 ? c.master.cell(row, c.positions.wpco()) : QString();
    if (parents.isEmpty())
        *refusal = QStringLiteral("両親は登録されていません。中止します。");
    else if (m_index.rowOfPairCode(parents) < 0)
        *refusal = QStringLiteral("見つかりませんでした。") + kBreak + QStringLiteral("「")
                   + masterTitle(c, c.positions.wpco()) + QStringLiteral("」が正しいかどうか確認下さい。");
    return refusal->isEmpty() ? parents : QString();
}

Outcome PairSession::showParentsPage(bool male)
{
    QString refusal;
    const QString parents = parentsPageCode(male, &refusal);
    if (!refusal.isEmpty())
        return stop(refusal);
    // The current page is left, and saved, only after the parents' page is known to be in the
    // index.
    const int indexRow = m_index.rowOfPairCode(parents);
    Outcome o = leavePage(true);
    if (!o.ok())
        return o;
    position = byPairCode() ? pair_code::pageNumber(parents) : indexRow;
    append(o, readUnit(true));
    visit(currentPairCode());
    return o;
}

Outcome PairSession::checkParents() const
{
    Outcome o;
    const OpenClass& c = m_class;
    const QHash<QString, int> rows = masterRowsByCode(c);
    const QString second = QStringLiteral("このままでは系統図の動作が異常となります。直ちに修正して下さい。");
    const QString codeTitle = masterTitle(c, c.positions.wcod());
    const QString ownTitle = masterTitle(c, c.positions.wmco());
    for (const bool male : {true, false}) {
        const QString code = page.text(male ? SlotMaleCode : SlotFemaleCode);
        if (code.isEmpty())
            continue;
        const int row = rows.value(code, -1);
        // A page code that the master does not hold gets its own notice for each parent.
        if (row < 0) {
            o.messages.append(male ? QStringLiteral("ペアリング記録オスの「") + codeTitle + code
                                         + QStringLiteral("」は個体マスターに登録されておりません。") + kBreak + second
                                   : QStringLiteral("個体マスターにはメスの「") + codeTitle + code
                                         + QStringLiteral("」が登録されておりません。") + kBreak + second);
            continue;
        }
        const int own = c.positions.wmco();
        // The own pair code is not checked for a dissolved pair or a class without that column.
        if (own < 0 || !page.text(SlotDissolved).isEmpty())
            continue;
        const QString cell = c.master.cell(row, own);
        // A parent whose own pair code is not this page's moves the focus to that master cell. The
        // female is checked second, so her focus wins.
        if (cell == currentPairCode())
            continue;
        o.focus = {row, own};
        const QString head = (male ? QStringLiteral("オス") : QStringLiteral("メス"))
                             + QStringLiteral("の個体マスター「") + ownTitle;
        o.messages.append(cell.isEmpty() ? head + QStringLiteral("」が未登録です。") + kBreak
                                               + QStringLiteral("ペアリング記録を保存して下さい。")
                                         : head + QStringLiteral("」が間違っています。") + kBreak + second);
    }
    return o;
}

QString PairSession::parentChoiceRefusal() const
{
    // Another small class opened in the main window: its master is not this page's to change.
    if (!sameClass())
        return classChangedMessage();
    return currentPairCode().isEmpty() ? QStringLiteral("先にペア名称を決定して下さい。") : QString();
}

void PairSession::chooseParent(bool male, int masterRow)
{
    if (!sameClass())
        return;
    OpenClass& c = m_class;
    const QString code = c.master.cell(masterRow, c.positions.wcod());
    // Row 0 and rows without a code are ignored.
    if (masterRow < 1 || code.isEmpty())
        return;
    const int codeSlot = male ? SlotMaleCode : SlotFemaleCode;
    const QString old = page.text(codeSlot);
    page.setText(male ? SlotMaleBreed : SlotFemaleBreed, c.master.cell(masterRow, c.positions.whin()));
    page.setText(codeSlot, code);
    // An old parent whose own pair code names another pairing keeps it: that pairing still needs it.
    offspring::changeParent(c, currentPairCode(), old == code ? QString() : old, code);
    pageModified = true;
    // The master is marked changed without lowering a higher save level.
    if (c.save1On == 0)
        c.save1On = 1;
}

QString PairSession::validationMessage(bool refusing) const
{
    const QString male = page.text(SlotMaleCode);
    const QString female = page.text(SlotFemaleCode);
    QString fault;
    // Only the first problem found is reported. Equal non-empty codes come first, then a breed
    // filled in with its code empty, male before female.
    if (!male.isEmpty() && male == female)
        fault = QStringLiteral("雄雌のコードが同じです。");
    else if (!page.text(SlotMaleBreed).isEmpty() && male.isEmpty())
        fault = page.caption(SlotMaleCode) + QStringLiteral("が空白です。");
    else if (!page.text(SlotFemaleBreed).isEmpty() && female.isEmpty())
        fault = page.caption(SlotFemaleCode) + QStringLiteral("が空白です。");
    // The stop suffix is added only when the message refuses.
    if (!fault.isEmpty() && refusing)
        fault += stopSuffix();
    return fault;
}

QString PairSession::blankPageQuestion()
{
    return QStringLiteral("このページはペアが登録されていないため、入力内容を保存できません。") + kBreak +
           QStringLiteral("入力内容を破棄してよろしいですか？") + kBreak +
           QStringLiteral("（「ペアの新規登録」を行うと、入力内容は新しいペアのページになります。）");
}

Outcome PairSession::save(bool withLayout)
{
    OpenClass& c = m_class;
    // Another small class opened in the main window: this page is not its to write.
    if (!sameClass())
        return stop(classChangedMessage());
    // A page without a number or pair code can never be written. When something was typed into it,
    // a hint about new registration follows.
    if (pageNumber.isEmpty() || currentPairCode().isEmpty()) {
        Outcome o = stop(noPageNumberMessage());
        if (typedIntoBlankPage())
            o.messages.append(QStringLiteral("「ペアの新規登録」を行うと、入力内容は新しいペアのページになります。"));
        return o;
    }
    if (const QString taken = pairCodeTaken(); !taken.isEmpty())
        return stop(taken);
    // The parents' own pair codes only while the main window still shows the master opened with us.
    if (c.root.masterFile(c.names()) == m_masterAtOpen)
        offspring::keepOwnPairCodes(c, page);
    Outcome o;
    // With a layout read error the layout file is not written over. The error is shown again, and
    // the page is still saved.
    if (withLayout) {
        if (!m_layoutReadError.isEmpty())
            o.messages.append(m_layoutReadError);
        else if (const QString e = savePairColumns(c, layout); !e.isEmpty())
            o.messages.append(e);
    }
    // With the master opened with us, the master goes with the page when it holds changes (the parents'
    // own pair codes, the young): one change, never half written.
    if (c.root.masterFile(c.names()) == m_masterAtOpen) {
        // When the main window holds another master file, the else branch writes the page alone
        // through savePage and changes no master.
        const PageSave saved = savePageWithMaster(c, m_index, page, saveOptions());
        o.messages += saved.messages;
        if (!saved.saved) {
            o.stopped = true;
            return o;
        }
    } else if (const QString e = savePage(c, m_index, page, saveOptions()); !e.isEmpty()) {
        o.messages.append(e);
        o.stopped = true;
        return o;
    }
    pageModified = false;
    // The code just written becomes the page's own, so it no longer counts as taken.
    m_readPairCode = page.pairCode();
    return o;
}

// A pair code typed into box 2 that another page of the index holds: saving would write over that page.
QString PairSession::pairCodeTaken() const
{
    const QString code = page.pairCode();
    // The page's own code as read, an empty code, or a code held by no index row are all accepted.
    if (code.isEmpty() || code == m_readPairCode || m_index.rowOfPairCode(code) < 0)
        return {};
    return code + QStringLiteral("は過去に登録されています。") + stopSuffix();
}

Outcome PairSession::saveIfModified(bool withLayout)
{
    if (!pageModified)
        return {};
    // Saving before a close or a new pair refuses on a validation message instead of only showing
    // it.
    if (const QString fault = validationMessage(true); !fault.isEmpty())
        return stop(fault);
    return save(withLayout);
}

QString PairSession::newPageRefusal() const
{
    return pageCount() >= kMaxPages ? QStringLiteral("最大登録数に達しました。これ以上は登録できません。") : QString();
}

Outcome PairSession::beforeNewPair()
{
    // Another small class opened in the main window: the new page would take this window's captions and
    // results columns into that class.
    if (!sameClass())
        return stop(classChangedMessage());
    // The page limit is checked before the current page is saved.
    if (const QString refusal = newPageRefusal(); !refusal.isEmpty())
        return stop(refusal);
    // What was typed into a page without a pair goes into the new pair's page (setTypedPage of the form).
    if (typedIntoBlankPage())
        return {};
    return saveIfModified(true);
}

Outcome PairSession::showNewPair(const NewPair& made, const QDate& today)
{
    if (!made.created)
        return {};
    // The new page is found by its page number in pair-code order and by its index row otherwise.
    position = byPairCode() ? made.pageNumber : made.row;
    Outcome o = readUnit(true);
    visit(currentPairCode());
    // A formation date typed before the pair was made stays.
    if (const QString formed = todayInDateForm(m_class, today); page.text(SlotFormed).isEmpty()) {
        page.setText(SlotFormed, formed);
        // Filling in the date marks the page modified, so the next save writes it.
        pageModified = true;
    }
    return o;
}

void PairSession::afterNewPairForm()
{
    // Level 3 makes activate skip the old-data conversion from then on.
    setFlag(m_class.min.minFlags, flag_pos::pairDataLevel, u'3');
}

// ---------------------------------------------------------------------------------------------------

QString PairSession::childMasterRefusal()
{
    return QStringLiteral("子マスターでは使用できません。");
}

QString PairSession::resultEnterRefusal() const
{
    if (!page.text(SlotPairName).isEmpty())
        return {};
    return page.caption(SlotPairName) + QStringLiteral("が空白です。最初に登録して下さい。");
}

bool PairSession::appendResultRow()
{
    // Row 0 holds the titles, so results.size()-1 is the number of data rows. At kMaxResultRows
    // nothing is added.
    if (page.results.size() - 1 >= kMaxResultRows)
        return false;
    QStringList row(qMax(qsizetype(1), layout.columns.size()), QString());
    // The new row's first cell is its number: 5 when four data rows exist.
    row[0] = QString::number(page.results.size());
    page.results.append(row);
    return true;
}

Outcome PairSession::insertResultRow(int row)
{
    // The young's sibling codes move with the rows: not in the master of another small class.
    if (!sameClass())
        return stop(classChangedMessage());
    if (page.results.size() - 1 >= kMaxResultRows)
        return stop(QStringLiteral("最大行に達しました。これ以上行を増やせません。"));
    // row may run from 1 up to results.size(). Anything else stops without a message.
    if (row < 1 || row > page.results.size())
        return stop({});
    // Pending edits are saved first. A refused or failed save stops the insert before anything
    // moves.
    Outcome o = saveIfModified(false);
    if (!o.ok())
        return o;
    // The undo keeps the results as they were. The master's sibling codes are taken before the
    // change and compared after it, to record which young changed.
    resultUndo.keep(page.results, row);
    const QStringList before = masterSiblingCodes();
    offspring::PageRef ref = pageRef();
    const bool siblings = offspring::insertResultRow(ref, row);
    if (siblings) {
        resultUndo.siblings = siblingChanges(before);
        followSiblingCodes(resultUndo.siblings, false);
    }
    pageModified = true;
    if (siblings)
        saveSiblings(o);
    return o;
}

// The young's sibling codes moved with the rows: the page and the master are written together.
void PairSession::saveSiblings(Outcome& o)
{
    // When the pair code is taken, the page stays modified and unwritten, and the message is
    // shown.
    if (const QString taken = pairCodeTaken(); !taken.isEmpty()) {
        o.messages.append(taken);
        return;
    }
    const QStringList failures = offspring::saveAfterSiblingChange(m_class, m_index, page, saveOptions());
    o.messages += failures;
    // The page stays modified only when some write failed.
    pageModified = !failures.isEmpty();
}

PageSaveOptions PairSession::saveOptions() const
{
    PageSaveOptions options;
    options.position = position;
    // In pair-code order the position is a page number: the row is the one of the page as read.
    if (byPairCode())
        if (const int row = m_index.rowOfPairCode(m_readPairCode); row > 0)
            options.position = row;
    options.resultTitles = resultTitles();
    return options;
}

Outcome PairSession::deleteResultRow(int row)
{
    // At least one data row always remains: with just the title row and one row, nothing is
    // deleted.
    if (page.results.size() <= 2 || row < 1 || row >= page.results.size())
        return stop({});
    if (!sameClass())
        return stop(classChangedMessage());
    resultUndo.keep(page.results, row);
    const QStringList before = masterSiblingCodes();
    offspring::PageRef ref = pageRef();
    const bool siblings = offspring::deleteResultRow(ref, row);
    if (siblings) {
        resultUndo.siblings = siblingChanges(before);
        followSiblingCodes(resultUndo.siblings, false);
    }
    pageModified = true;
    Outcome o;
    if (siblings)
        saveSiblings(o);
    return o;
}

// The sibling codes of the master's rows, by row.
QStringList PairSession::masterSiblingCodes() const
{
    QStringList codes;
    const int sibling = m_class.positions.wfco();
    // sibling < 1 covers both a missing column and column 0. The list is indexed by master row,
    // row 0 included.
    if (sibling < 1)
        return codes;
    const QList<QStringList>& rows = m_class.master.allRows();
    codes.reserve(rows.size());
    for (const QStringList& r : rows)
        codes.append(r.value(sibling));
    return codes;
}

// The rows whose sibling code differs from before (the master's rows do not move with the results rows).
QList<SiblingChange> PairSession::siblingChanges(const QStringList& before) const
{
    QList<SiblingChange> changes;
    const int sibling = m_class.positions.wfco();
    const int code = m_class.positions.wcod();
    if (sibling < 1 || code < 1)
        return changes;
    const QList<QStringList>& rows = m_class.master.allRows();
    // Rows are compared by index, since master rows do not move. Rows past the shorter list and
    // rows without a code are ignored. Each change records the code, the old value and the new
    // one.
    for (int r = 1; r < rows.size() && r < before.size(); ++r)
        if (rows[r].value(sibling) != before[r] && !rows[r].value(code).isEmpty())
            changes.append({rows[r].value(code), before[r], rows[r].value(sibling)});
    return changes;
}

// The child master holds copies of the young's master rows: they take the sibling codes the master took
// (back: the undo of changes), or a registration would write the old ones back. Its kept rows are older
// still and are forgotten.
void PairSession::followSiblingCodes(const QList<SiblingChange>& changes, bool back)
{
    if (changes.isEmpty())
        return;
    childUndo.clear();
    const int sibling = m_class.positions.wfco();
    const int code = m_class.positions.wcod();
    QHash<QString, qsizetype> byCode;
    for (qsizetype i = 0; i < changes.size(); ++i)
        byCode.insert(changes[i].code, i);
    for (int r = 1; r < child.table.rows(); ++r) {
        const qsizetype i = byCode.value(child.table.cell(r, code), -1);
        if (i < 0)
            continue;
        const SiblingChange& c = changes[i];
        // A child row changes only while it still holds the value the master had before the move
        // (or after it, going back). A child row edited since then keeps its edit.
        if (child.table.cell(r, sibling) == (back ? c.after : c.before))
            child.table.setCell(r, sibling, back ? c.before : c.after);
    }
}

bool PairSession::isDateColumn(bool childTable, int column) const
{
    // Child columns use the master's dateCell flag and results columns use the layout's dateFlag.
    // Column 0 is never a date column.
    if (childTable)
        return column >= 1 && column < m_class.columns.size() && m_class.columns[column].dateCell == 1;
    return column >= 1 && column < layout.columns.size() && layout.columns[column].dateFlag == QStringLiteral("1");
}

void PairSession::cutCells(bool childTable, const QRect& cells)
{
    if (childTable) {
        QList<QStringList> rows = child.table.allRows();
        // The undo keeps the rows from the top of the cut. The table is reset and marked modified
        // only when clearCells changed something.
        childUndo.keep(rows, cells.top());
        if (clearCells(rows, cells)) {
            child.table.reset(rows, child.table.columns());
            child.modified = true;
        }
        return;
    }
    resultUndo.keep(page.results, cells.top());
    if (clearCells(page.results, cells))
        pageModified = true;
}

QString PairSession::paste(bool childTable, int row, int column, const QString& clipboard)
{
    // The clipboard goes through cp932::toEncodable, and text that cp932::canEncode then rejects
    // is refused. Several cells pasted into a date column are refused too.
    const QString text = cp932::toEncodable(clipboard);
    if (!cp932::canEncode(text))
        return master_editing::unsavableTextMessage();
    if (isDateColumn(childTable, column) && holdsSeveralCells(text))
        return dateCellMessage();
    if (childTable) {
        QList<QStringList> rows = child.table.allRows();
        // Child pastes stop at kMaxMasterRows and results pastes at kMaxResultRows.
        if (pasteText(rows, child.table.columns(), row, column, text, kMaxMasterRows)) {
            child.table.reset(rows, child.table.columns());
            child.modified = true;
        }
        return {};
    }
    if (pasteText(page.results, int(layout.columns.size()), row, column, text, kMaxResultRows))
        pageModified = true;
    return {};
}

Outcome PairSession::undoTable(bool childTable)
{
    Outcome o;
    if (childTable) {
        QList<QStringList> rows = child.table.allRows();
        if (childUndo.restore(rows)) {
            child.table.reset(rows, child.table.columns());
            child.modified = true;
        }
        return o;
    }
    const QList<SiblingChange> moved = resultUndo.siblings;
    // An undo that moved sibling codes writes the master, so it is refused in another small class.
    // A plain results undo is not refused.
    if (!moved.isEmpty() && !sameClass())
        return stop(classChangedMessage());
    if (!resultUndo.restore(page.results))
        return o;
    pageModified = true;
    if (moved.isEmpty())
        return o;
    // The young go back to the rows they were registered from; a young whose sibling code changed since
    // (registered anew, edited) keeps it.
    const int sibling = m_class.positions.wfco();
    const int code = m_class.positions.wcod();
    QHash<QString, int> rowOfCode;
    const QList<QStringList>& rows = m_class.master.allRows();
    // Here the last row of a code wins, unlike masterRowsByCode.
    for (int r = 1; r < rows.size(); ++r)
        if (const QString& c = rows[r].value(code); !c.isEmpty())
            rowOfCode.insert(c, r);
    QList<SiblingChange> reverted;
    for (const SiblingChange& m : moved) {
        const int r = rowOfCode.value(m.code);
        // Only a young whose sibling code still equals the value set by the move is reverted. Only
        // those reverted go on to the child master and are saved.
        if (r > 0 && m_class.master.cell(r, sibling) == m.after) {
            m_class.master.setCell(r, sibling, m.before);
            reverted.append(m);
        }
    }
    followSiblingCodes(reverted, true);
    if (!reverted.isEmpty()) {
        if (m_class.save1On == 0)
            m_class.save1On = 1;
        saveSiblings(o);
    }
    return o;
}

void PairSession::fitBoxHeights(int boxHeight)
{
    // The captions come first in the layout, then the boxes: 2 × 25 controls.
    for (int i = 0; i < 2 * kSlotCount; ++i)
        layout.controls[size_t(i)].geometry.height = boxHeight;
    // Marking the page modified lets saveIfModified(true) run and write the layout along with the
    // page.
    pageModified = true;
}

QString PairSession::deleteChildRow(int row)
{
    // The child undo is dropped before the row goes.
    childUndo.clear();
    return offspring::deleteChildRow(child, m_class, row);
}

Ask PairSession::askInsertColumn() const
{
    Ask a;
    if (layout.columns.size() >= kMaxResultColumns)
        a.refusal = QStringLiteral("これ以上挿入できません。");
    return a;
}

Ask PairSession::askDeleteColumn(int column, bool fromMenu) const
{
    Ask a;
    // Column 0 and fixed kinds can never be deleted. The confirming question is asked only from
    // the menu.
    if (column < 1 || column >= layout.columns.size() || isFixedResultKind(layout.columns[column].kind))
        a.refusal = QStringLiteral("この列は削除できません。");
    else if (fromMenu)
        a.question = QStringLiteral("【") + layout.columns[column].title + QStringLiteral("】 を削除します。よろしいですか？");
    return a;
}

Outcome PairSession::insertColumn(int column)
{
    if (!askInsertColumn().refusal.isEmpty())
        return stop(askInsertColumn().refusal);
    // The position is bounded to 1..column count, so a new column can go last but never before
    // column 0.
    return changeColumn(qBound(1, column, int(layout.columns.size())), true);
}

Outcome PairSession::deleteColumn(int column)
{
    if (const Ask a = askDeleteColumn(column, false); a.refused())
        return stop(a.refusal);
    return changeColumn(column, false);
}

Outcome PairSession::changeColumn(int column, bool insert)
{
    OpenClass& c = m_class;
    // The column layout the pages follow must be known and recorded, else the pages lose their alignment.
    if (!m_layoutReadError.isEmpty())
        return stop(m_layoutReadError);
    if (!m_index.readError.isEmpty())
        return stop(m_index.readError);
    Outcome o;
    // The results undo refers to the old columns, so it is dropped.
    resultUndo.clear();
    const PairColumnFile before = layout;
    const PairPage pageBefore = page;
    const bool modifiedBefore = pageModified;
    // Nothing changed: the layout and the page, with what was typed into it, are as they were.
    auto restore = [&](const QString& error) {
        layout = before;
        page = pageBefore;
        pageModified = modifiedBefore;
        return stop(error);
    };
    if (insert) {
        ResultColumn added = newResultColumn(layout.columns);
        added.width = 60;
        // A new column takes the default from newResultColumn with a width of 60.
        layout.columns.insert(column, added);
    } else {
        layout.columns.removeAt(column);
    }
    reindexFlags(layout.columns);
    // Every results row, the title row included, gains or loses the cell at the same place. A row
    // shorter than the column gets its new cell at its end.
    for (qsizetype r = 0; r < page.results.size(); ++r) {
        QStringList& cells = page.results[r];
        if (insert)
            cells.insert(qMin(qsizetype(column), cells.size()), QString());
        else if (column < cells.size())
            cells.removeAt(column);
    }
    setTitles(page, layout.columns);

    // The pages of every small class of the mid class, found before anything is written: a class whose
    // settings or index cannot be read would be left out of the change, so nothing changes at all.
    const ClassIndex classes = readClassIndex(c.classIndexPath(), 0);
    QStringList names = classes.names;
    if (!classes.error.isEmpty())
        return restore(classes.error);
    // A class index with no entries stands for this small class alone.
    if (classes.count == 0)
        names = {c.sub.smallClassName};
    QStringList paths;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const ClassNames other{c.pet.bigClassName, c.pet.midClassName, names[i]};
        const bool current = names[i] == c.sub.smallClassName;
        // The current class uses its open settings and index, while the others' are loaded. Any
        // load error puts everything back.
        const QString fNo = current ? c.masterFnum : classes.fNos.value(i);
        MinComSettings min;
        if (current)
            min = c.min;
        else if (const SettingsLoad l = loadMinCom(c.root.minCom(other), c.pet, c.sub, min); !l.error.isEmpty())
            return restore(l.error);
        PairIndex read;
        if (!current)
            if (const IndexLoad l = loadPairIndex(c.root.pairIndexColumns(other), c.root.pairIndex(other), read);
                !l.error.isEmpty())
                return restore(l.error);
        const PairIndex& pages = current ? m_index : read;
        // Each index row with a page number adds the path of its page file.
        for (int r = 1; r < pages.table.rows(); ++r)
            if (const int n = pair_code::pageNumber(pages.pairCode(r)); n > 0)
                paths.append(c.root.pageFile(other, pair_code::make(c.midClassCode(), fNo, n)));
    }

    // The current page, the layout and every page of the mid class, each at whatever level it is (one of an
    // older level is converted later with its cells in their columns), are written as one change: a stop
    // half-way would leave pages whose cells stand under another column's title.
    QList<std::pair<QString, QByteArray>> files;
    PageSaveOptions options = saveOptions();
    options.columnChanging = true;
    // A taken pair code stops the whole change before anything is written.
    QString error = pairCodeTaken();
    const bool withPage = !pageNumber.isEmpty() && !currentPairCode().isEmpty();
    // The current page is written from memory with its new columns. Its resolved path keeps the
    // loop below from changing it a second time from disk.
    const QString currentPath = withPage ? file_utils::resolvePath(pageFilePath(c, currentPairCode())) : QString();
    if (error.isEmpty() && withPage)
        error = pageSaveFiles(c, m_index, page, options, files);
    // A read-only class refuses before any bytes are prepared.
    if (error.isEmpty() && c.readOnly())
        error = columnsWriteFailedMessage();
    QByteArray columnBytes;
    if (error.isEmpty() && !text_file::encodeLines(pairColumnLines(layout), columnBytes, &error))
        error = columnsWriteFailedMessage() + kBreak + error;
    if (error.isEmpty()) {
        QDir().mkpath(QFileInfo(pairColumnFilePath(c)).absolutePath());
        files.append({file_utils::resolvePath(pairColumnFilePath(c)), columnBytes});
    }
    for (const QString& path : paths) {
        if (!error.isEmpty())
            break;
        // Each other page has its cells moved by changedPageColumn, which adds the new bytes to
        // files.
        if (file_utils::resolvePath(path) != currentPath)
            error = changedPageColumn(path, column, resultTitles(), files);
    }
    // A write that fails before committing puts everything back. A committed one counts as done.
    if (error.isEmpty())
        if (const safe_write::Result w = safe_write::writeFiles(files); !w && !w.committed)
            error = columnsWriteFailedMessage() + kBreak + w.error;
    if (!error.isEmpty())
        return restore(error);
    pageModified = false;
    // pColumList.ini is at the current level now.
    if (const QString e = savePairColumns(c, layout); !e.isEmpty())
        o.messages.append(e);
    // The index is reread, and the page is read again from disk in its new columns.
    loadPairIndex(c, m_index);
    append(o, readUnit(false));
    return o;
}

Ask PairSession::askResetTable() const
{
    Ask a;
    if (pageModified)
        a.refusal = QStringLiteral("保存後に行って下さい。");
    else
        a.question = QStringLiteral("表の列数、配置、項目名が初期値に戻されます。") + kBreak
                     + QStringLiteral("入力済みの場合、データの配置変動・一部消失もあり得ます。");
    return a;
}

Outcome PairSession::resetTable()
{
    // Unsaved edits refuse a reset.
    if (pageModified)
        return stop(askResetTable().refusal);
    const OpenClass& c = m_class;
    layout.columns = defaultResultColumns(bigClassIndexOf(c.pet.bigClassName), c.pet.liveBearing != 0);
    // The page is read in the default columns before they are written. When the write fails, that
    // page stays shown and the command stops.
    Outcome o = readUnit(false);
    if (const QString e = savePairColumns(m_class, layout); !e.isEmpty()) {
        o.messages.append(e);
        o.stopped = true;
        return o;
    }
    // A successful write makes the layout known again, which allows column changes once more.
    m_layoutReadError.clear();
    o.messages.append(QStringLiteral("初期値に戻りました。一旦個体マスターに戻ります。"));
    o.closeWindow = true;
    return o;
}

// ---------------------------------------------------------------------------------------------------

dates::DateEntry PairSession::dateEntry() const
{
    const OpenClass& c = m_class;
    dates::DateEntry entry;
    entry.dateMode = c.min.dateMode;
    entry.yearBox = c.min.yearText;
    entry.eraLetter = flagAt(c.min.minFlags, flag_pos::eraLetter);
    entry.eraBaseYear = c.pet.eraBaseYear;
    entry.month = QDate::currentDate().month(); // a day alone is a day of this month
    return entry;
}

dates::DateCompletion PairSession::completeBoxDate(int slot, const QString& typed)
{
    dates::DateCompletion done;
    done.outcome = dates::DateCompletion::Kept;
    done.text = typed;
    // Only the formed and dissolved slots are completed. Other slots and blank text come back
    // unchanged as Kept.
    if ((slot != SlotFormed && slot != SlotDissolved) || typed.trimmed().isEmpty())
        return done;
    dates::DateEntry entry = dateEntry();
    entry.text = typed;
    done = dates::CutPiriod(entry);
    // The page changes only when CutPiriod changed the text and the result differs from the slot.
    if (done.outcome != dates::DateCompletion::Kept && page.text(slot) != done.text) {
        page.setText(slot, done.text);
        pageModified = true;
    }
    return done;
}

void PairSession::setHideDissolved(bool hide)
{
    setFlag(m_class.pet.optionFlags, flag_pos::hideDissolvedPairs, hide ? u'1' : u'0');
}

QString PairSession::pairCodeChangeNotice()
{
    return QStringLiteral("この機能はコルベナに慣熟された方のみがご利用できます。") + kBreak
           + QStringLiteral("トラブル回避のためペアコードを変更したい、そんな場面でのみご利用下さい。");
}

Ask PairSession::askEraLetter() const
{
    Ask a;
    if (m_class.min.dateMode != 1)
        return a; // the command is offered in era mode only
    // Only an H flag gives H. Any other flag gives R, as in addEraLetter.
    const bool heisei = flagAt(m_class.min.minFlags, flag_pos::eraLetter) == u'H';
    a.question = (heisei ? QStringLiteral("和暦の先頭に平成(H)を付けますす。")
                         : QStringLiteral("和暦の先頭に令和(R)を付けますす。"))
                 + kBreak + QStringLiteral("   ") + kBreak
                 + QStringLiteral("個体マスターの【入力中の和暦元号】に従って変更します。");
    return a;
}

Outcome PairSession::addEraLetter()
{
    if (m_class.min.dateMode != 1)
        return stop({});
    // Pending edits are saved first, so the page read from disk below includes them.
    Outcome o = saveIfModified(false);
    if (!o.ok())
        return o;
    OpenClass& c = m_class;
    const QChar letter = flagAt(c.min.minFlags, flag_pos::eraLetter) == u'H' ? u'H' : u'R';
    // Date columns are the results columns of the four date kinds listed.
    QList<int> dateColumns;
    for (qsizetype k = 0; k < layout.columns.size(); ++k)
        if (QStringList{QStringLiteral("whmd"), QStringLiteral("wfuk"), QStringLiteral("wsmd"), QStringLiteral("womd")}.contains(layout.columns[k].kind))
            dateColumns.append(int(k));
    auto lettered = [&](QString& text) {
        if (!isBareEraDate(text))
            return false;
        text.prepend(letter);
        return true;
    };
    PageReadOptions options = pageReadOptions(c);
    options.columnCount = int(layout.columns.size());
    // Every indexed page is read from disk and written back through savePage, the shown one
    // included.
    for (int r = 1; r < m_index.table.rows(); ++r) {
        const QString code = m_index.pairCode(r);
        const int n = pair_code::pageNumber(code);
        if (n <= 0)
            continue;
        PairPage p;
        const PageRead read = readPage(pageFilePath(c, n), p, options);
        // Rows whose page file is missing are skipped silently. Unreadable pages add their error,
        // and the rest go on.
        if (!read.found)
            continue;
        if (!read.ok) {
            o.messages.append(read.error);
            continue;
        }
        // A page that the read itself changed is written back as well.
        bool changed = read.modified;
        for (const int slot : {int(SlotFormed), int(SlotDissolved)}) {
            QString t = p.text(slot);
            if (lettered(t)) {
                p.setText(slot, t);
                changed = true;
            }
        }
        // The lettering call comes before the ||, so it runs for every cell and not only until the
        // first change.
        for (int row = 1; row < p.results.size(); ++row)
            for (const int k : dateColumns)
                if (k < p.results[row].size())
                    changed = lettered(p.results[row][k]) || changed;
        if (!changed)
            continue;
        PageSaveOptions save;
        // Each page is saved at its own index row.
        save.position = r;
        save.resultTitles = resultTitles();
        if (const QString e = savePage(c, m_index, p, save); !e.isEmpty())
            o.messages.append(e);
    }
    append(o, readUnit(false));
    return o;
}

Ask PairSession::askMemoryBox(int column, const QString& value) const
{
    Ask a;
    // Without a memory box the Ask has neither a refusal nor a question.
    if (!hasMemoryBox(column))
        return a; // nothing to register into
    if (value.trimmed().isEmpty())
        a.refusal = QStringLiteral("空白文字は登録できません。文字のあるセルを指定して下さい。");
    else if (memoryBoxEntries(column).contains(value))
        a.refusal = value + QStringLiteral("は過去に登録されています。");
    else
        a.question = value + QStringLiteral("を「") + layout.columns[column].title + QStringLiteral("」へ登録します。");
    return a;
}

bool PairSession::hasMemoryBox(int column) const
{
    return column >= 1 && column < layout.columns.size() && layout.columns[column].memoryBox != 0;
}

QStringList PairSession::memoryBoxEntries(int column) const
{
    if (column < 0 || column >= layout.columns.size())
        return {};
    const OpenClass& c = m_class;
    return readMemoryBox(
        c.root.pairMemoryBoxFile(c.pet.bigClassName, c.pet.midClassName, layout.columns[column].kind));
}

QString PairSession::registerMemoryBox(int column, const QString& value)
{
    if (!hasMemoryBox(column))
        return {};
    if (const Ask a = askMemoryBox(column, value); a.refused())
        return a.refusal;
    const OpenClass& c = m_class;
    const QString path =
        c.root.pairMemoryBoxFile(c.pet.bigClassName, c.pet.midClassName, layout.columns[column].kind);
    bool unreadable = false;
    QStringList values = readMemoryBox(path, &unreadable);
    // An unreadable file is never written, so the one new value cannot replace its entries.
    if (unreadable)
        return QStringLiteral("「") + path + QStringLiteral("」を読み込めません。");
    // The new value goes first in the list.
    values.prepend(value);
    return writeMemoryBox(path, values);
}

// ---------------------------------------------------------------------------------------------------

QString PairSession::closeQuestion() const
{
    return child.needsRegistration(m_class) ? offspring::unregisteredCloseQuestion() : QString();
}

Outcome PairSession::closeSave()
{
    Outcome o = saveIfModified(true);
    // A page without a page number (a class without pages, a page that could not be read) can never be
    // written: the message is shown and the window closes, or neither it nor the main window could close.
    // Nothing on disk changes.
    if (o.stopped && o.messages.value(0) == noPageNumberMessage()) {
        o.stopped = false;
        o.messages = QStringList{noPageNumberMessage()};
    }
    return o;
}

QStringList PairSession::storeClosingSettings(const Rect& window)
{
    OpenClass& c = m_class;
    QStringList errors;
    const QString big = c.pet.bigClassName;
    const QString mid = c.pet.midClassName;
    for (const auto& [box, entries, unreadable] : {std::tuple{1, &cageKinds, m_cageKindsUnreadable},
                                                   std::tuple{2, &cageSizes, m_cageSizesUnreadable}}) {
        const QString path = c.root.pairComboBoxFile(big, mid, box);
        // An unreadable box is never written. Its entries are reported only when there are some to
        // lose.
        if (unreadable) {
            if (!entries->isEmpty())
                errors.append(QStringLiteral("「") + path + QStringLiteral("」を読み込めません。"));
        } else if (const QString e = writeMemoryBox(path, *entries); !e.isEmpty())
            errors.append(e);
    }
    c.sub.pairWindow = window;
    // The due and egg-start titles are stored only when their column kinds are in the layout.
    // Otherwise the stored ones stay.
    const int due = offspring::resultColumn(layout.columns, QStringLiteral("wfuk"));
    if (due >= 0) {
        c.sub.dueColumnIndex = due;
        c.sub.dueDateLabel = layout.columns[due].title;
    }
    if (const int start = offspring::resultColumn(layout.columns, QStringLiteral("whmd")); start >= 0)
        c.sub.eggStartLabel = layout.columns[start].title;
    errors += writeSubCom(c.root.path(), c.pet, c.sub);
    // The position is set before writeMinCom, so the page shown at close is the one open reads
    // next time.
    c.min.lastPairPage = position;
    errors += writeMinCom(c.root.path(), c.pet, c.sub, c.min);
    setFlag(c.pet.optionFlags, 5, useMemoryBoxes ? u'1' : u'0');
    return errors;
}

} // namespace pairing
