/*
 * Tests the master table side of TForm1 on the FinchRoot fixture, a class tree with a kind file, a
 * class index and a finch master of three animals. Tests change the fixture files before
 * constructing the form, because the constructor and the start after show read them. They cover
 * the combo boxes and grid after start-up, saving the master CSV and its columList.ini, matching a
 * column file against the master's width, and how an unreadable class list, master or column file
 * is reported and left unwritten. Two helpers send a mouse move to the grid and drop one master
 * column.
 */
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "ui/widgets/ext_grid.h"
#include "finch_root.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace test_support;

namespace {

// Sends one mouse move at (20,20) to the grid viewport; tests use it where the window is expected
// to close on its own only after the grid has seen an event.
void moveMouseOver(TExtGrid* grid)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), grid->viewport()->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
}

// Drops one column's cells from every line of the finch master, as a table without that column has it.
void dropMasterColumn(const FinchRoot& fx, int column)
{
    const QString path = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
    QStringList lines = text_file::readLines(path).lines;
    for (QString& line : lines) {
        QStringList cells = line_codec::splitCells(line);
        if (column < cells.size())
            cells.removeAt(column);
        line = line_codec::joinCells(cells);
    }
    QVERIFY(text_file::writeLines(path, lines));
}

} // namespace

class TestMasterWindow : public QObject
{
    Q_OBJECT

private slots:
    // After start-up the open class, mid class and title are selected, the grid holds the finch
    // master with 26 columns, the kind file marks the open mid class, and no column file is
    // written yet.
    void showsTheOpenClassAndItsMaster()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(messages.texts(), QStringList());
        // Nine classes are listed in the class combo box.
        QCOMPARE(boxItems(form.ClassComboBox).size(), 9);
        QCOMPARE(form.ClassComboBox->currentText(), QStringLiteral("鳥類"));
        QCOMPARE(boxItems(form.midClassComboBox), (QStringList{QStringLiteral("インコ"), QStringLiteral("フィンチ")}));
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
        QCOMPARE(boxItems(form.TitleComboBox), (QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥")}));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.masterFnum, QStringLiteral("1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("個体マスター(") + fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")) + u')');
        // Three animals in the master give "Max 3".
        QCOMPARE(form.maxPanel()->text(), QStringLiteral("Max 3"));
        // Row 0 holds the captions, so animal rows start at 1, and column 2 is the code column.
        QCOMPARE(form.master.columns(), 26);
        QCOMPARE(form.master.cell(2, 2), QStringLiteral("BB1-2"));
        // The caption is compared trimmed, so padding around it does not matter.
        QVERIFY(form.master.cell(0, 2).trimmed() == QStringLiteral("個体コード"));
        QVERIFY(form.familyflg);
        QCOMPARE(form.modePanel()->text(), QStringLiteral("挿入"));
        // The Insert key switches the grid between insert and overwrite, and the mode panel
        // follows it.
        QTest::keyClick(form.ExtGrid1, Qt::Key_Insert);
        QCOMPARE(form.modePanel()->text(), QStringLiteral("上書"));
        // The kind file now marks the open mid class, pending lines kept.
        QCOMPARE(readBytes(fx.root(QStringLiteral("PetKind/Bird.Text"))),
                 sjis(QStringLiteral("1,インコ,BA,済,\r\n#2,フィンチ,BB,済,\r\n3,保留中,BC,,\r\n")));
        // The column file came from nowhere: the defaults, written at the next save.
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"))));
        // Cleared so the close does not ask about saving.
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // A save after one edit writes the master and its column file with no message and clears
    // save1On; a cell holding a comma stays quoted and a cell with a line break is stored with '&'
    // between its lines.
    void saveWritesMasterAndColumns()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(2, 4, QStringLiteral("購入"));
        form.FileSave->trigger();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(form.save1On, 0);
        const QStringList lines = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"))).lines;
        QCOMPARE(lines.size(), 7);
        QVERIFY(lines[2].startsWith(QStringLiteral("2,十姉妹,BB1-2,メス,購入,,")));
        QVERIFY(lines[1].contains(QStringLiteral("\"備考,カンマ\"")));
        QVERIFY(lines[3].contains(QStringLiteral("一行目&二行目")));
        const QStringList col = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"))).lines;
        // A version line followed by 15 lines for each of the 26 columns: 1 + 390 = 391 lines.
        QCOMPARE(col.size(), 1 + 26 * 15);
        QCOMPARE(col[0], QStringLiteral("Ver279"));
        QVERIFY(form.close());
    }

    // With renames failing, the save is reported with the system's reason and the master keeps its
    // bytes; the close then asks about saving, tries again without a scripted answer, fails the
    // same way and keeps the window open.
    void failedSaveIsReportedAndKeepsTheFile()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const QByteArray before = readBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        form.master.setCell(1, 4, QStringLiteral("変更"));
        form.save1On = 1;
        safe_write::setFault(safe_write::Fault::Rename);
        form.FileSave->trigger();
        QVERIFY(!form.close()); // closing asks, the save fails, the window stays
        safe_write::setFault(safe_write::Fault::None);
        const QString failed = QStringLiteral("個体マスターファイルの保存に失敗しました。\r") +
                               QString::fromLocal8Bit(std::strerror(EACCES)); // the system's reason
        QCOMPARE(messages.texts(),
                 (QStringList{failed, QStringLiteral("個体マスターが変更されています。\r保存しますか？"), failed}));
        // The failure is shown as a warning.
        QCOMPARE(messages.messages[0].kind, int(msg::Warning));
        QCOMPARE(readBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"))), before);
        QVERIFY(form.isVisible());
        messages.answers = {msg::ResultNo};
        QVERIFY(form.close());
    }

    // With the class index gone and every code cleared, SavePetMaster(true) returns 0 and writes
    // neither the master nor a new class index.
    void tableWithoutCodesSavesNothing()
    {
        FinchRoot fx;
        QFile::remove(fx.root(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        const QByteArray before = readBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // Row 0 holds the captions, so clearing starts at row 1; column 2 is the code column.
        for (int r = 1; r < form.master.rows(); ++r)
            form.master.setCell(r, 2, QString());
        QCOMPARE(form.SavePetMaster(true), 0);
        QCOMPARE(readBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"))), before);
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))));
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // Without a class index the title list holds one untitled entry, and a save creates the index
    // with a header line and a line for that entry.
    void missingClassIndexIsCreatedOnSave()
    {
        FinchRoot fx;
        QFile::remove(fx.root(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(boxItems(form.TitleComboBox), QStringList{QStringLiteral("無題")});
        QCOMPARE(form.SavePetMaster(false), 0);
        const QStringList index = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))).lines;
        QCOMPARE(index.size(), 2);
        // The untitled entry gets code prefix BB0 from the mid class prefix BB.
        QVERIFY(index[1].startsWith(QStringLiteral("  1,無題,BB0,")));
        QVERIFY(form.close());
    }

    // A column file in the mid class folder serves a small class that has none of its own; opening
    // marks no change, and the small class gets its own copy at the next save.
    void midClassColumnFileServesTheSmallClass()
    {
        FinchRoot fx;
        ColumnDefs midCols = buildDefaultColumns(96);
        midCols[1].caption = QStringLiteral("名前");
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/columList.ini")), midCols, 279), QString());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.columns[1].caption, QStringLiteral("名前"));
        QCOMPARE(form.save1On, 0); // opening is no change: the own file comes with the next save
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"))));
        form.FileSave->trigger();
        QVERIFY(form.close());
        const QStringList own = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"))).lines;
        QCOMPARE(own.size(), 1 + 26 * 15);
        // The caption of column 1 is the third line of its 15-line block: 1 for the version line,
        // 15 for column 0's block and 2 within the block.
        QCOMPARE(own[1 + 15 + 2], QStringLiteral("名前"));
    }

    // A column file and master both missing the last column get the order column added at the
    // right edge; the start announces it, sets save1On to 3, and then closes after a grid event,
    // saving without asking.
    void missingOrderColumnIsAddedAndSaved()
    {
        FinchRoot fx;
        ColumnDefs cols = buildDefaultColumns(96);
        // Drops the order column from the definitions, matching the master column dropped next.
        cols.removeLast();
        dropMasterColumn(fx, 25);
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹")));
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), cols, 279), QString());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("並び順を右端に追加しました。一旦終了します。")});
        QCOMPARE(form.save1On, 3);
        QCOMPARE(form.columns.size(), 26);
        // wnrb is the position of the added order column, the 26th.
        QCOMPARE(form.positions.wnrb(), 25);
        moveMouseOver(form.ExtGrid1);
        QTRY_VERIFY(!form.isVisible());
        // Only the announcement: the close that followed asked nothing.
        QCOMPARE(messages.messages.size(), 1); // saved without asking
        const QStringList col = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"))).lines;
        QCOMPARE(col.size(), 1 + 26 * 15);
    }

    // A table with a parent pair code but no sibling code gets the sibling code column inserted
    // back at position 16, and the start itself writes the column file with it, since the file is
    // read back before any save.
    void siblingCodeColumnIsAddedAtStart()
    {
        FinchRoot fx;
        ColumnDefs cols = buildDefaultColumns(96);
        cols.removeAt(16); // an older table: parent pair code, but no sibling code
        dropMasterColumn(fx, 16);
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹")));
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), cols, 279), QString());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.positions.wfco(), 16);
        QCOMPARE(form.columns[16].caption, QStringLiteral("兄弟ｺｰﾄﾞ"));
        QCOMPARE(form.master.columns(), 26);
        QVERIFY(form.familyflg);
        const ColumnFileResult saved =
            readColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), QString(), 96);
        QCOMPARE(saved.columns.size(), 26);
        QCOMPARE(saved.columns[16].kind, QStringLiteral("wfco"));
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // A column file with one column fewer than the master's 26 cells a row gets a column added,
    // with a message; the last cell of each row is kept, and the added column is not counted as an
    // edit.
    void cellsBeyondTheColumnsAreKept()
    {
        FinchRoot fx;
        ColumnDefs cols = buildDefaultColumns(96);
        cols.removeAt(20); // the column file lost 購入年月日; the master still has 26 cells a row
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹")));
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), cols, 279), QString());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QVERIFY(messages.texts().contains(QStringLiteral("個体マスターに列の設定より多くの列があったため、列を追加しました。")));
        QCOMPARE(form.columns.size(), 26);
        QCOMPARE(form.master.columns(), 26);
        QCOMPARE(form.master.cell(1, 25), QStringLiteral("1")); // the last cell is still there
        QCOMPARE(form.save1On, 0);                              // no edit: the columns go with the next save
        QVERIFY(form.close());
    }

    // Extra cells are not sibling codes: their column is a plain one, and the start-up step that turns
    // old sibling codes ("1-1") into "1R-1" leaves them alone.
    void extraCellsAreNotSiblingCodes()
    {
        // With 24 column definitions and rows of 26 cells, the two extra cells get tempK columns
        // and "5-1" in the last one stays as written.
        FinchRoot fx;
        ColumnDefs cols = buildDefaultColumns(96);
        cols.removeAt(16); // no sibling-code column
        cols.removeAt(15); // and no parent pair code, so no sibling-code column is added either
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹")));
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), cols, 279), QString());
        QStringList captions;
        for (const ColumnDef& c : std::as_const(cols))
            captions.append(c.caption);
        // 26 empty cells; only the number, name, code and the two extra cells are filled.
        QStringList row(26);
        row[0] = QStringLiteral("1");
        row[1] = QStringLiteral("十姉妹");
        row[2] = QStringLiteral("BB1-1");
        row[24] = QStringLiteral("2024-05-01");
        row[25] = QStringLiteral("5-1");
        // The master is written as Shift-JIS: the caption line and one row, each ending in CRLF.
        QVERIFY(test_support::writeBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")),
                                         test_support::sjis(line_codec::joinCells(captions) + QStringLiteral("\r\n") +
                                                            line_codec::joinCells(row) + QStringLiteral("\r\n"))));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // -1 means no sibling code column was found or added.
        QCOMPARE(form.positions.wfco(), -1);
        QCOMPARE(form.columns.size(), 26);
        QVERIFY(form.columns[24].kind.startsWith(QStringLiteral("tempK")));
        QVERIFY(form.columns[25].kind.startsWith(QStringLiteral("tempK")));
        QCOMPARE(form.master.cell(1, 24), QStringLiteral("2024-05-01"));
        QCOMPARE(form.master.cell(1, 25), QStringLiteral("5-1"));
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // A class list that cannot be read is said so, instead of its classes being called unregistered,
    // and it is never written over.
    void unreadableClassListsAreSaidSo_data()
    {
        // Each row gives a class list file, the name the error message uses for it, and the
        // not-registered message that must not appear.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("notRegistered");
        QTest::newRow("kind file")
            << QStringLiteral("PetKind/Bird.Text") << QStringLiteral("中分類ファイル")
            << QStringLiteral(
                   "中分類未登録のため入力できません。［登録．．．繁殖分類（中分類）の登録］を行って下さい。");
        QTest::newRow("class index")
            << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << QStringLiteral("小分類ファイル")
            << QStringLiteral(
                   "小分類未登録のため入力できません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。");
    }

    // The list file is replaced by a folder, so it exists but cannot be read: the start reports it
    // by name and path, classesRegistered() repeats that error rather than the not-registered one,
    // and the folder is left as it was.
    void unreadableClassListsAreSaidSo()
    {
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(QString, notRegistered);
        FinchRoot fx;
        const QString path = fx.root(file);
        QVERIFY(QFile::remove(path));
        // A child keeps the folder non-empty, and its survival shows that nothing was written over
        // it.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
        const QString error = what + QStringLiteral("（") + path + QStringLiteral("）が読み込めません。\r") +
                              QStringLiteral("通常のファイルではありません。");
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QVERIFY2(messages.texts().contains(error), qPrintable(messages.texts().join(u'|')));
        // Typing into the table names the unreadable file, not a missing registration.
        const int before = int(messages.texts().size());
        QVERIFY(!form.classesRegistered());
        QCOMPARE(messages.texts().mid(before), QStringList{error});
        QVERIFY(!messages.texts().contains(notRegistered));
        form.save1On = 0;
        QVERIFY(form.close());
        QVERIFY(QFileInfo(path + QStringLiteral("/keep")).isDir());
    }

    // Each row gives the bytes put under the master's name; an empty value means a folder is made
    // there.
    void unreadableMasterIsNeverSavedOver_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a folder under its name
        QTest::newRow("a folder under its name") << QByteArray();
        // 1 MB whose line ends were lost: wider than any table, so not a master the program can show.
        QByteArray wide;
        // Records of a number, a code and an empty cell, each ending in a bare CR, added until the
        // data is at least 1 MB.
        for (int r = 1; wide.size() < 1024 * 1024; ++r)
            wide += QByteArray::number(r) + ",BB1-" + QByteArray::number(r) + ",\r";
        QTest::newRow("one line of 1 MB") << wide;
        // The line ends of a master of one animal lost: narrow enough for a table, still not a master.
        const QByteArray captions =
            readBytes(test_support::fixturePath(QStringLiteral("root_finch/鳥類/フィンチ/十姉妹.csv")))
                .split('\r')
                .first();
        QTest::newRow("one line of one animal") << captions + sjis(QStringLiteral("\r1,十姉妹,BB1-1,オス,\r"));
        // What a crash leaves where the blocks were allocated but never written.
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0');
    }

    // Whatever stands under the master's name, the start's first message names the master file,
    // the grid still gets one column for each definition, and a save after entering one animal
    // returns 1 and leaves the file bytes or the folder as they were.
    void unreadableMasterIsNeverSavedOver()
    {
        QFETCH(QByteArray, bytes);
        // Empty bytes select the folder case.
        const bool oneLine = !bytes.isEmpty();
        FinchRoot fx;
        // Something that exists under the master's name but cannot be read as a master.
        const QString path = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        QVERIFY(QFile::remove(path));
        if (oneLine) {
            QVERIFY(test_support::writeBytes(path, bytes));
        } else {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
        }
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QVERIFY(messages.texts().first().startsWith(QStringLiteral("個体マスターファイル（")));
        QCOMPARE(form.master.columns(), int(form.columns.size()));
        form.master.setCell(1, 2, QStringLiteral("BB1-1"));
        form.master.setCell(1, 1, QStringLiteral("十姉妹"));
        // 1 is what SavePetMaster returns when it refuses to write here; the normal saves above
        // return 0.
        QCOMPARE(form.SavePetMaster(false), 1);
        if (oneLine)
            QCOMPARE(test_support::readBytes(path), bytes);
        else
            QVERIFY(QFileInfo(path + QStringLiteral("/keep")).isDir());
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // A column file that cannot be parsed gives one message, sets systemEror, and closes the
    // window after the next grid event.
    void unreadableColumnFileEndsTheProgram()
    {
        FinchRoot fx;
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), "Ver279\r\n46\r\nwnum\r\nx\r\n1\r\nclWhite\r\nclWhite\r\nbad\r\n"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。")});
        QVERIFY(form.systemEror);
        moveMouseOver(form.ExtGrid1);
        QTRY_VERIFY(!form.isVisible());
    }

    // Resetting the grid is refused while changes are unsaved; otherwise it asks with Cancel as
    // the default, and on OK it writes back the default columns, announces it and closes the
    // window.
    void gridInitRestoresTheDefaultColumns()
    {
        FinchRoot fx;
        ColumnDefs cols = buildDefaultColumns(96);
        cols[1].caption = QStringLiteral("名前");
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹")));
        QCOMPARE(writeColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), cols, 279), QString());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // Unsaved changes: only the request to save first appears, and nothing is reset.
        form.save1On = 1;
        form.GridInit->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("保存後に行って下さい。"));
        form.save1On = 0;
        messages.answers = {msg::ResultCancel};
        form.GridInit->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("表の列数、配置、項目名、列の設定が初期値に戻されます。\r入力済みデータ配置が変動する場合もあります。"));
        QCOMPARE(messages.messages.last().defaultButton, int(msg::DefCancel));
        QVERIFY(form.isVisible());
        messages.answers = {msg::ResultOk};
        form.GridInit->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("初期値に戻りました。一旦終了します。"));
        QVERIFY(!form.isVisible());
        const ColumnFileResult r = readColumnFile(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini")), QString(), 96);
        // The caption changed before the start is back to its default.
        QCOMPARE(r.columns[1].caption, QStringLiteral("品種名"));
    }
};

QTEST_MAIN(TestMasterWindow)
#include "test_master_window.moc"
