/*
 * Qt tests that drive the master window over a temporary finch data root and check which files on
 * disk each save, close, undo or class change writes. TwoClasses names the master and column files
 * of the two small classes, can give both their own files or alter them so the next load adjusts
 * them, and snapshots all four as bytes for before-and-after compares. The scripted message
 * handler records every text the window shows and feeds back the answers each test sets. asked()
 * looks through those texts for a save prompt. safe_write::setFault injects a write, rename or
 * sync fault, and each test resets it to None right after the one call it should hit.
 */
#include "model/core/line_codec.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace test_support;

namespace {

// setCurrentIndex alone does not emit activated, which is emitted only for a user's pick, so the
// signal is emitted by hand to make the window react as if the user chose the entry.
void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The files of the two small classes of the finch root: 十姉妹 (open) and 文鳥.
struct TwoClasses
{
    // fx is declared first so it is built before the path members below, whose initializers call
    // fx.root; moving it down would build those paths from an unconstructed root.
    FinchRoot fx;
    QString jMaster = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
    QString jColumns = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"));
    QString bMaster = fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv"));
    QString bColumns = fx.root(QStringLiteral("鳥類/フィンチ/文鳥/columList.ini"));

    // 文鳥 gets a master of its own and both classes column files that differ by one caption.
    void giveBothClassesTheirFiles()
    {
        // The 十姉妹 column file keeps the default captions, while 文鳥's differs only at index 4 (産地
        // against 出生地), so a test can tell whose columns are loaded from columns[4].caption.
        ColumnDefs cols = buildDefaultColumns(96);
        QDir().mkpath(QFileInfo(jColumns).absolutePath());
        QDir().mkpath(QFileInfo(bColumns).absolutePath());
        QCOMPARE(writeColumnFile(jColumns, cols, 279), QString());
        cols[4].caption = QStringLiteral("産地");
        QCOMPARE(writeColumnFile(bColumns, cols, 279), QString());
        // The 文鳥 master gets a caption line and one data row with as many cells as columns, so the
        // cells line up with the captions; cell 2 holds BB2-1, which tests read as master.cell(1,
        // 2) after switching to 文鳥.
        QStringList captions, row;
        for (int c = 0; c < cols.size(); ++c) {
            captions << cols[c].caption;
            row << QString();
        }
        row[0] = QStringLiteral("1");
        row[1] = QStringLiteral("文鳥");
        row[2] = QStringLiteral("BB2-1");
        row[3] = QStringLiteral("メス");
        row[4] = QStringLiteral("国内");
        row[25] = QStringLiteral("1");
        QVERIFY(text_file::writeLines(bMaster, {line_codec::joinCells(captions), line_codec::joinCells(row)}));
    }

    // Files that the next load adjusts: old sibling codes ("1-1"), or a column file that lost one column
    // while the master still has its cells.
    void adjustAtLoad(const QString& adjustment)
    {
        // A column file at the mid class level with caption 1 changed, so the load meets a
        // mid-class file that differs from the defaults.
        if (adjustment == QStringLiteral("midColumns")) {
            ColumnDefs cols = buildDefaultColumns(96);
            cols[1].caption = QStringLiteral("名前");
            QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/columList.ini")), cols, 279), QString());
        } else if (adjustment == QStringLiteral("siblingCodes")) {
            // The QVERIFY makes sure the fixture still holds the new-style code, so the
            // replacement is never silently a no-op; every ,1R-1, becomes ,1-1, and the load is
            // expected to turn it back (see loadAdjustmentsGoWithTheNextSave).
            QByteArray master = readBytes(jMaster);
            QVERIFY(master.contains(",1R-1,"));
            master.replace(",1R-1,", ",1-1,");
            QVERIFY(writeBytes(jMaster, master));
        } else if (adjustment == QStringLiteral("extraCells")) {
            // Dropping column 20 leaves 25 column definitions while the master rows still carry 26
            // cells; after the next save both are expected to be back at 26.
            ColumnDefs cols = buildDefaultColumns(96);
            cols.removeAt(20);
            QDir().mkpath(QFileInfo(jColumns).absolutePath());
            QCOMPARE(writeColumnFile(jColumns, cols, 279), QString());
        }
    }

    // Returned as one list in a fixed order, so a change to any of the four files fails a single
    // QCOMPARE.
    QList<QByteArray> bytes() const
    {
        return {readBytes(jMaster), readBytes(jColumns), readBytes(bMaster), readBytes(bColumns)};
    }
};

// True if any recorded text carries either save-prompt phrase; the close prompt checked in
// undoneCaptionEditSavesNothing contains 保存しますか.
bool asked(const msg::ScriptedMessageHandler& messages)
{
    for (const QString& t : messages.texts())
        if (t.contains(QStringLiteral("保存しますか")) || t.contains(QStringLiteral("保存されます")))
            return true;
    return false;
}

// The exact text the window shows when a column file cannot be read; tests compare whole messages
// against it, alone or after the save-failure prefix.
const QString kColumnReadError =
    QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。");
// Column file bytes used by the row named "a bad number"; loading them is expected to fail with
// kColumnReadError.
const QByteArray kBadColumnFile = "Ver279\r\n46\r\nwnum\r\nx\r\n1\r\nclWhite\r\nclWhite\r\nbad\r\n";

} // namespace

// Saving, closing and undo write only what the user saved, and only into the files it belongs to.
class TestSaveWindow : public QObject
{
    Q_OBJECT

private slots:
    // Switching small classes and undoing or redoing that switch only reloads files: each step
    // checks the shown row and caption of the class it lands on and that no file changed, and the
    // final close asks nothing.
    void undoAndRedoAcrossClassesWriteNothing()
    {
        TwoClasses t;
        t.giveBothClassesTheirFiles();
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        choose(form.TitleComboBox, 1);
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB2-1"));
        QCOMPARE(t.bytes(), before);

        form.Undo1Click();
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.sub.smallClassName, QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QCOMPARE(form.columns[4].caption, QStringLiteral("出生地"));
        QCOMPARE(t.bytes(), before);

        form.Redo1Click();
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("文鳥"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB2-1"));
        QCOMPARE(form.columns[4].caption, QStringLiteral("産地"));
        QCOMPARE(t.bytes(), before);

        form.Undo1Click();
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QVERIFY(form.close());
        QVERIFY(!asked(messages));
        QCOMPARE(t.bytes(), before);
    }

    void undoAndRedoOfABigOrMidClassChange_data()
    {
        QTest::addColumn<bool>("big");
        QTest::newRow("mid class without small classes") << false;
        QTest::newRow("big class without mid classes") << true;
    }

    // The marked edit is saved by the big or mid class change, so saved differs from before; undo
    // brings back 十姉妹 with the edit still shown, redo lands on the empty 無題 class, and closing
    // afterwards neither asks nor writes beyond that first save.
    void undoAndRedoOfABigOrMidClassChange()
    {
        QFETCH(bool, big);
        TwoClasses t;
        t.giveBothClassesTheirFiles();
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(2, 4, QStringLiteral("変更")); // saved by the change
        form.markChanged();
        if (big)
            choose(form.ClassComboBox, 1); // 犬
        else
            choose(form.midClassComboBox, 0); // インコ
        const QList<QByteArray> saved = t.bytes();
        QVERIFY(saved != before);
        form.Undo1Click();
        QCOMPARE(form.ClassComboBox->currentText(), QStringLiteral("鳥類"));
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QCOMPARE(form.master.cell(2, 4), QStringLiteral("変更"));
        form.Redo1Click();
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("無題"));
        QCOMPARE(form.master.cell(1, 2), QString());
        form.Undo1Click();
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QVERIFY(form.close());
        QVERIFY(!asked(messages));
        QCOMPARE(t.bytes(), saved);
    }

    void undoneCaptionEditSavesNothing()
    {
        TwoClasses t;
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // Each cell edit is wrapped in E and S undo records, so the caption edit that follows is a
        // separate step and one undo reverts only the caption while both cell edits stay.
        for (int row : {1, 2}) {
            form.recordUndo(QStringLiteral("E"));
            form.master.setCell(row, 4, QStringLiteral("変更"));
            form.markChanged();
            form.recordUndo(QStringLiteral("S"));
        }
        form.setColumnCaption(4, QStringLiteral("生まれ"));
        form.Undo1Click();
        QCOMPARE(form.master.cell(1, 4), QStringLiteral("変更"));
        QCOMPARE(form.columns[4].caption, QStringLiteral("出生地"));
        QCOMPARE(t.bytes(), before);
        // The cell edits still count as changes, so close asks; answering No must leave all four
        // files as they were.
        messages.answers = {msg::ResultNo};
        QVERIFY(form.close());
        QCOMPARE(messages.texts().last(), QStringLiteral("個体マスターが変更されています。\r保存しますか？"));
        QCOMPARE(t.bytes(), before);
    }

    void unreadableColumnFileAtStartIsNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a bad number") << QByteArray(kBadColumnFile);
        QTest::newRow("NUL bytes") << QByteArray(2048, '\0');
    }

    // With only the open class's column file unreadable, the start shows exactly one message, and
    // neither an explicit save nor closing writes any of the files.
    void unreadableColumnFileAtStartIsNeverWritten()
    {
        QFETCH(QByteArray, bytes);
        TwoClasses t;
        QVERIFY(writeBytes(t.jColumns, bytes));
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(messages.texts(), QStringList{kColumnReadError});
        form.FileSaveClick();
        QVERIFY(form.close());
        QCOMPARE(t.bytes(), before);
    }

    // The unreadable column file belongs to 文鳥: switching there shows the read error and an empty
    // grid, and a save there fails with the read error appended, writing nothing.
    void unreadableColumnFileOfAnotherClassIsNeverWritten()
    {
        TwoClasses t;
        t.giveBothClassesTheirFiles();
        QVERIFY(writeBytes(t.bColumns, kBadColumnFile));
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        choose(form.TitleComboBox, 1);
        QCOMPARE(messages.texts().last(), kColumnReadError);
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("文鳥"));
        QCOMPARE(form.master.cell(1, 2), QString()); // not shown under columns that are not its own

        form.master.setCell(1, 17, QStringLiteral("メモ"));
        form.markChanged();
        form.FileSaveClick();
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("個体マスターファイルの保存に失敗しました。\r") + kColumnReadError);
        QCOMPARE(t.bytes(), before);

        // The class can be left; what was typed there is not written.
        choose(form.TitleComboBox, 0);
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QVERIFY(form.close());
        QVERIFY(!asked(messages));
        QCOMPARE(t.bytes(), before);
    }

    void rowsWithoutAnOpenSmallClassGoNowhere_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("after a class change") << false;
        QTest::newRow("from the start") << true;
    }

    // In both rows インコ ends up open with no small class (無題 shown); rows pasted there, saved and
    // then saved on close must reach no file at all.
    void rowsWithoutAnOpenSmallClassGoNowhere()
    {
        QFETCH(bool, atStart);
        TwoClasses t;
        // A fresh PetComSettings with only these fields set, written as the stored state the
        // window starts from.
        if (atStart) { // インコ was left open, before any small class of it was registered
            PetComSettings pet;
            pet.dataVersion = kRunningVersion;
            pet.midClassIndex = 0;
            pet.midClassName = QStringLiteral("インコ");
            pet.smallClassName.clear();
            writePetCom(t.fx.paths.dataRoot, pet);
        }
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        if (!atStart)
            choose(form.midClassComboBox, 0); // インコ: no small class registered
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("インコ"));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("無題"));
        form.master.setCell(1, 1, QStringLiteral("インコ")); // pasted, say
        form.master.setCell(1, 2, QStringLiteral("BA1-1"));
        form.markChanged();
        form.FileSaveClick();
        messages.answers = {msg::ResultYes};
        QVERIFY(form.close());
        QCOMPARE(t.bytes(), before);
        // Never a master without a name, nor the mid class's own column file that its small classes share.
        QVERIFY(!QFile::exists(t.fx.root(QStringLiteral("鳥類/インコ/.csv"))));
        QVERIFY(!QFile::exists(t.fx.root(QStringLiteral("鳥類/インコ/columList.ini"))));
        // Only after a class change is the インコ folder checked for any csv, since that row goes
        // through the change that could save there.
        if (!atStart)
            QCOMPARE(QDir(t.fx.root(QStringLiteral("鳥類/インコ"))).entryList({QStringLiteral("*.csv")}),
                     QStringList());
    }

    void codelessTableWithoutOrderColumnStaysOpen_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("display order") << QStringLiteral("wnrb");
        QTest::newRow("sibling code") << QStringLiteral("wfco");
    }

    // The column of the given kind is removed and the master keeps just a caption line and one
    // codeless row; the load is expected to add the column back (wnrb at 25, wfco positive)
    // without a message and without marking anything unsaved.
    void codelessTableWithoutOrderColumnStaysOpen()
    {
        // Nothing of a table without codes is saved: adding the display-order or sibling-code column must
        // not close the program, nor ask to save, at every start.
        QFETCH(QString, missing);
        TwoClasses t;
        ColumnDefs cols = buildDefaultColumns(96);
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].kind == missing)
                cols.removeAt(c);
        QDir().mkpath(QFileInfo(t.jColumns).absolutePath());
        QCOMPARE(writeColumnFile(t.jColumns, cols, 279), QString());
        QVERIFY(text_file::writeLines(t.jMaster, {QStringLiteral(" No,品種名,"), QStringLiteral("1,十姉妹,")}));
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(form.positions.wnrb(), 25);
        QVERIFY(form.positions.wfco() > 0);
        QCOMPARE(form.save1On, 0);
        QVERIFY(form.close());
        QVERIFY(!asked(messages));
        QCOMPARE(t.bytes(), before);
    }

    void codelessTableWritesNeitherFile_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("save") << 0;
        QTest::newRow("close, saving") << 1;
        QTest::newRow("insert column") << 2;
        QTest::newRow("delete column") << 3;
    }

    // Clearing every cell from row 1 and column 1 on leaves a table without codes; commands 0 to 3
    // save through the action, close answering Yes, insert a column (26 to 27) or delete one after
    // an Ok (26 to 25), and none may create the column file or change the master.
    void codelessTableWritesNeitherFile()
    {
        QFETCH(int, command);
        TwoClasses t;
        const QByteArray master = readBytes(t.jMaster);
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        for (int r = 1; r < form.master.rows(); ++r)
            for (int c = 1; c < form.master.columns(); ++c)
                form.master.setCell(r, c, QString());
        form.markChanged();
        switch (command) {
        case 0:
            form.FileSave->trigger();
            break;
        case 1:
            messages.answers = {msg::ResultYes};
            QVERIFY(form.close());
            break;
        case 2:
            form.ExtGrid1->setCurrentCell(4, 1);
            form.InsertColClick();
            QCOMPARE(form.columns.size(), 27);
            break;
        default:
            form.ExtGrid1->setCurrentCell(4, 1);
            messages.answers = {msg::ResultOk};
            form.DeleteColClick();
            QCOMPARE(form.columns.size(), 25);
            break;
        }
        QVERIFY(!QFile::exists(t.jColumns));
        QCOMPARE(readBytes(t.jMaster), master);
        // Both change flags are cleared so the final close has nothing left to ask about.
        form.save1On = 0;
        form.ExtGrid1->FModified = false;
        form.close();
    }

    void failedSaveNamesTheReason_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("spared");
        QTest::addColumn<int>("error");
        // spared is passed straight to setFault; the rows with 1 are those named for the master
        // failing after its column file, and error is the errno whose strerror text the message
        // must end with.
        QTest::newRow("disk full") << int(safe_write::Fault::Write) << 0 << ENOSPC;
        QTest::newRow("no permission") << int(safe_write::Fault::Rename) << 0 << EACCES;
        QTest::newRow("master fails after its column file") << int(safe_write::Fault::Write) << 1 << ENOSPC;
        QTest::newRow("master not renamed after its column file") << int(safe_write::Fault::Rename) << 1 << EACCES;
    }

    void failedSaveNamesTheReason()
    {
        QFETCH(int, fault);
        QFETCH(int, spared);
        QFETCH(int, error);
        TwoClasses t;
        t.giveBothClassesTheirFiles();
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(1, 4, QStringLiteral("変更"));
        form.columns[4].caption = QStringLiteral("生まれ");
        form.markChanged();
        safe_write::setFault(safe_write::Fault(fault), spared);
        form.FileSaveClick();
        safe_write::setFault(safe_write::Fault::None);
        // One Warning whose text joins the save-failure line and the system error text, with
        // neither file changed even in the rows that let the column file through, and save1On
        // still 1; it is cleared only so the close does not prompt.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("個体マスターファイルの保存に失敗しました。\r") +
                                               QString::fromLocal8Bit(std::strerror(error))});
        QCOMPARE(messages.messages[0].kind, int(msg::Warning));
        QCOMPARE(t.bytes(), before); // neither file changed
        QCOMPARE(form.save1On, 1);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void gridInitAfterAFailedWriteStays()
    {
        TwoClasses t;
        t.giveBothClassesTheirFiles();
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // The Ok answers the window's confirmation; the sync fault must surface as the column-save
        // error, without the restart notice, while the window stays open and the files unchanged.
        messages.answers = {msg::ResultOk};
        safe_write::setFault(safe_write::Fault::Sync);
        form.GridInit->trigger();
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
        QVERIFY(!messages.texts().contains(QStringLiteral("初期値に戻りました。一旦終了します。")));
        QVERIFY(form.isVisible());
        QCOMPARE(t.bytes(), before);
        QVERIFY(form.close());
        QCOMPARE(t.bytes(), before);
    }

    // notSaveClose with Ok hides the window after its one notice and writes nothing, though the
    // grid is flagged as typed into.
    void forcedExitSavesNothing()
    {
        TwoClasses t;
        const QList<QByteArray> before = t.bytes();
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(1, 4, QStringLiteral("変更"));
        form.ExtGrid1->FModified = true; // typed into the grid
        messages.answers = {msg::ResultOk};
        form.notSaveClose->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存無しで終了します。")});
        QCOMPARE(t.bytes(), before);
    }

    void openingAndClosingWithoutAnEditNeverAsks_data()
    {
        QTest::addColumn<QString>("adjustment");
        QTest::newRow("era box changed, not saved") << QStringLiteral("era");
        QTest::newRow("mid class column file") << QStringLiteral("midColumns");
        QTest::newRow("old sibling codes") << QStringLiteral("siblingCodes");
        QTest::newRow("cells beyond the columns") << QStringLiteral("extraCells");
    }

    // The era row first changes the era box and closes answering No, proving that change does ask;
    // the other rows only alter files for the next load to adjust.
    void openingAndClosingWithoutAnEditNeverAsks()
    {
        QFETCH(QString, adjustment);
        TwoClasses t;
        if (adjustment == QStringLiteral("era")) {
            msg::ScriptedMessageHandler messages;
            TForm1 form(t.fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            choose(form.GengouBox, 0);
            messages.answers = {msg::ResultNo};
            QVERIFY(form.close());
            QVERIFY(asked(messages));
        } else {
            t.adjustAtLoad(adjustment);
        }
        const QList<QByteArray> before = t.bytes();
        // Two runs check that the first open, switch and close leaves nothing behind that makes
        // the second one ask or write; the bytes are compared once, after both.
        for (int run = 0; run < 2; ++run) {
            msg::ScriptedMessageHandler messages;
            TForm1 form(t.fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            // Away to another class and back, then closed.
            choose(form.TitleComboBox, 1);
            choose(form.TitleComboBox, 0);
            QVERIFY(form.close());
            QVERIFY(!asked(messages));
        }
        QCOMPARE(t.bytes(), before);
    }

    // What a load adjusts is no edit, but the next real save keeps it: master and column file together.
    void loadAdjustmentsGoWithTheNextSave_data()
    {
        QTest::addColumn<QString>("adjustment");
        QTest::newRow("old sibling codes") << QStringLiteral("siblingCodes");
        QTest::newRow("cells beyond the columns") << QStringLiteral("extraCells");
    }

    // After a load adjustment save1On is still 0, so only the typed edit triggers the prompt;
    // answering Yes must store the adjusted sibling code, 26 cells per row and a column file that
    // reads back with rc 0 and 26 columns.
    void loadAdjustmentsGoWithTheNextSave()
    {
        QFETCH(QString, adjustment);
        TwoClasses t;
        t.adjustAtLoad(adjustment);
        msg::ScriptedMessageHandler messages;
        TForm1 form(t.fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.save1On, 0);
        form.master.setCell(2, 4, QStringLiteral("購入"));
        form.ExtGrid1->FModified = true; // typed into the grid
        messages.answers = {msg::ResultYes};
        QVERIFY(form.close());
        QVERIFY(asked(messages));
        const QStringList rows = text_file::readLines(t.jMaster).lines;
        QVERIFY(rows[1].contains(QStringLiteral(",BBP1-1,1R-1,")));
        QVERIFY(rows[2].startsWith(QStringLiteral("2,十姉妹,BB1-2,メス,購入,")));
        QCOMPARE(line_codec::splitCells(rows[1]).size(), 26);
        const ColumnFileResult saved = readColumnFile(t.jColumns, QString(), 96);
        QCOMPARE(saved.rc, 0);
        QCOMPARE(saved.columns.size(), 26);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestSaveWindow)
#include "test_save_window.moc"
