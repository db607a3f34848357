/*
 * Qt Test slots run the pairing record window through OpenPairForm, then check its widgets and
 * messages, and also the page, index, layout and master files read back from disk. OpenPairForm is
 * built with an optional callback that prepares files under the DataRoot and an optional one that
 * adjusts the TForm1. Helpers rewrite pages and Pair.idx, turn page numbers into pair codes and
 * expected message texts, and type one young into the child master of results row 1. Messages and
 * their replies go through o.messages: a slot queues answers before a command that asks and clears
 * messages before checking what the next command shows.
 */
#include "model/backup/backup.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/master/master_file.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_links.h"
#include "open_pair_form.h"
#include "test_support.h"
#include "ui/pairing/pair_reg_form.h"
#include "ui/widgets/ext_grid.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using pairing::PairPage;

namespace {

// Rewrites page n of the pedigree on disk.
void editPage(const DataRoot& root, int n, const std::function<void(PairPage&)>& change)
{
    // Reads the page file of pair n, lets change edit it and writes it back; either failure aborts
    // the run, because the slot's expectations rest on the edited page.
    const QString path = root.pageFile(pedigree::finches(), pedigree::pairCode(n));
    PairPage p;
    if (!pairing::readPage(path, p).ok)
        qFatal("page");
    change(p);
    if (!pairing::writePage(path, p))
        qFatal("page");
}

PairPage pageOnDisk(const OpenPairForm& o, int n)
{
    // The read result is not checked, so a page that fails to read comes back as readPage left p,
    // and the caller sees it only as wrong fields.
    PairPage p;
    pairing::readPage(o.page(n), p);
    return p;
}

// Pair.idx holding the given pages in this order, with their dissolution dates.
void writeIndex(const DataRoot& root, const QList<std::pair<int, QString>>& rows)
{
    // r numbers the rows from 1 for the No column, and %2 occurs twice, so the page number is also
    // the last digit of the formation date. Example: {5, 2024.03.01} as the fourth row gives
    // 4,ペア5,pairCode(5),2024.01.05,2024.03.01,, which fits only page numbers below 10.
    QStringList lines{u" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"_s};
    int r = 0;
    for (const auto& [n, dissolved] : rows)
        lines.append(u"%1,ペア%2,%3,2024.01.0%2,%4,,"_s.arg(++r).arg(n).arg(pedigree::pairCode(n), dissolved));
    if (!text_file::writeLines(root.pairIndex(pedigree::finches()), lines))
        qFatal("index");
}

// Index rows in another order than the page numbers: 2, 1, 3, 5 (dissolved), 6; page 4 is in no row.
void shuffledIndex(const DataRoot& root)
{
    writeIndex(root, {{2, {}}, {1, {}}, {3, {}}, {5, u"2024.03.01"_s}, {6, {}}});
    // Page 5's own dissolution slot gets the same date, so the page and its index row agree.
    editPage(root, 5, [](PairPage& p) { p.setText(pairing::SlotDissolved, u"2024.03.01"_s); });
}

// Pair codes of page numbers; 0 stands for a page that is in no index row (an empty page).
QStringList pairCodes(const QList<int>& pages)
{
    QStringList out;
    // An empty string is what the pair-code box shows when the page shown is in no index row.
    for (const int n : pages)
        out.append(n > 0 ? pedigree::pairCode(n) : QString());
    return out;
}

QStringList notRegistered(const QList<int>& pages)
{
    QStringList out;
    for (const int n : pages)
        out.append(pedigree::pairCode(n) + u" はペアリング記録には登録されておりません。"_s);
    return out;
}

int resultColumn(TPairForm* w, const QString& kind)
{
    return offspring::resultColumn(w->session().layout.columns, kind);
}

// A brood hatched on 2025.05.01 in results row 1, and one young typed into the child master: the code Enter
// made for it.
QString typeOneYoung(TPairForm* w, const ColumnPositions& pos)
{
    // The current cell goes on the hatch date of row 1, so the child master opened next belongs to
    // that brood.
    const int hatch = resultColumn(w, u"wfuk"_s);
    w->ExtGrid1->setCellText(hatch, 1, u"2025.05.01"_s);
    w->ExtGrid1->setCurrentCell(hatch, 1);
    w->ChildShowClick(false);
    TExtGrid* child = w->ChildGrid;
    child->setCurrentCell(pos.whin(), 1);
    child->setCellText(pos.whin(), 1, u"十姉妹"_s);
    QTest::keyClick(child, Qt::Key_Return);
    return child->cellText(pos.wcod(), 1);
}

// Master rows by individual code.
QHash<QString, int> rowsByCode(const CellTable& master, int codeColumn)
{
    // Row 0 is skipped as the caption row; a code found twice maps to its later row, and an empty
    // code is keyed like any other.
    QHash<QString, int> rows;
    for (int r = 1; r < master.rows(); ++r)
        rows.insert(master.cell(r, codeColumn), r);
    return rows;
}

void focus(QWidget* w)
{
    w->setFocus();
    // Waits until the widget reports focus, since commands such as row insertion act differently
    // in the results table and in the child master.
    QTRY_VERIFY(w->hasFocus());
}

// A page of an older level: captions of slots 1 to 11 and the added slots up to 19 (level '1') or 20
// (level '2'), then the texts of slots 1 to 8, the two drop-down boxes, slot 11 and the added slots.
QStringList oldPageLines(const pedigree::Pair& p, QChar level)
{
    // For level '0' last is 12, so both loops over the added slots run zero times. Example: level
    // '2' gives 3 header lines, 11 + 8 captions, 8 texts, 3 box and slot-11 texts, 8 added texts
    // and a blank line, 42 in all; level '0' gives 26.
    const int last = level == u'1' ? 19 : level == u'2' ? 20 : 12;
    QStringList lines{u"1"_s, u"0"_s, u"No,"_s};
    for (int s = 1; s <= 11; ++s)
        lines.append(u"Label%1"_s.arg(s));
    for (int s = 13; s <= last; ++s)
        lines.append(u"Label%1"_s.arg(s));
    // The current format's lines start with 3 header lines and kSlotCount captions, so the 8 lines
    // after them are the texts of slots 1 to 8.
    lines += pedigree::pageLines(p).mid(3 + pairing::kSlotCount, 8);
    lines << u"籠"_s << u"中"_s << u"自由"_s;
    for (int s = 13; s <= last; ++s)
        lines.append(u"追加%1"_s.arg(s));
    lines.append(QString());
    return lines;
}

} // namespace

// The pairing record window in use: moving between pages, broods and their young through to the files,
// dates, older data, and the commands on the results table.
class TestPairFormFlow : public QObject
{
    Q_OBJECT

private slots:
    // Previous and next in index order and in pair-code order, with and without the dissolved pairs.
    void stepping_data()
    {
        // mode is the pageSelectMode flag ('0' index order, '1' pair-code order) and hide the
        // hideDissolvedPairs flag. forward starts with the page shown on opening and adds one
        // entry per Next; backward has one entry per Prior from where forward stopped. A code
        // repeated at an end is a step that goes nowhere, and 0 is an empty page.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QStringList>("forward");
        QTest::addColumn<QStringList>("backward");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("index order") << u"0"_s << false << pairCodes({2, 1, 3, 5, 6, 6, 6})
                                     << pairCodes({5, 3, 1, 2, 2, 2}) << QStringList();
        QTest::newRow("index order, dissolved hidden")
            << u"0"_s << true << pairCodes({2, 1, 3, 6, 6, 6, 6}) << pairCodes({3, 1, 2, 2, 2, 2}) << QStringList();
        // In pair-code order the numbers 4 (in no row) and 7 (after page 6) show empty pages with
        // a message each, and 4 again on the way back; with dissolved pairs hidden, page 5 is
        // passed over in both directions.
        QTest::newRow("pair-code order") << u"1"_s << false << pairCodes({1, 2, 3, 0, 5, 6, 0})
                                         << pairCodes({6, 5, 0, 3, 2, 1}) << notRegistered({4, 7, 4});
        QTest::newRow("pair-code order, dissolved hidden") << u"1"_s << true << pairCodes({1, 2, 3, 0, 6, 0, 0})
                                                           << pairCodes({6, 0, 3, 2, 1, 1}) << notRegistered({4, 7, 4});
    }
    void stepping()
    {
        QFETCH(QString, mode);
        QFETCH(bool, hide);
        QFETCH(QStringList, forward);
        QFETCH(QStringList, backward);
        QFETCH(QStringList, messages);
        OpenPairForm o(shuffledIndex, [&](TForm1& f) {
            setFlag(f.openedClass().min.minFlags, flag_pos::pageSelectMode, mode[0]);
            setFlag(f.pet.optionFlags, flag_pos::hideDissolvedPairs, hide ? u'1' : u'0');
        });
        const bool byCode = mode == u"1"_s;
        TPairForm* w = o.pair;
        // The five index rows are counted whether or not the dissolved one is hidden.
        QCOMPARE(w->PageCountLabel->text(), u"5"_s);
        QCOMPARE(w->PriorButton->toolTip(),
                 byCode ? u"ケージ作成順（前のケージ）"_s : u"ペアインデックス並び順（前のページ）"_s);
        // On the first page Prior is enabled only in pair-code order; in the same way, Next on the
        // last page is enabled only in pair-code order.
        QCOMPARE(w->PriorButton->isEnabled(), byCode);
        QStringList seen{o.box(pairing::SlotPairCode)};
        for (int i = 1; i < forward.size(); ++i) {
            w->NextClick();
            seen.append(o.box(pairing::SlotPairCode));
        }
        QCOMPARE(seen, forward);
        QCOMPARE(w->NextButton->isEnabled(), byCode);
        seen.clear();
        for (int i = 0; i < backward.size(); ++i) {
            w->PriorClick();
            seen.append(o.box(pairing::SlotPairCode));
        }
        QCOMPARE(seen, backward);
        QCOMPARE(w->PriorButton->isEnabled(), byCode);
        QCOMPARE(o.messages.texts(), messages);
    }

    // The page box takes an index position ('0') or a page number ('1'), bounded by the last; the history
    // arrows walk back and forth over the pages shown.
    void pageBoxAndHistory_data()
    {
        // The slot types 3, 9 and 4 in turn. In index order, 3 is the third row (page 3), 9 comes
        // down to the fifth and last row (page 6, the box shows 5), and 4 is the fourth row (page
        // 5). In pair-code order, 9 comes down to page 6 and 4 shows the empty page 4 with its
        // message. The empty page is not put into the history, so Back goes from 6 to 3 and
        // Forward returns to 6.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("boxes"); // what the page box says afterwards
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("forth");
        QTest::newRow("index order") << u"0"_s << pairCodes({3, 6, 5}) << QStringList{u"3"_s, u"5"_s, u"4"_s}
                                     << QStringList() << pedigree::pairCode(6) << pedigree::pairCode(5);
        QTest::newRow("pair-code order") << u"1"_s << pairCodes({3, 6, 0}) << QStringList{u"3"_s, u"6"_s, u"4"_s}
                                         << notRegistered({4}) << pedigree::pairCode(3) << pedigree::pairCode(6);
    }
    void pageBoxAndHistory()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, messages);
        QFETCH(QString, back);
        QFETCH(QString, forth);
        OpenPairForm o(shuffledIndex,
                       [&](TForm1& f) { setFlag(f.openedClass().min.minFlags, flag_pos::pageSelectMode, mode[0]); });
        TPairForm* w = o.pair;
        QVERIFY(!w->HistoryBack->isEnabled());
        QStringList seen;
        QStringList seenBoxes;
        for (const QString& typed : {u"3"_s, u"9"_s, u"4"_s}) {
            w->PageBox->setText(typed);
            // Return in the page box shows the page and rewrites the box with the number it
            // settled on.
            QTest::keyClick(w->PageBox, Qt::Key_Return);
            seen.append(o.box(pairing::SlotPairCode));
            seenBoxes.append(w->PageBox->text());
        }
        QCOMPARE(seen, shown);
        QCOMPARE(seenBoxes, boxes);
        QCOMPARE(o.messages.texts(), messages);
        // Back is disabled on opening and enabled once pages have been shown; after one Back and
        // one Forward, Forward is disabled again.
        QVERIFY(w->HistoryBack->isEnabled());
        w->HistoryBack->click();
        QCOMPARE(o.box(pairing::SlotPairCode), back);
        QVERIFY(w->HistoryForward->isEnabled());
        w->HistoryForward->click();
        QCOMPARE(o.box(pairing::SlotPairCode), forth);
        QVERIFY(!w->HistoryForward->isEnabled());
    }

    // Two broods of a pair: the young of the first registered directly (F2), of the second through the
    // child master; saved, closed and opened again, the page, its index row and the master hold them, and
    // the parents' own pair codes were put right on the way.
    void broodsRegisteredAndReopened()
    {
        // The master's wmco cell of row 3 (the male) is emptied and that of row 4 (the female) is
        // set to pair 9's code, which gives the two messages on reaching page 2.
        OpenPairForm o({}, [](TForm1& f) {
            OpenClass& c = f.openedClass();
            c.master.setCell(3, c.positions.wmco(), QString());
            c.master.setCell(4, c.positions.wmco(), pedigree::pairCode(9));
        });
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        const ColumnPositions& pos = c.positions;
        const QString own = c.columns[pos.wmco()].caption;

        // Stepping onto the page checks its parents against the master.
        w->NextClick();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(2));
        QCOMPARE(o.messages.texts(),
                 (QStringList{
                     u"オスの個体マスター「"_s + own + u"」が未登録です。\rペアリング記録を保存して下さい。"_s,
                     u"メスの個体マスター「"_s + own +
                         u"」が間違っています。\rこのままでは系統図の動作が異常となります。直ちに修正して下さい。"_s}));
        // The main window's cursor is left on the female's wrong cell: row 4, wmco column.
        QCOMPARE(o.form->ExtGrid1->row(), 4);
        QCOMPARE(o.form->ExtGrid1->col(), pos.wmco());

        QLineEdit* name = w->eblEdit[pairing::SlotPairName - 1];
        focus(name);
        // The name becomes ペア2X, which is checked later in the reopened window, the page and the
        // index.
        QTest::keyClicks(name, u"X"_s);

        const int first = resultColumn(w, u"whmd"_s);
        const int hatch = resultColumn(w, u"wfuk"_s);
        const int young = resultColumn(w, u"wbra"_s);
        const int remarks = resultColumn(w, u"wbik"_s);
        const int mark = resultColumn(w, u"wtou"_s);
        TExtGrid* grid = w->ExtGrid1;
        grid->setCellText(first, 1, u"2025.04.01"_s);
        grid->setCellText(hatch, 1, u"2025.04.15"_s);
        grid->setCellText(young, 1, u"2"_s);
        grid->setCellText(remarks, 1, u"元気"_s);
        grid->setCurrentCell(first, 1);
        o.messages.messages.clear();
        // Ok answers DirectRegister's question; the message names results row 1 and its 2 young,
        // and the row's wtou cell gets 済.
        o.messages.answers = {msg::ResultOk};
        w->DirectRegister->trigger();
        QCOMPARE(o.messages.texts(), QStringList{u"繁殖成績表 1行目の子供達（2）を個体マスターへ追加登録します。"_s});
        QCOMPARE(grid->cellText(mark, 1), u"済"_s);

        // The second brood: a row added with Down, one young typed into the child master.
        focus(grid);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->row(), 2);
        grid->setCellText(hatch, 2, u"2025.06.10"_s);
        w->ChildShowClick(false);
        TExtGrid* child = w->ChildGrid;
        child->setCurrentCell(pos.whin(), 1);
        child->setCellText(pos.whin(), 1, u"十姉妹"_s);
        QTest::keyClick(child, Qt::Key_Return);
        // Codes 17 and 18 went to the first brood, so the typed young gets code 19.
        QCOMPARE(child->cellText(pos.wcod(), 1), pedigree::code(19));
        o.messages.messages.clear();
        w->ChildRegisterButton->click();
        QCOMPARE(o.messages.texts(), QStringList{u"登録は完了しました。"_s});
        QCOMPARE(grid->cellText(mark, 2), u"済"_s);

        o.messages.messages.clear();
        // Saving first leaves closing with nothing to ask, so no message appears.
        w->FileSaveClick();
        QVERIFY(w->close());
        QCOMPARE(o.messages.texts(), QStringList());

        o.openWindow();
        w = o.pair;
        grid = w->ExtGrid1;
        QVERIFY(w->isVisible());
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(2));
        QCOMPARE(o.box(pairing::SlotPairName), u"ペア2X"_s);
        QCOMPARE(grid->cellText(hatch, 1), u"2025.04.15"_s);
        QCOMPARE(grid->cellText(remarks, 1), u"元気"_s);
        QCOMPARE(grid->cellText(hatch, 2), u"2025.06.10"_s);
        QCOMPARE(grid->cellText(mark, 2), u"済"_s);
        // ChildShowClick(true) lists the pair's young: the three new ones and codes 7 and 8, which
        // the pedigree already held under pair 2.
        w->ChildShowClick(true);
        QStringList shown;
        for (int r = 1; r < w->session().child.table.rows(); ++r)
            if (const QString code = w->session().child.table.cell(r, pos.wcod()); !code.isEmpty())
                shown.append(code);
        // Sorted so that the comparison does not depend on the listing order.
        shown.sort();
        QCOMPARE(shown, (QStringList{pedigree::code(17), pedigree::code(18), pedigree::code(19), pedigree::code(7),
                                     pedigree::code(8)}));

        const PairPage page = pageOnDisk(o, 2);
        QCOMPARE(page.text(pairing::SlotPairName), u"ペア2X"_s);
        QCOMPARE(page.results.value(1).value(first), u"2025.04.01"_s);
        QCOMPARE(page.results.value(1).value(mark), u"済"_s);
        QCOMPARE(page.results.value(2).value(hatch), u"2025.06.10"_s);
        QCOMPARE(page.results.value(2).value(mark), u"済"_s);
        pairing::PairIndex index;
        // The index row of page 2 carries the new name in its whin column.
        QVERIFY(pairing::loadPairIndex(c, index).error.isEmpty());
        QCOMPARE(index.table.cell(2, index.column(u"whin"_s)), u"ペア2X"_s);
        QCOMPARE(index.pairCode(2), pedigree::pairCode(2));

        CellTable master;
        QVERIFY(loadMaster(c.root.masterFile(c.names()), c.columns, 0, master).error.isEmpty());
        const QHash<QString, int> rows = rowsByCode(master, pos.wcod());
        struct Young
        {
            int code;
            QString sibling;
            QString born;
        };
        // A sibling code is the results row, R, a hyphen and the young's place in that brood: 1R-1
        // and 1R-2 for row 1, 2R-1 for row 2. The birth date is the brood's hatch date.
        for (const Young& y : {Young{17, u"1R-1"_s, u"2025.04.15"_s}, Young{18, u"1R-2"_s, u"2025.04.15"_s},
                               Young{19, u"2R-1"_s, u"2025.06.10"_s}}) {
            const int r = rows.value(pedigree::code(y.code), -1);
            QVERIFY2(r > 0, qPrintable(pedigree::code(y.code)));
            QCOMPARE(master.cell(r, pos.wpco()), pedigree::pairCode(2));
            QCOMPARE(master.cell(r, pos.wfco()), y.sibling);
            QCOMPARE(master.cell(r, pos.wymd()), y.born);
            QCOMPARE(master.cell(r, pos.whin()), u"十姉妹"_s);
        }
        // Only the first young is checked for the brood's remarks; both parents now carry pair 2's
        // code in wmco.
        QCOMPARE(master.cell(rows.value(pedigree::code(17)), pos.wbik()), u"元気"_s);
        for (const int parent : {3, 4})
            QCOMPARE(master.cell(rows.value(pedigree::code(parent)), pos.wmco()), pedigree::pairCode(2));
    }

    // F2 and the child master's registration act on the brood under the cursor and leave the cursor there,
    // so that the next command acts on the same brood.
    void commandsKeepTheUsersRow()
    {
        OpenPairForm o;
        TPairForm* w = o.pair;
        TExtGrid* grid = w->ExtGrid1;
        const ColumnPositions& pos = o.form->openedClass().positions;
        focus(grid);
        // Starting from the last row, Down adds rows until rows 1 to 4 exist; rows 2 to 4 then get
        // a brood of one young each, dated by row, e.g. row 3 gets 2025.03.01 and 2025.03.15.
        grid->setCurrentCell(1, grid->rowCount() - 1);
        while (grid->rowCount() <= 4)
            QTest::keyClick(grid, Qt::Key_Down);
        for (int row = 2; row <= 4; ++row) {
            grid->setCellText(resultColumn(w, u"whmd"_s), row, u"2025.0%1.01"_s.arg(row));
            grid->setCellText(resultColumn(w, u"wfuk"_s), row, u"2025.0%1.15"_s.arg(row));
            grid->setCellText(resultColumn(w, u"wbra"_s), row, u"1"_s);
        }
        // With the cursor in row 3, F2 registers row 3's brood and leaves the cursor on row 3.
        grid->setCurrentCell(1, 3);
        o.messages.answers = {msg::ResultOk};
        w->DirectRegister->trigger();
        QCOMPARE(grid->row(), 3);
        QCOMPARE(grid->cellText(resultColumn(w, u"wtou"_s), 3), u"済"_s);

        w->ChildShowClick(false);
        TExtGrid* child = w->ChildGrid;
        // The child master opens on row 3's young, sibling code 3R-1.
        QCOMPARE(child->cellText(pos.wfco(), 1), u"3R-1"_s);
        child->setCellText(pos.wbik(), 1, u"変更"_s);
        // modified is set directly so that ChildRegisterClick has a change to register; afterwards
        // the cursor is still on row 3 and the reopened child master shows the new remarks.
        w->session().child.modified = true;
        w->ChildRegisterClick(true);
        QCOMPARE(grid->row(), 3);
        w->ChildShowClick(false);
        QCOMPARE(child->cellText(pos.wbik(), 1), u"変更"_s);
    }

    // A class without pages shows the captions of its big class. What a breeder types there before the first
    // pair is not thrown away unasked: leaving the page asks, and a new pair takes it into its page.
    void classWithoutPages()
    {
        // Every *.Txt page file and Pair.idx are removed from the small-class folder before the
        // window opens.
        OpenPairForm o([](const DataRoot& root) {
            QDir folder(root.smallFolder(pedigree::finches()));
            for (const QString& f : folder.entryList({u"*.Txt"_s, u"Pair.idx"_s}, QDir::Files))
                QVERIFY(folder.remove(f));
        });
        TPairForm* w = o.pair;
        // With no pages, the count is 0, the captions come from the big class, and nothing is
        // reported.
        QCOMPARE(w->PageCountLabel->text(), u"0"_s);
        QCOMPARE(w->pLabel[0]->text(), u"ペア名称"_s);
        QCOMPARE(w->pLabel[3]->text(), u"オスコード"_s);
        QCOMPARE(w->pLabel[8]->text(), u"ケージ種類"_s);
        QCOMPARE(o.messages.texts(), QStringList());

        w->EblMemo1->setPlainText(u"先に書いたメモ"_s);
        w->ExtGrid1->setCellText(resultColumn(w, u"whmd"_s), 1, u"2025.04.01"_s);
        QVERIFY(w->pageModified());
        // No to the blank-page question keeps the window on the typed page, still modified, with
        // its memo.
        o.messages.answers = {msg::ResultNo};
        w->NextClick();
        QCOMPARE(o.messages.texts(), QStringList{pairing::PairSession::blankPageQuestion()});
        QVERIFY(w->pageModified());
        QCOMPARE(w->EblMemo1->toPlainText(), u"先に書いたメモ"_s);

        o.messages.messages.clear();
        QList<int> rows{15, 12};
        // pairChooser returns row 15 for the first side asked and 12 for the second;
        // runPairRegistration performs the user's steps on the registration form: male, female,
        // then OK.
        w->pairChooser = [&rows](pairing::Side) -> std::optional<int> { return rows.takeFirst(); };
        w->runPairRegistration = [](TPairRegForm& f) {
            f.SelectClick(pairing::Side::Male);
            f.SelectClick(pairing::Side::Female);
            f.OkClick();
        };
        // The new pair takes the typed memo and results into its page without a message, and the
        // page count becomes 1.
        w->NewPairClick();
        QCOMPARE(o.messages.texts(), QStringList());
        const QString code = o.box(pairing::SlotPairCode);
        QVERIFY(!code.isEmpty());
        QCOMPARE(o.box(pairing::SlotMaleCode), pedigree::code(15));
        QCOMPARE(w->EblMemo1->toPlainText(), u"先に書いたメモ"_s);
        QCOMPARE(w->ExtGrid1->cellText(resultColumn(w, u"whmd"_s), 1), u"2025.04.01"_s);
        QCOMPARE(w->PageCountLabel->text(), u"1"_s);
        PairPage saved;
        // The written page holds the memo and the big class's captions; the index bytes hold the
        // caption as sjis and no pLabel text.
        QVERIFY(pairing::readPage(pairing::pageFilePath(o.form->openedClass(), code), saved).ok);
        QCOMPARE(saved.memo, QStringList{u"先に書いたメモ"_s});
        QCOMPARE(saved.caption(1), u"ペア名称"_s);
        const QByteArray index = test_support::readBytes(pairing::pairIndexPath(o.form->openedClass()));
        QVERIFY(index.contains(test_support::sjis(u"ペア名称"_s)));
        QVERIFY(!index.contains("pLabel"));
    }

    // Young typed into the child master and not registered: closing asks whether to close anyway, leaving
    // the page asks whether to register them first (and registers them without a further message).
    void unregisteredYoungOnLeaving()
    {
        OpenPairForm o;
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        const ColumnPositions& pos = c.positions;
        // The young of results row 1 is typed into the child master but not registered.
        QCOMPARE(typeOneYoung(w, pos), pedigree::code(17));

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultNo};
        // No to the close question keeps the window open.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(o.messages.texts(), QStringList{u"子マスターが未登録です。終了していよろしいでしょうか？"_s});

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultYes};
        // Yes registers the young under page 1's pair code with sibling 1R-1 before page 2 is
        // shown.
        w->NextClick();
        QCOMPARE(o.messages.texts(), QStringList{u"子マスターが未登録です。登録してよろしいでしょうか？"_s});
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(2));
        const int row = rowsByCode(c.master, pos.wcod()).value(pedigree::code(17));
        QVERIFY(row > 0);
        QCOMPARE(c.master.cell(row, pos.wpco()), pedigree::pairCode(1));
        QCOMPARE(c.master.cell(row, pos.wfco()), u"1R-1"_s);
        // The brood's mark went to the page left behind.
        QCOMPARE(pageOnDisk(o, 1).results.value(1).value(resultColumn(w, u"wtou"_s)), u"済"_s);
        QCOMPARE(w->session().child.table.cell(1, pos.wcod()), QString());
    }

    // Every way of showing another page asks about young not registered yet, and Yes registers them
    // under the page left (its pair code) before the child master is emptied.
    void unregisteredYoungOnOtherPageCommands_data()
    {
        // command 0 is history back from page 3, which shows page 2. Command 1 is the parents'
        // page command with the focus in the male breed box, which shows page 1.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("shownPage");
        QTest::newRow("history back") << 0 << 2;
        QTest::newRow("parents' page") << 1 << 1;
    }
    void unregisteredYoungOnOtherPageCommands()
    {
        QFETCH(int, command);
        QFETCH(int, shownPage);
        OpenPairForm o;
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        const ColumnPositions& pos = c.positions;
        // Two Nexts from page 1 reach page 3, where the young is typed.
        w->NextClick();
        w->NextClick();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(3));
        QCOMPARE(typeOneYoung(w, pos), pedigree::code(17));

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultYes};
        w->eblEdit[pairing::SlotMaleBreed - 1]->setFocus();
        if (command == 0)
            w->HistoryClick(-1);
        else
            w->ParentsPageClick(true);
        QCOMPARE(o.messages.texts(), QStringList{u"子マスターが未登録です。登録してよろしいでしょうか？"_s});
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(shownPage));
        const int row = rowsByCode(c.master, pos.wcod()).value(pedigree::code(17));
        QVERIFY(row > 0);
        // The young is registered under page 3, the page left, not under the page shown.
        QCOMPARE(c.master.cell(row, pos.wpco()), pedigree::pairCode(3));
    }

    // The formation and dissolution dates are read in the class's date form; a changed date marks the page,
    // and closing writes it.
    void pageDatesInTheDateMode_data()
    {
        // mode is the class's dateMode: 1 for era dates, 0 for Western. Reiwa counts from 2019
        // (R01) and Heisei from 1989 (H01), so 2024.01.02 shows as R06.01.02, 2019.04.30 as
        // H31.04.30, and R06.01.02 goes back to 2024.01.02. A converted date marks the page
        // modified. A short text such as R6.1.2 stays as typed, and an era date without its letter
        // gives a message and stays.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("formed");
        QTest::addColumn<QString>("dissolved");
        QTest::addColumn<QString>("shownFormed");
        QTest::addColumn<QString>("shownDissolved");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("western to era") << 1 << u"2024.01.02"_s << u"2019.04.30"_s << u"R06.01.02"_s << u"H31.04.30"_s
                                        << true << none;
        QTest::newRow("first Reiwa day, later years")
            << 1 << u"2019.05.01"_s << u"2030.12.31"_s << u"R01.05.01"_s << u"R12.12.31"_s << true << none;
        QTest::newRow("Heisei") << 1 << u"2018.12.31"_s << QString() << u"H30.12.31"_s << QString() << true << none;
        QTest::newRow("era to western") << 0 << u"R06.01.02"_s << u"H31.04.30"_s << u"2024.01.02"_s << u"2019.04.30"_s
                                        << true << none;
        QTest::newRow("short text kept") << 0 << u"R6.1.2"_s << QString() << u"R6.1.2"_s << QString() << false << none;
        QTest::newRow("era date without its letter")
            << 1 << u"06.01.02"_s << QString() << u"06.01.02"_s << QString() << false
            << QStringList{u"和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。"_s};
    }
    void pageDatesInTheDateMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, formed);
        QFETCH(QString, dissolved);
        QFETCH(QString, shownFormed);
        QFETCH(QString, shownDissolved);
        QFETCH(bool, modified);
        QFETCH(QStringList, messages);
        OpenPairForm o(
            [&](const DataRoot& root) {
                editPage(root, 1, [&](PairPage& p) {
                    p.setText(pairing::SlotFormed, formed);
                    p.setText(pairing::SlotDissolved, dissolved);
                });
            },
            [&](TForm1& f) { f.openedClass().min.dateMode = mode; });
        QCOMPARE(o.messages.texts(), messages);
        QCOMPARE(o.box(pairing::SlotFormed), shownFormed);
        QCOMPARE(o.box(pairing::SlotDissolved), shownDissolved);
        QCOMPARE(o.pair->pageModified(), modified);
        // After closing, the page on disk holds the dates exactly as the boxes showed them.
        QVERIFY(o.pair->close());
        const PairPage saved = pageOnDisk(o, 1);
        QCOMPARE(saved.text(pairing::SlotFormed), shownFormed);
        QCOMPARE(saved.text(pairing::SlotDissolved), shownDissolved);
    }

    // "和暦の先頭文字を変更" puts the era letter in front of the era dates of every page, after its question;
    // Western dates have nothing to ask.
    void eraLetterForEveryPage()
    {
        const int first = 1; // the first date column of the default results table
        OpenPairForm o(
            [](const DataRoot& root) {
                editPage(root, 1, [](PairPage& p) {
                    p.setText(pairing::SlotFormed, u"06.01.02"_s);
                    // A results row with an era date in column 1 and 5 in column 2.
                    p.results.append({u"1"_s, u"06.03.01"_s, u"5"_s});
                });
                editPage(root, 3, [](PairPage& p) { p.setText(pairing::SlotDissolved, u"05.12.01"_s); });
            },
            [](TForm1& f) {
                f.openedClass().min.dateMode = 1;
                // 'R' is the era letter the command puts in front of era dates that have none.
                setFlag(f.openedClass().min.minFlags, flag_pos::eraLetter, u'R');
            });
        TPairForm* w = o.pair;
        QCOMPARE(resultColumn(w, u"whmd"_s), first);
        const QString question =
            u"和暦の先頭に令和(R)を付けますす。\r   \r個体マスターの【入力中の和暦元号】に従って変更します。"_s;
        // Page 3's bytes are kept so the slot can show that Cancel leaves the other pages
        // untouched.
        const QByteArray third = test_support::readBytes(o.page(3));
        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        w->EraLetterClick();
        QCOMPARE(o.messages.texts(), QStringList{question});
        QCOMPARE(test_support::readBytes(o.page(3)), third);

        o.messages.messages.clear();
        // No answer is queued for the second call, and the change goes ahead: the boxes, the
        // results table and the other pages get the letter, and column 2 is left alone.
        w->EraLetterClick();
        QCOMPARE(o.messages.texts(), QStringList{question});
        QCOMPARE(o.box(pairing::SlotFormed), u"R06.01.02"_s);
        QCOMPARE(w->ExtGrid1->cellText(first, 1), u"R06.03.01"_s);
        QCOMPARE(w->ExtGrid1->cellText(first + 1, 1), u"5"_s);
        const PairPage page = pageOnDisk(o, 3);
        QCOMPARE(page.text(pairing::SlotDissolved), u"R05.12.01"_s);
        QCOMPARE(page.text(pairing::SlotFormed), u"R06.01.03"_s); // brought to the era form on the way
        QCOMPARE(pageOnDisk(o, 1).text(pairing::SlotFormed), u"R06.01.02"_s);

        // In Western mode the command asks nothing.
        o.form->openedClass().min.dateMode = 0;
        o.messages.messages.clear();
        w->EraLetterClick();
        QCOMPARE(o.messages.texts(), QStringList());
    }

    // Pages of an older level are brought up when the window first opens: the messages, the pages and the
    // links rewritten, the level recorded; the window closes and opens normally afterwards.
    void olderDataBroughtUp_data()
    {
        // level is the pairDataLevel of the pages written. Levels 0 and 1 get both conversion
        // heads, level 2 only the second. Without a backup folder there is no message about
        // setting backups aside.
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("backupFolder");
        QTest::addColumn<QStringList>("heads");
        const QString v146 = u"Ver1.46からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"_s;
        const QString v263 = u"Ver2.63からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"_s;
        QTest::newRow("level 0, backups set aside") << u"0"_s << true << QStringList{v146, v263};
        QTest::newRow("level 1, no backup folder") << u"1"_s << false << QStringList{v146, v263};
        QTest::newRow("level 2, backups set aside") << u"2"_s << true << QStringList{v263};
    }
    void olderDataBroughtUp()
    {
        QFETCH(QString, level);
        QFETCH(bool, backupFolder);
        QFETCH(QStringList, heads);
        OpenPairForm o(
            [&](const DataRoot& root) {
                // Every pedigree page is written in the old layout, and the edit-links file gets
                // names without the eb and p prefixes.
                for (const pedigree::Pair& p : pedigree::pairs())
                    text_file::writeLines(root.pageFile(pedigree::finches(), pedigree::pairCode(p.page)),
                                          oldPageLines(p, level[0]));
                text_file::writeLines(root.pairEditLinks(pedigree::finches()),
                                      {u"Edit4&Label3&Edit3"_s, u"Edit6&Label13&Edit13"_s});
            },
            [&](TForm1& f) {
                setFlag(f.openedClass().min.minFlags, flag_pos::pairDataLevel, level[0]);
                // Pointing backupFolder at a path that does not exist leaves nothing to set aside.
                if (!backupFolder)
                    f.pet.backupFolder = f.openedClass().root.file(u"nowhere"_s);
            });
        const OpenClass& c = o.form->openedClass();
        QStringList expected = heads;
        if (backupFolder) {
            // With a backup folder, the message names the set-aside folder, which must exist as a
            // directory afterwards.
            const QString aside = DataRoot::setAsideBackupFolder(o.form->pet.backupFolder);
            expected.append(
                u"安全のため今日までのバックアップは "_s + aside +
                u" に待避されました。\r古いバックアップが必要な場合は「設定．．．オプション．．．バックアップ」を"_s +
                aside + u"に変更してご利用下さい。"_s);
            QVERIFY(QFileInfo(aside).isDir());
        }
        expected.append(u"十姉妹 のデータ変換が終わりました。個体マスターに戻ります。"_s);
        QCOMPARE(o.messages.texts(), expected);
        // After converting, the window closes, and the level is 3 both in memory and in the minCom
        // file read back.
        QVERIFY(!o.pair->isVisible());
        QCOMPARE(flagAt(c.min.minFlags, flag_pos::pairDataLevel), u'3');
        MinComSettings min;
        loadMinCom(c.root.minCom(c.names()), c.pet, c.sub, min);
        QCOMPARE(flagAt(min.minFlags, flag_pos::pairDataLevel), u'3');
        const text_file::ReadResult read = text_file::readLines(c.root.pairEditLinks(c.names()));
        QVERIFY(read.ok);
        const QStringList& links = read.lines;
        // The links are renamed Edit to eblEdit and Label to pLabel, and every non-empty line must
        // have that form.
        QVERIFY(links.contains(u"eblEdit6&pLabel13&eblEdit13"_s));
        static const QRegularExpression upgraded(u"^eblEdit\\d+&pLabel\\d+&eblEdit\\d+$"_s);
        for (const QString& l : links)
            QVERIFY2(l.isEmpty() || upgraded.match(l).hasMatch(), qPrintable(l));

        o.messages.messages.clear();
        // Opening again converts nothing and shows page 1 from the converted data. The drop-down
        // texts and slot 11 land in their boxes, slot 13 is empty only at level 0, which had no
        // added slots, and a caption such as Label1 now reads pLabel1.
        o.openWindow();
        QVERIFY(o.pair->isVisible());
        QCOMPARE(o.messages.texts(), QStringList());
        QCOMPARE(o.box(pairing::SlotPairName), u"ペア1"_s);
        QCOMPARE(o.box(pairing::SlotFemaleCode), pedigree::code(2));
        QCOMPARE(o.box(pairing::SlotFree), u"自由"_s);
        QCOMPARE(o.pair->EblComboBox1->currentText(), u"籠"_s);
        QCOMPARE(o.box(13), level == u"0"_s ? QString() : u"追加13"_s);
        QCOMPARE(o.pair->pLabel[0]->text(), u"pLabel1"_s);
        const PairPage sixth = pageOnDisk(o, 6);
        QCOMPARE(sixth.text(pairing::SlotMaleCode), pedigree::code(13));
        // Page 6 keeps its male code 13 and gets the memo caption メモ.
        QCOMPARE(sixth.caption(pairing::SlotMemo), u"メモ"_s);
    }

    // Inserting and deleting brood rows moves the sibling codes of the registered young with them; the
    // refusals leave the table as it is.
    void resultRowsCarryTheirYoung()
    {
        OpenPairForm o;
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        const ColumnPositions& pos = c.positions;
        const int hatch = resultColumn(w, u"wfuk"_s);
        const int young = resultColumn(w, u"wbra"_s);
        TExtGrid* grid = w->ExtGrid1;
        // Two broods, rows 1 and 2, each register one young with F2 (Ok queued), and row 2 is
        // added with Down. The dates follow the row: row 1 hatched on 2025.04.15, row 2 on
        // 2025.05.15.
        for (const int row : {1, 2}) {
            if (row == 2) {
                focus(grid);
                QTest::keyClick(grid, Qt::Key_Down);
            }
            grid->setCellText(1, row, u"2025.0%1.01"_s.arg(row + 3));
            grid->setCellText(hatch, row, u"2025.0%1.15"_s.arg(row + 3));
            grid->setCellText(young, row, u"1"_s);
            grid->setCurrentCell(hatch, row);
            o.messages.answers = {msg::ResultOk};
            w->DirectRegisterClick();
        }
        // Sibling code of young n, read from the master in memory.
        auto sibling = [&](int n) {
            return c.master.cell(rowsByCode(c.master, pos.wcod()).value(pedigree::code(n)), pos.wfco());
        };
        QCOMPARE(sibling(17), u"1R-1"_s);
        QCOMPARE(sibling(18), u"2R-1"_s);

        // A due backup stops both commands.
        const double lastBackup = o.form->pet.lastBackupTime;
        // A lastBackupTime of 0 makes the backup due; both commands stop with the reminder, and
        // the table keeps its 3 rows.
        o.form->pet.lastBackupTime = 0;
        o.messages.messages.clear();
        w->InsertRowClick();
        w->DeleteRowClick();
        QCOMPARE(o.messages.texts(), (QStringList{backup::reminderText(), backup::reminderText()}));
        QCOMPARE(grid->rowCount(), 3);
        o.form->pet.lastBackupTime = lastBackup;

        grid->setCurrentCell(hatch, 1);
        o.messages.messages.clear();
        // A row inserted above row 1 shifts both broods down, and their young follow: 1R-1 becomes
        // 2R-1 and 2R-1 becomes 3R-1.
        w->InsertRowClick();
        QCOMPARE(o.messages.texts(), QStringList());
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->cellText(hatch, 1), QString());
        QCOMPARE(grid->cellText(hatch, 2), u"2025.04.15"_s);
        QCOMPARE(sibling(17), u"2R-1"_s);
        QCOMPARE(sibling(18), u"3R-1"_s);
        // Page and master were written with the new numbers.
        QCOMPARE(pageOnDisk(o, 1).results.value(3).value(hatch), u"2025.05.15"_s);
        CellTable master;
        QVERIFY(loadMaster(c.root.masterFile(c.names()), c.columns, 0, master).error.isEmpty());
        QCOMPARE(master.cell(rowsByCode(master, pos.wcod()).value(pedigree::code(18)), pos.wfco()), u"3R-1"_s);

        // Deleting row 2, the former first brood, clears code 17's sibling code and gives code 18
        // 2R-1 again.
        grid->setCurrentCell(hatch, 2);
        w->DeleteRowClick();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->cellText(hatch, 2), u"2025.05.15"_s);
        QCOMPARE(sibling(17), QString());
        QCOMPARE(sibling(18), u"2R-1"_s);

        // At 999 rows no row is inserted; in the child master neither.
        grid->table()->setRowCount(1000);
        // A count of 1000 includes the caption row, leaving 999 brood rows.
        w->InsertRowClick();
        QCOMPARE(o.messages.texts(), QStringList{u"最大行に達しました。これ以上行を増やせません。"_s});
        QCOMPARE(grid->rowCount(), 1000);
        focus(w->ChildGrid);
        o.messages.messages.clear();
        w->InsertRowClick();
        QCOMPARE(o.messages.texts(), QStringList{u"子マスターでは使用できません。"_s});
    }

    // A results-table column inserted and deleted reaches every page and the layout file; the fixed
    // columns stay, and the child master and the column limit refuse.
    void resultColumnsForEveryPage()
    {
        OpenPairForm o([](const DataRoot& root) {
            // Page 3 gets a results row of 11 fields: 1, a first date, 3, and a hatch date in
            // column 3.
            editPage(root, 3, [](PairPage& p) {
                QStringList row(11);
                row[0] = u"1"_s;
                row[1] = u"2025.01.01"_s;
                row[2] = u"3"_s;
                row[3] = u"2025.01.15"_s;
                p.results.append(row);
            });
        });
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        TExtGrid* grid = w->ExtGrid1;
        // Inserting at column 3 on page 1 adds 項目0, of kind tempK0 and width 60, for 12 columns,
        // and moves the hatch date to column 4. Every page is rewritten: page 3 gets the caption
        // in its row 0 and an empty field in column 3 of its results row.
        grid->setCellText(3, 1, u"2025.04.15"_s);
        grid->setCurrentCell(3, 1);
        w->InsertColClick();
        QCOMPARE(o.messages.texts(), QStringList());
        QCOMPARE(grid->cellText(3, 0), u"項目0"_s);
        QCOMPARE(grid->cellText(4, 1), u"2025.04.15"_s);
        pairing::PairColumnFile layout;
        QVERIFY(pairing::loadPairColumns(c, layout).error.isEmpty());
        QCOMPARE(layout.columns.size(), 12);
        QCOMPARE(layout.columns[3].kind, u"tempK0"_s);
        QCOMPARE(layout.columns[3].width, 60);
        QCOMPARE(pageOnDisk(o, 1).results.value(1).value(4), u"2025.04.15"_s);
        PairPage third = pageOnDisk(o, 3);
        QCOMPARE(third.results.value(0).value(3), u"項目0"_s);
        QCOMPARE(third.results.value(1).mid(1, 4), (QStringList{u"2025.01.01"_s, u"3"_s, QString(), u"2025.01.15"_s}));

        // The hatch date column cannot be deleted, while the new column asks before it goes.
        grid->setCurrentCell(4, 1); // the hatch date
        w->DeleteColClick();
        QCOMPARE(o.messages.texts(), QStringList{u"この列は削除できません。"_s});
        grid->setCurrentCell(3, 1);
        const QString question = u"【項目0】 を削除します。よろしいですか？"_s;
        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        w->DeleteColClick();
        QCOMPARE(o.messages.texts(), QStringList{question});
        QCOMPARE(w->session().layout.columns.size(), 12);
        // With no answer queued, the column goes: the layout is back to 11 columns, and page 3's
        // row to 11 fields.
        o.messages.messages.clear();
        w->DeleteColClick();
        QCOMPARE(o.messages.texts(), QStringList{question});
        QCOMPARE(grid->cellText(3, 1), u"2025.04.15"_s);
        QVERIFY(pairing::loadPairColumns(c, layout).error.isEmpty());
        QCOMPARE(layout.columns.size(), 11);
        third = pageOnDisk(o, 3);
        QCOMPARE(third.results.value(1).mid(1, 3), (QStringList{u"2025.01.01"_s, u"3"_s, u"2025.01.15"_s}));
        QCOMPARE(third.results.value(1).size(), 11);

        focus(w->ChildGrid);
        o.messages.messages.clear();
        w->InsertColClick();
        w->DeleteColClick();
        QCOMPARE(o.messages.texts(),
                 (QStringList{u"子マスターでは使用できません。"_s, u"子マスターでは使用できません。"_s}));
        focus(grid);
        // Filling the layout up to kMaxResultColumns makes the next insert refused.
        QList<pairing::ResultColumn>& columns = w->session().layout.columns;
        while (columns.size() < pairing::kMaxResultColumns)
            columns.append(pairing::newResultColumn(columns));
        o.messages.messages.clear();
        w->InsertColClick();
        QCOMPARE(o.messages.texts(), QStringList{u"これ以上挿入できません。"_s});
        QCOMPARE(columns.size(), pairing::kMaxResultColumns);
    }

    // "表を初期値に戻す": refused on a modified page, asked, then the default columns written and the window
    // closed.
    void resetTable()
    {
        OpenPairForm o;
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        // The inserted column gives the layout the 12 columns checked after Cancel; the typed X
        // leaves the page unsaved, so the reset first asks for a save.
        w->ExtGrid1->setCurrentCell(3, 1);
        w->InsertColClick();
        QLineEdit* name = w->eblEdit[pairing::SlotPairName - 1];
        focus(name);
        QTest::keyClicks(name, u"X"_s);
        o.messages.messages.clear();
        w->ResetTableClick();
        QCOMPARE(o.messages.texts(), QStringList{u"保存後に行って下さい。"_s});
        w->FileSaveClick();

        const QString question =
            u"表の列数、配置、項目名が初期値に戻されます。\r入力済みの場合、データの配置変動・一部消失もあり得ます。"_s;
        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        w->ResetTableClick();
        QCOMPARE(o.messages.texts(), QStringList{question});
        QVERIFY(w->isVisible());
        pairing::PairColumnFile layout;
        QVERIFY(pairing::loadPairColumns(c, layout).error.isEmpty());
        QCOMPARE(layout.columns.size(), 12);

        o.messages.messages.clear();
        // Accepted, the reset writes the default columns and closes the window.
        w->ResetTableClick();
        QCOMPARE(o.messages.texts(), (QStringList{question, u"初期値に戻りました。一旦個体マスターに戻ります。"_s}));
        QVERIFY(!w->isVisible());
        QVERIFY(pairing::loadPairColumns(c, layout).error.isEmpty());
        QCOMPARE(layout.columns, pairing::defaultResultColumns(6, false));
    }

    // "記憶ボックスへ登録": the current cell's value goes to the top of its column's list after a question;
    // blank and listed values are refused. The switch "記憶ボックスを使う" is kept on closing.
    void memoryBoxes()
    {
        OpenPairForm o;
        TPairForm* w = o.pair;
        const OpenClass& c = o.form->openedClass();
        const int remarks = resultColumn(w, u"wbik"_s);
        TExtGrid* grid = w->ExtGrid1;
        grid->setCurrentCell(remarks, 1);
        grid->setCellText(remarks, 1, u"元気"_s);
        w->MemoryBoxAddClick(); // the column keeps no memory box
        QCOMPARE(o.messages.texts(), QStringList());

        // Entries for wbik go to a file named after the big and mid class.
        w->session().layout.columns[remarks].memoryBox = 1;
        const QString file = c.root.pairMemoryBoxFile(c.pet.bigClassName, c.pet.midClassName, u"wbik"_s);
        struct Case
        {
            QString value;
            int answer;
            QString message;
            QStringList entries;
        };
        const QString fine = u"元気を「備考」へ登録します。"_s;
        const QString weak = u"弱いを「備考」へ登録します。"_s;
        // In order: Cancel stores nothing; Ok stores 元気; a second 元気 is refused without the
        // question; 弱い goes in front of 元気; and a full-width space is refused as blank.
        const QList<Case> cases{
            {u"元気"_s, msg::ResultCancel, fine, {}},
            {u"元気"_s, msg::ResultOk, fine, {u"元気"_s}},
            {u"元気"_s, msg::ResultOk, u"元気は過去に登録されています。"_s, {u"元気"_s}},
            {u"弱い"_s, msg::ResultOk, weak, {u"弱い"_s, u"元気"_s}},
            {u"　"_s,
             msg::ResultOk,
             u"空白文字は登録できません。文字のあるセルを指定して下さい。"_s,
             {u"弱い"_s, u"元気"_s}},
        };
        for (const Case& k : cases) {
            grid->setCellText(remarks, 1, k.value);
            o.messages.messages.clear();
            o.messages.answers = {k.answer};
            w->MemoryBoxAddClick();
            QCOMPARE(o.messages.texts(), QStringList{k.message});
            QCOMPARE(pairing::readMemoryBox(file), k.entries);
        }

        // Memory boxes turned on and the window closed leave position 5 of optionFlags at '1'.
        w->MemoryBoxUse->trigger();
        QVERIFY(w->close());
        QCOMPARE(flagAt(o.form->pet.optionFlags, 5), u'1');
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed for the
// Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestPairFormFlow)
#include "test_pair_form_flow.moc"
