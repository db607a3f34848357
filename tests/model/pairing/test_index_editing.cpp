/*
 * Tests for IndexEditing, the command layer that edits a pair index table (PairIndex) and keeps an
 * open class (OpenClass) in step with it. Each test builds a fresh copy of the finch fixture in a
 * temporary directory, or fills an index held only in memory, then drives commands and checks four
 * things: the table, the bytes of the index file on disk, the page files and their copies in
 * tempBox, and the master cells that link individuals to pairs. Write failures are injected
 * through safe_write::setFault. The cleanup slot resets the fault after every test so one test's
 * fault never carries into the next.
 */
#include "model/core/file_utils.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/open_class.h"
#include "model/pairing/index_editing.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

// The finch root with six pairs BBP1-1 .. BBP1-6 (pedigree_root.h), opened, with its index read.
struct Finches
{
    // Declared first, so it is built before the class and index that live inside it and destroyed
    // after them.
    QTemporaryDir dir;
    OpenClass c;
    PairIndex index;

    Finches()
    {
        // The fixture tree is copied so that tests can delete and rewrite files without touching
        // the shared fixture.
        const QString root = dir.filePath(u"data"_s);
        file_utils::copyFolderTree(fixturePath(u"root_finch"_s), root);
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        writePetCom(root, pet);
        // qFatal stops the whole run here, because no test means anything on a half-built root.
        if (!pedigree::write(root))
            qFatal("fixture");
        c.root = DataRoot(root);
        // The class must open before loadPairIndex, which reads the index through the class's
        // paths.
        if (const QString e = c.open(pedigree::finches(), 96).error; !e.isEmpty())
            qFatal("%s", qPrintable(e));
        loadPairIndex(c, index);
        // This leaves eight table rows: the header, pages 1 to 6 and one empty row at the end.
        // That is why codes() ends with an empty string and why a single delete leaves seven rows.
        index.keepOneFreeRow(); // as the window is shown
    }
    QString page(int n) const { return pageFilePath(c, pedigree::pairCode(n)); }
    // A deleted page is kept here, under its pair code plus ".Txt", so that restoreRow can bring
    // it back.
    QString temp(int n) const { return DataRoot::join(c.root.tempBox(), pedigree::pairCode(n) + u".Txt"_s); }
    QByteArray indexBytes() const { return readBytes(pairIndexPath(c)); }
    QStringList codes() const
    {
        QStringList out;
        // Row 0 is the caption row, so the loop starts at 1.
        for (int r = 1; r < index.table.rows(); ++r)
            out.append(index.pairCode(r));
        return out;
    }
    // Looks up the individual by its code in the wcod column and returns -1 when no master row
    // matches.
    int masterRow(int n) const
    {
        for (int r = 1; r < c.master.rows(); ++r)
            if (c.master.cell(r, c.positions.wcod()) == pedigree::code(n))
                return r;
        return -1;
    }
    // The wmco cell is the individual's own pair code, the link that deleting a page clears.
    QString ownPair(int n) const { return c.master.cell(masterRow(n), c.positions.wmco()); }
};

// An empty number stays empty and stands for the free row. For example {"1", ""} gives {"BBP1-1",
// ""}.
QStringList pageCodes(const QStringList& numbers, const QString& prefix = u"BBP1-"_s)
{
    QStringList out;
    for (const QString& n : numbers)
        out.append(n.isEmpty() ? QString() : prefix + n);
    return out;
}

// An index in memory only: rows of name, code, formed, dissolved.
void fill(PairIndex& index, const QList<QStringList>& rows)
{
    // The caption row is built to match defaultIndexColumns(): the number, the four given cells
    // and an empty fNo cell.
    QList<QStringList> lines{{u"No"_s, u"ペア名称"_s, u"ペアコード"_s, u"ペア結成日"_s, u"ペア解散日"_s, u"fNo"_s}};
    for (qsizetype r = 0; r < rows.size(); ++r)
        lines.append(QStringList{QString::number(r + 1)} + rows[r] + QStringList{QString()});
    // The last row holds only the next number, which makes it the free row. Four given rows give
    // rows numbered 1 to 4, then a row holding just "5".
    lines.append({QString::number(rows.size() + 1)});
    index.setRows(lines, defaultIndexColumns());
}

} // namespace

// The commands of the record-page index on a small class with six pairing pages.
class TestIndexEditing : public QObject
{
    Q_OBJECT

private slots:
    // Faults are global switches, so a test that fails before it resets its own fault would
    // otherwise break every later test.
    void cleanup() { safe_write::setFault(safe_write::Fault::None); }

    // Which question a delete asks, or why it is refused.
    void deleteQuestions()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        // Row 3's page still has children linked to it, so the question warns that those links
        // will be cut.
        QCOMPARE(e.askDelete(3).question, u"このペアを削除すると子供達とのリンクは切れてしまい、「近親チェック」等の検"
                                          u"索機能が無効となってしまいます。"
                                          u"\rそれでも削除しますか？"_s);
        // Once individuals 15 and 16 no longer name a pair in wpco, row 6 gets only the plain
        // delete question.
        for (int child : {15, 16})
            f.c.master.setCell(f.masterRow(child), f.c.positions.wpco(), QString());
        QCOMPARE(e.askDelete(6).question, u"6行目を削除します。"_s);
        // A row whose name cell holds a simulation name gets a refusal and no question at all.
        f.index.table.setCell(2, 1, u"シミュレーション2"_s);
        const pairing::Ask sim = e.askDelete(2);
        QCOMPARE(sim.refusal,
                 u"シミュレーション行は削除できません。\r「飼育舎の管理．．．操作」の中で解散できます。"_s);
        QVERIFY(sim.question.isEmpty());
    }

    void deleteAndRestore()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        // The page bytes are kept so they can be compared with the tempBox copy and with the
        // restored file.
        const QByteArray page = readBytes(f.page(3));
        // The male is already paired again elsewhere: that link stays.
        f.c.master.setCell(f.masterRow(5), f.c.positions.wmco(), u"BBP1-9"_s);
        QCOMPARE(f.ownPair(8), u"BBP1-3"_s);

        // An empty string means the command succeeded.
        QCOMPARE(e.deleteRow(3), QString());
        QCOMPARE(f.codes(), pageCodes({u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s, QString()}));
        QVERIFY(!QFileInfo::exists(f.page(3)));
        QCOMPARE(readBytes(f.temp(3)), page);
        QVERIFY(!f.indexBytes().contains(sjis(u"BBP1-3"_s)));
        // The rewritten file keeps the padded caption line and renumbers the rows.
        QVERIFY(f.indexBytes().startsWith(
            sjis(u" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n1,ペア1,BBP1-1,"_s)));
        QCOMPARE(f.ownPair(8), QString());
        QCOMPARE(f.ownPair(5), u"BBP1-9"_s);
        // Deleting a page clears master cells and sets save1On to 1. The index-only delete in
        // duplicateRows leaves it at 0.
        QCOMPARE(f.c.save1On, 1);
        QVERIFY(e.deletedAny());
        // The number column is renumbered after the delete, so row 3 now holds what was row 4 and
        // shows "3".
        QCOMPARE(f.index.table.cell(3, 0), u"3"_s);

        // The restore question names row 3, the row the deleted page was taken from.
        QCOMPARE(e.askRestore().question, u"3行目に削除行を再生します。"_s);
        QString error;
        QCOMPARE(e.restoreRow(error), 3);
        QCOMPARE(error, QString());
        QCOMPARE(f.codes(), pageCodes({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, QString()}));
        QCOMPARE(readBytes(f.page(3)), page);
        QVERIFY(f.indexBytes().contains(sjis(u"3,ペア3,BBP1-3,"_s)));
        // The parent whose own pair code the delete cleared is paired in the page again; the one paired
        // elsewhere keeps that pairing.
        QCOMPARE(f.ownPair(8), u"BBP1-3"_s);
        QCOMPARE(f.ownPair(5), u"BBP1-9"_s);
        // Nothing is kept any more.
        QCOMPARE(e.askRestore().refusal, u"元に戻せません。"_s);
    }

    // Delete and restore at the edges: the first row, the last page, the free row after it.
    void deleteAndRestoreAtTheEdges_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("last page") << 6;
        // Row 7 is the free row, which has no page file.
        QTest::newRow("free row") << 7;
    }

    void deleteAndRestoreAtTheEdges()
    {
        QFETCH(int, row);
        Finches f;
        IndexEditing e(f.c, f.index);
        const QList<QStringList> before = f.index.table.allRows();
        QCOMPARE(e.deleteRow(row), QString());
        // Eight rows minus the deleted one leaves seven, including when the free row itself is the
        // one deleted.
        QCOMPARE(f.index.table.rows(), 7);
        QString error;
        QCOMPARE(e.restoreRow(error), row);
        QCOMPARE(error, QString());
        // The table comes back cell for cell, and so does the file read back from disk, which
        // shows the restore also rewrites the index.
        QCOMPARE(f.index.table.allRows(), before);
        QCOMPARE(readIndexRows(pairIndexPath(f.c)).rows, before);
        for (int n = 1; n <= 6; ++n)
            QVERIFY(QFileInfo::exists(f.page(n)));
    }

    // A new page took the deleted page's number: restoring would write over it.
    void restoreRefusedWhenTheCodeCameBack()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QCOMPARE(e.deleteRow(6), QString());
        // After deleting row 6 the free row is row 6. Typing the deleted code into it stands for a
        // new page that took the same code.
        f.index.table.setCell(6, f.index.column(u"wcod"_s), pedigree::pairCode(6));
        QCOMPARE(e.askRestore().refusal, u"元に戻せません。"_s);
        QString error;
        // restoreRow returns 0 and the refusal text when nothing is restored, and the table keeps
        // its seven rows.
        QCOMPARE(e.restoreRow(error), 0);
        QCOMPARE(error, u"元に戻せません。"_s);
        QCOMPARE(f.index.table.rows(), 7);
    }

    // Whatever step fails, the page stays where a row names it or the index names it no more while the
    // file is still there; the table is as it was.
    void deleteFailures()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        const QByteArray before = f.indexBytes();
        const QStringList rows = f.codes();

        // The index cannot be written: the page stays, the row stays.
        safe_write::setFault(safe_write::Fault::Rename, 1); // the copy into tempBox goes through
        QCOMPARE(e.deleteRow(2), indexWriteFailedMessage());
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(f.codes(), rows);
        QCOMPARE(f.indexBytes(), before);
        QVERIFY(QFileInfo::exists(f.page(2)));
        QCOMPARE(f.ownPair(3), u"BBP1-2"_s);

        // The page file cannot be deleted: the row comes back into the index.
        e.removeFile = [](const QString&) { return false; };
        QCOMPARE(e.deleteRow(2), u"削除に失敗しました。"_s);
        QCOMPARE(f.codes(), rows);
        // The row is written back into the index so that the page file still on disk stays named
        // by a row.
        QVERIFY(f.indexBytes().contains(sjis(u"\r\n2,ペア2,BBP1-2,"_s)));
        QVERIFY(QFileInfo::exists(f.page(2)));
        QCOMPARE(f.ownPair(3), u"BBP1-2"_s);
        // A delete that was rolled back keeps no row for restoring.
        QCOMPARE(e.askRestore().refusal, u"元に戻せません。"_s);

        // The copy into tempBox fails: nothing happens.
        e.removeFile = [](const QString& path) { return QFile::remove(path); };
        // Fault::Write is given no second argument, and with it the copy into tempBox fails, so
        // nothing is changed.
        safe_write::setFault(safe_write::Fault::Write);
        QCOMPARE(e.deleteRow(2), u"削除に失敗しました。"_s);
        QCOMPARE(f.codes(), rows);
        QVERIFY(QFileInfo::exists(f.page(2)));
    }

    // The kept row follows the columns changed after the delete: the restored row names its page.
    void restoreAfterAColumnChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("column added") << 0;
        QTest::newRow("column removed") << 1;
        QTest::newRow("column moved") << 2;
    }

    void restoreAfterAColumnChange()
    {
        QFETCH(int, change);
        Finches f;
        IndexEditing e(f.c, f.index);
        // An extra column is added first, so the kept row has a column that the later change can
        // add next to, remove or move.
        QCOMPARE(e.addColumn(1), QString());
        const QList<QStringList> before = f.index.table.allRows();
        QCOMPARE(e.deleteRow(3), QString());
        if (change == 0)
            QCOMPARE(e.addColumn(4), QString());
        else if (change == 1)
            QCOMPARE(e.removeColumn(1), QString());
        else
            QCOMPARE(e.moveColumn(1, 4), QString());
        QString error;
        QCOMPARE(e.restoreRow(error), 3);
        QCOMPARE(error, QString());
        // The restored row is read back through the wcod, whin and wyms column keys, so it matches
        // whatever position those columns now sit in.
        QCOMPARE(f.index.pairCode(3), pedigree::pairCode(3));
        QCOMPARE(f.index.table.cell(3, f.index.column(u"whin"_s)), u"ペア3"_s);
        QCOMPARE(f.index.table.cell(3, f.index.column(u"wyms"_s)), u"2024.01.03"_s);
        QVERIFY(QFileInfo::exists(f.page(3)));
        if (change == 2) { // moved back, the table is as it was
            // Moving the column back must give the same table as before the delete, which shows
            // every restored cell went to its matching column.
            QCOMPARE(e.moveColumn(4, 1), QString());
            QCOMPARE(f.index.table.allRows(), before);
        }
    }

    // While rows are doubled only the rows of a doubled code are deleted (from the index alone): any other
    // row would leave its page named by no row.
    void duplicateStateDeletesOnlyDoubledRows()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        // Row 5 now holds pair 2's code, so rows 2 and 5 are doubled. checkDuplicates counts both
        // rows and returns 2.
        f.index.table.setCell(5, f.index.column(u"wcod"_s), pedigree::pairCode(2));
        QCOMPARE(e.checkDuplicates(), 2);
        // Row 3 is not doubled, so its delete is refused both when asked and when run directly,
        // and its code stays in the file.
        QCOMPARE(e.askDelete(3).refusal, duplicateRowsMessage());
        QCOMPARE(e.deleteRow(3), duplicateRowsMessage());
        QCOMPARE(f.index.pairCode(3), pedigree::pairCode(3));
        QVERIFY(!f.indexBytes().isEmpty());
        QVERIFY(f.indexBytes().contains(sjis(u"BBP1-3"_s)));
        QCOMPARE(e.askDelete(2).question, u"2行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。"_s);
        // The free row, row 7, is also offered the index-only delete while rows are doubled.
        QCOMPARE(e.askDelete(7).question, u"7行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。"_s);
    }

    // A code doubled since the last check (typed in the editor): deleting one of its rows keeps the page
    // the other row names.
    void deleteKeepsThePageOfADoubledCode()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        // The check runs first and finds nothing, so the edit that follows is not yet known as a
        // duplicate state.
        QCOMPARE(e.checkDuplicates(), 0);
        f.index.table.setCell(5, f.index.column(u"wcod"_s), pedigree::pairCode(2));
        // Row 5's code also names pair 2, whose page row 2 still uses. The delete therefore keeps
        // that page file and the master links to it.
        QCOMPARE(e.deleteRow(5), QString());
        QVERIFY(QFileInfo::exists(f.page(2)));
        QCOMPARE(f.index.pairCode(2), pedigree::pairCode(2));
        QCOMPARE(f.ownPair(3), u"BBP1-2"_s);
        QVERIFY(!e.duplicate());
    }

    // The index is written only to the class it was read from: another class opened in the meantime, or
    // no class open, gets nothing of it.
    void writesStayInTheIndexClass_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("another small class") << false;
        QTest::newRow("no class open") << true;
    }

    void writesStayInTheIndexClass()
    {
        QFETCH(bool, closed);
        Finches f;
        IndexEditing e(f.c, f.index);
        // The delete first makes a row available for restoring and removes page 6, so the refused
        // restore can be checked later.
        QCOMPARE(e.deleteRow(6), QString());
        const QByteArray before = f.indexBytes();
        const QStringList rows = f.codes();
        // Closing the class, or renaming its small class, moves pairIndexPath away from the file
        // the index was read from.
        if (closed)
            f.c.isOpen = false;
        else
            f.c.sub.smallClassName = u"文鳥"_s;
        const QString other = pairIndexPath(f.c);
        const QString refused = indexWriteFailedMessage();
        QCOMPARE(e.insertRow(2), refused);
        QCOMPARE(e.moveRow(1, 3), refused);
        QCOMPARE(e.addColumn(1), refused);
        // A refused save returns the save-failed message, then '\r', then the write-failed
        // message.
        QCOMPARE(e.save(), indexSaveFailedMessage() + u'\r' + refused);
        QCOMPARE(e.deleteRow(2), refused);
        QString error;
        QCOMPARE(e.restoreRow(error), 0);
        QCOMPARE(error, refused);
        QCOMPARE(f.codes(), rows);
        // Nothing is created under another small class's folder, neither the index file nor the
        // page file that a restore would write.
        QVERIFY(closed || !QFileInfo::exists(other));
        QVERIFY(closed || !QFileInfo::exists(QFileInfo(other).path() + u"/BBP1-6.Txt"_s));
        // Both settings are put back so the remaining checks read the original class's files.
        f.c.sub.smallClassName = pedigree::finches().small;
        f.c.isOpen = true;
        QCOMPARE(f.indexBytes(), before);
        QVERIFY(QFileInfo::exists(f.page(2)));
        QVERIFY(!QFileInfo::exists(f.temp(2)));
        // The refused restore leaves page 6 still deleted, and the refused delete leaves page 2 in
        // place with no tempBox copy.
        QVERIFY(!QFileInfo::exists(f.page(6)));
    }

    void insertAndMoveRows()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QCOMPARE(e.askInsert(2).question, u"2行目に空白行を挿入します。"_s);
        QCOMPARE(e.insertRow(2), QString());
        QCOMPARE(f.codes(), pageCodes({u"1"_s, QString(), u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, QString()}));
        // The inserted blank row is written at once, and the rows after it move down one number in
        // the file.
        QVERIFY(f.indexBytes().contains(sjis(u"\r\n2,,,,,,\r\n3,ペア2,BBP1-2,"_s)));

        QCOMPARE(e.moveStartMessage(1), u"1行目を移動します。移動先を指定下さい。"_s);
        // Trace for a downward move: [1, "", 2, 3, ...] with row 1 taken out gives ["", 2, 3,
        // ...]. The row then goes in above the old row 4, which held page 3.
        QCOMPARE(e.moveRow(1, 4), QString()); // down: it lands above row 4
        QCOMPARE(f.codes(), pageCodes({QString(), u"2"_s, u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, QString()}));
        // An upward move puts row 7 (page 6) into row 1 and pushes the others down.
        QCOMPARE(e.moveRow(7, 1), QString()); // up: it takes row 1
        QCOMPARE(f.codes(), pageCodes({u"6"_s, QString(), u"2"_s, u"1"_s, u"3"_s, u"4"_s, u"5"_s, QString()}));
        QVERIFY(f.indexBytes().contains(sjis(u"\r\n1,ペア6,BBP1-6,"_s)));
        QVERIFY(!e.duplicate());
    }

    // A failed write keeps the old Pair.idx and the table, and says so.
    void failedWriteKeepsTheIndex()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        const QByteArray before = f.indexBytes();
        const QStringList rows = f.codes();
        // Each fault is tried in turn: failing on write, on sync and on rename. For every one,
        // each command must leave both the table and the file untouched.
        for (auto fault : {safe_write::Fault::Write, safe_write::Fault::Sync, safe_write::Fault::Rename}) {
            safe_write::setFault(fault);
            QCOMPARE(e.insertRow(2), indexWriteFailedMessage());
            QCOMPARE(e.moveRow(1, 3), indexWriteFailedMessage());
            QCOMPARE(e.save(), indexSaveFailedMessage() + u'\r' + indexWriteFailedMessage());
            QCOMPARE(e.addColumn(1), indexWriteFailedMessage());
            safe_write::setFault(safe_write::Fault::None);
            QCOMPARE(f.codes(), rows);
            // Six columns means the failed addColumn did not change the table either.
            QCOMPARE(f.index.table.columns(), 6);
            QCOMPARE(f.indexBytes(), before);
        }
        // An index that could not be read is never written over.
        f.index.readError = indexReadFailedMessage(pairIndexPath(f.c));
        QCOMPARE(e.insertRow(2), f.index.readError);
        QCOMPARE(f.indexBytes(), before);
    }

    void rowLimit()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QList<QStringList> rows;
        // Fills the index to exactly kMaxIndexRows rows.
        for (int n = 1; n <= kMaxIndexRows; ++n)
            rows.append({u"ペア"_s, u"BBP1-%1"_s.arg(n), QString(), QString()});
        fill(f.index, rows);
        QCOMPARE(e.askInsert(5).refusal, u"最大値を越えました。これ以上挿入できません。\r"
                                         u"［登録．．．個体インデックス（小分類）の作成］で別な小分類を作成下さい。"_s);
        // askInsert refuses at the limit, while insertRow returns no message and adds nothing. The
        // count stays at the header, the full rows and the free row.
        QCOMPARE(e.insertRow(5), QString());
        QCOMPARE(f.index.table.rows(), kMaxIndexRows + 2);
        // chooseRefusal accepts kMaxIndexRows and refuses anything past it.
        QCOMPARE(e.chooseRefusal(kMaxIndexRows), QString());
        QCOMPARE(e.chooseRefusal(kMaxIndexRows + 1),
                 u"最大値を越えました。これ以上増加できません。\r"
                 u"［登録．．．個体インデックス（小分類）の作成］で別な小分類を作成下さい。"_s);
    }

    void duplicateRows()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QCOMPARE(e.checkDuplicates(), 0);
        f.index.table.setCell(5, f.index.column(u"wcod"_s), pedigree::pairCode(2));
        QCOMPARE(e.checkDuplicates(), 2);
        QVERIFY(e.duplicate());
        // Finding duplicates also switches edit mode on.
        QVERIFY(e.editMode());

        const QString refusal = duplicateRowsMessage();
        QCOMPARE(e.askSave().refusal, refusal);
        QCOMPARE(e.askInsert(1).refusal, refusal);
        QCOMPARE(e.sort(2, false), refusal);
        QCOMPARE(e.askAddColumn().refusal, refusal);
        QCOMPARE(e.moveRefusal(), refusal);
        // Closing asks for the doubled rows to be deleted first, instead of closing.
        QCOMPARE(e.closeQuestion(), u"終了前に重複行を削除して下さい。"_s);
        const QByteArray before = f.indexBytes();
        QCOMPARE(e.save(), refusal);
        QCOMPARE(f.indexBytes(), before);

        // Deleting the second row of the code leaves the page and the master alone.
        QCOMPARE(e.askDelete(5).question, u"5行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。"_s);
        // Edit mode is switched off first, to show that the delete turns it back on.
        e.setEditMode(false);
        QCOMPARE(e.deleteRow(5), QString());
        QVERIFY(QFileInfo::exists(f.page(2)));
        // Even the index-only delete leaves a copy of the page in tempBox, while the page file
        // itself stays.
        QVERIFY(QFileInfo::exists(f.temp(2)));
        QCOMPARE(f.ownPair(3), u"BBP1-2"_s);
        // save1On stays 0 because the master is not touched.
        QCOMPARE(f.c.save1On, 0);
        QVERIFY(!e.duplicate());
        QVERIFY(e.editMode());
        // Row 5 is gone. That row named page 2's code, so page 5 is now named by no row.
        QCOMPARE(f.codes(), pageCodes({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s, QString()}));
        QCOMPARE(e.askSave().refusal, QString());
    }

    void sortRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("order"); // page numbers after the sort
        // The code column sorts by number after the prefix, so 1P3-2 comes before 1P3-10. Trace:
        // 1, 2, 10, 10.
        QTest::newRow("code up") << 2 << false << QStringList{u"1"_s, u"2"_s, u"10"_s, u"10"_s};
        QTest::newRow("code down") << 2 << true << QStringList{u"10"_s, u"10"_s, u"2"_s, u"1"_s};
        // Names in ordinal order; the two 「B」 keep their order before the sort.
        QTest::newRow("name up") << 1 << false << QStringList{u"10"_s, u"10"_s, u"2"_s, u"1"_s};
        // Descending gives b, B, B, A, which is pages 1, 10, 2, 10. The B rows again keep their
        // old order.
        QTest::newRow("name down") << 1 << true << QStringList{u"1"_s, u"10"_s, u"2"_s, u"10"_s};
    }

    void sortRows()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, order);
        QTemporaryDir dir;
        OpenClass c(DataRoot(dir.path()));
        PairIndex index;
        // Two rows of 1P3-10 (different names) tie when sorting by code.
        fill(index, {{u"b"_s, u"1P3-1"_s, {}, {}},
                     {u"B"_s, u"1P3-10"_s, {}, {}},
                     {u"B"_s, u"1P3-2"_s, {}, {}},
                     {u"A"_s, u"1P3-10"_s, {}, {}}});
        IndexEditing e(c, index);
        const QList<QStringList> before = index.table.allRows();
        // With no sort done yet there is nothing to undo, so undoSort returns its error text.
        QCOMPARE(e.undoSort(), u"重大エラー！　ソート結果を元に戻せません。"_s);

        QCOMPARE(e.sort(column, descending), QString());
        QVERIFY(e.sorted());
        QStringList shown;
        for (int r = 1; r <= 4; ++r)
            shown.append(index.pairCode(r).mid(4));
        QCOMPARE(shown, order);
        QCOMPARE(index.pairCode(5), QString()); // the empty row stays last
        // The number column is rewritten to 1 to 5 after the sort, so the numbers show the new
        // positions.
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(index.table.cell(r, 0), QString::number(r));
        if (column == 2 && !descending) // the tie goes by the old rows: 2 before 4
            QCOMPARE(index.table.cell(3, 1), u"B"_s);

        // A second sort, then the undo puts back the order before the first.
        QCOMPARE(e.sort(column == 1 ? 2 : 1, !descending), QString());
        QCOMPARE(e.undoSort(), QString());
        QCOMPARE(index.table.allRows(), before);
        QVERIFY(!e.sorted());
    }

    // Closing a sorted index that was not saved undoes the sort; the selected page stays selected.
    void closeUndoesAnUnsavedSort()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        const QByteArray before = f.indexBytes();
        QCOMPARE(e.sort(2, true), QString());
        // Sorting by code descending puts page 6 in row 1.
        QCOMPARE(f.index.pairCode(1), pedigree::pairCode(6));
        QStringList errors;
        // finishClose maps the selected row through the undo. Row 1 held page 6, which is back in
        // row 6, so the result is 6.
        QCOMPARE(e.finishClose(1, errors), 6);
        QVERIFY(errors.isEmpty());
        QCOMPARE(f.codes(), pageCodes({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s})); // trailing row gone
        // The undone sort is never written, so the file still matches what was read.
        QCOMPARE(f.indexBytes(), before);

        // A saved sort stays.
        f.index.keepOneFreeRow();
        QCOMPARE(e.sort(2, true), QString());
        QCOMPARE(e.askSave().question, u"ソートされてますが保存してよろしいですか？"_s);
        QCOMPARE(e.save(), QString());
        // Saving clears the sorted state, so the next close keeps the new order and returns 1 for
        // the selected row.
        QVERIFY(!e.sorted());
        QCOMPARE(e.finishClose(1, errors), 1);
        QCOMPARE(f.index.pairCode(1), pedigree::pairCode(6));
        QVERIFY(f.indexBytes().contains(sjis(u"\r\n1,ペア6,BBP1-6,"_s)));
    }

    void hiddenDissolvedPairs()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        // A date in the wyme column marks rows 2 and 3 as dissolved.
        for (int r : {2, 3})
            f.index.table.setCell(r, f.index.column(u"wyme"_s), u"2024.06.01"_s);
        QCOMPARE(e.setEditMode(true), QString());
        e.setHideDissolved(true);
        // Hiding is stored as the character at position 18 of the option flags.
        QCOMPARE(f.c.pet.optionFlags.at(18), u'1');
        QVERIFY(!e.editMode());
        QCOMPARE(e.setEditMode(true), hiddenDissolvedMessage());
        QVERIFY(!e.editMode());
        QCOMPARE(e.titleRefusal(5), hiddenDissolvedMessage());
        QStringList numbers;
        for (int r = 1; r <= 7; ++r)
            numbers.append(f.index.table.cell(r, 0));
        // Hidden rows show no number and the shown rows are numbered 1 to 5. Row 7 is the free
        // row.
        QCOMPARE(numbers, (QStringList{u"1"_s, {}, {}, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QVERIFY(e.isHidden(2) && !e.isHidden(4));
        // Sorting and saving keep the true row numbers in the file.
        QCOMPARE(e.save(), QString());
        // The file still gets true row numbers, so pair 2 is written as row 2 while the table
        // shows "2" on row 4.
        QVERIFY(f.indexBytes().contains(sjis(u"\r\n2,ペア2,BBP1-2,2024.01.02,2024.06.01,"_s)));
        QCOMPARE(f.index.table.cell(4, 0), u"2"_s);

        e.setHideDissolved(false);
        QCOMPARE(f.c.pet.optionFlags.at(18), u'0');
        QCOMPARE(f.index.table.cell(3, 0), u"3"_s);
        QCOMPARE(e.setEditMode(true), QString());
        QCOMPARE(e.titleRefusal(5), QString());
        // Column 5 can take a new title but column 2 cannot.
        QCOMPARE(e.titleRefusal(2), u"この項目は変更できません。"_s);
    }

    void columns()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QCOMPARE(e.addColumn(6), QString());
        // A new column gets width 80, key "tempK" and title "項目", both followed by a counter that
        // rises with each added column.
        QCOMPARE(f.index.columns.value(6), (IndexColumn{80, u"tempK0"_s, u"項目0"_s}));
        QCOMPARE(e.addColumn(1), QString());
        QCOMPARE(f.index.columns.value(1), (IndexColumn{80, u"tempK1"_s, u"項目1"_s}));
        QCOMPARE(f.index.table.cell(0, 1), u"項目1"_s);
        const QStringList lines = text_file::readLines(pairIndexColumnsPath(f.c)).lines;
        QCOMPARE(lines.mid(4, 3), (QStringList{u"80"_s, u"tempK1"_s, u"項目1"_s}));
        QVERIFY(f.indexBytes().startsWith(sjis(u" No,項目1,   ペア名称,"_s)));

        for (int c : {0, 2, 3, 4, 5, 6, 8})
            QCOMPARE(e.askRemoveColumn(c).refusal, u"この列は削除できません。"_s);
        QCOMPARE(e.askRemoveColumn(1).question, u"【項目1】 を削除します。よろしいですか？"_s);
        QCOMPARE(e.removeColumn(1), QString());
        QCOMPARE(f.index.table.columns(), 7);
        QCOMPARE(text_file::readLines(pairIndexColumnsPath(f.c)).lines.size(), 1 + 7 * 3);

        while (f.index.table.columns() < kMaxIndexColumns)
            QCOMPARE(e.addColumn(1), QString());
        QCOMPARE(e.askAddColumn().refusal, u"これ以上挿入できません。"_s);
        // At the limit addColumn returns no message and adds nothing.
        QCOMPARE(e.addColumn(1), QString());
        QCOMPARE(f.index.table.columns(), kMaxIndexColumns);
    }

    // A new title fills the column from the pages: the slot of that caption (blanks normalised), else
    // nothing.
    void titleFillsFromPages()
    {
        Finches f;
        IndexEditing e(f.c, f.index);
        QCOMPARE(e.addColumn(5), QString());
        QList<int> progress;
        // The title is stored trimmed. QString::trimmed also removes the full-width space at the
        // end.
        QVERIFY(e.setTitle(5, u"  pLabel4　"_s, [&progress](int done, int) { progress.append(done); }));
        QCOMPARE(f.index.table.cell(0, 5), u"pLabel4　"_s.trimmed());
        QCOMPARE(f.index.columns[5].title, f.index.table.cell(0, 5));
        QVERIFY(e.columnsPending());
        // The progress callback is called seven times for this index of six pages and a free row.
        QCOMPARE(progress.size(), 7);
        for (const auto& p : pedigree::pairs())
            QCOMPARE(f.index.table.cell(p.page, 5), pedigree::code(p.male));
        QCOMPARE(f.index.table.cell(7, 5), QString());
        // A title that is only blanks is not taken and setTitle returns false.
        QVERIFY(!e.setTitle(5, u"   "_s)); // empty: not taken
        QVERIFY(e.setTitle(5, u"なし"_s));
        // No page slot matches this caption, so the column is emptied.
        QCOMPARE(f.index.table.cell(1, 5), QString());
        // Closing writes the pending change.
        QStringList errors;
        // The changed columns are pending until finishClose writes them to the columns file.
        e.finishClose(1, errors);
        QVERIFY(errors.isEmpty());
        QVERIFY(text_file::readLines(pairIndexColumnsPath(f.c)).lines.contains(u"なし"_s));
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("foundRow");
        QTest::addColumn<int>("foundColumn");
        QTest::newRow("down, substring") << u"pa"_s << 1 << 1 << true << false << false << 2 << 1;
        // The search covers the rest of the start row before moving on: "x" is found in row 1's
        // code cell, column 2.
        QTest::newRow("rest of the row first") << u"x"_s << 1 << 1 << true << false << false << 1 << 2;
        // With case matching on, "PAIRS" in row 2 is skipped and "pair" in row 3 matches.
        QTest::newRow("case matters") << u"pa"_s << 1 << 1 << true << false << true << 3 << 1;
        // A whole-cell match skips "PAIRS" even with case ignored.
        QTest::newRow("whole cell") << u"pair"_s << 1 << 1 << true << true << false << 3 << 1;
        QTest::newRow("up") << u"pa"_s << 4 << 1 << false << false << false << 3 << 1;
        QTest::newRow("not found") << u"zz"_s << 1 << 1 << true << false << false << 0 << 0;
        // Row 4 is dissolved and the hide flag is set, so its "gone" is never reached.
        QTest::newRow("hidden row skipped") << u"gone"_s << 1 << 1 << true << false << false << 0 << 0;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, down);
        QFETCH(bool, whole);
        QFETCH(bool, matchCase);
        QFETCH(int, foundRow);
        QFETCH(int, foundColumn);
        QTemporaryDir dir;
        OpenClass c(DataRoot(dir.path()));
        // Dissolved rows are hidden, so the dissolved "gone" row is skipped by find.
        setFlag(c.pet.optionFlags, flag_pos::hideDissolvedPairs, u'1');
        PairIndex index;
        fill(index, {{u"a"_s, u"X-1"_s, {}, {}},
                     {u"PAIRS"_s, u"X-2"_s, {}, {}},
                     {u"pair"_s, u"X-3"_s, {}, {}},
                     {u"gone"_s, u"X-4"_s, {}, u"2024.01.01"_s}});
        const IndexEditing e(c, index);
        // A miss is reported as row 0, column 0.
        const IndexEditing::Found f = e.find(text, row, column, down, whole, matchCase);
        QCOMPARE(f.row, foundRow);
        QCOMPARE(f.column, foundColumn);
    }

    void rowOfThePage_data()
    {
        QTest::addColumn<QChar>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("row");
        // In mode '0' the given position is the row, whatever the code.
        QTest::newRow("by position") << QChar(u'0') << u"BBP1-5"_s << 2 << 2;
        // A position past the end falls back to row 7, the free row.
        QTest::newRow("position past the end") << QChar(u'0') << QString() << 40 << 7;
        QTest::newRow("by code") << QChar(u'1') << u"BBP1-5"_s << 2 << 5;
        // In mode '1' an unknown code falls back to the given position.
        QTest::newRow("unknown code") << QChar(u'1') << u"BBP1-9"_s << 3 << 3;
    }

    void rowOfThePage()
    {
        QFETCH(QChar, mode);
        QFETCH(QString, code);
        QFETCH(int, position);
        QFETCH(int, row);
        Finches f;
        const IndexEditing e(f.c, f.index);
        QCOMPARE(e.rowForPage(mode, code, position), row);
    }
};

// Runs the tests with no GUI application, since no window is created.
QTEST_GUILESS_MAIN(TestIndexEditing)
#include "test_index_editing.moc"
