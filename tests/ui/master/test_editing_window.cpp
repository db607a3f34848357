/*
 * Tests editing of the master table in the main window through its click handlers, keyboard input,
 * input-method commits and the clipboard. The nested Open struct gives each test a shown window
 * over a fresh fixture with a scripted message handler. It clears the change markers on the way
 * out. Tests read the table with master.cell(row, column) and the shown messages with texts(). The
 * fixture's rows carry the codes BB1-1, BB1-2 and BB1-3 in column 2, and there are 26 column
 * definitions.
 */
#include "ui/master/main_window.h"
#include "model/master/master_editing.h"
#include "model/core/message.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

using namespace test_support;

// Editing the master in the main window: rows, columns, clipboard, Enter and undo.
class TestEditingWindow : public QObject
{
    Q_OBJECT

    struct Open
    {
        // Member order matters: fx and messages are built before the form that uses fx.paths, and
        // the form is destroyed first.
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form{fx.paths};
        Open()
        {
            form.show();
            // A failed wait here is recorded and ends only the constructor; the test body still
            // runs.
            QTRY_VERIFY(!form.mStart);
        }
        ~Open()
        {
            // Both change markers are cleared before close(), whose result is not checked here.
            form.save1On = 0;
            form.ExtGrid1->FModified = false;
            form.close();
        }
    };

private slots:
    void pasteOfWholeRowsInsertsRows()
    {
        Open o;
        TForm1& f = o.form;
        // QRect takes x as the column and y as the row, like setCurrentCell(column, row), while
        // master.cell takes (row, column). This selection covers columns 1 to the last of rows 1
        // and 2, which is a whole-row copy.
        f.ExtGrid1->setGridSelection(QRect(1, 1, f.master.columns() - 1, 2));
        f.Copy1Click();
        const int rowsBefore = f.master.rows();
        f.ExtGrid1->setCurrentCell(1, 3);
        f.ExtGrid1->setGridSelection(QRect(1, 3, 1, 1));
        // A whole-row paste at a one-cell selection inserts the two rows at row 3 instead of
        // overwriting. BB1-3 moves from row 3 to row 5, and column 0 is renumbered.
        f.Past1Click();
        QCOMPARE(f.master.rows(), rowsBefore + 2);
        QCOMPARE(f.master.cell(2, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(3, 2), QStringLiteral("BB1-1"));
        QCOMPARE(f.master.cell(4, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(5, 2), QStringLiteral("BB1-3")); // the rows below moved down
        QCOMPARE(f.master.cell(5, 0), QStringLiteral("5"));
        // The memo text with a comma survives the copy as one cell.
        QCOMPARE(f.master.cell(3, 17), QStringLiteral("備考,カンマ"));
        QVERIFY(f.save1On > 0);
    }

    void pasteRefusals()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setGridSelection(QRect(1, 1, f.master.columns() - 1, 1));
        f.Copy1Click();
        f.ExtGrid1->setCurrentCell(3, 2);
        f.ExtGrid1->setGridSelection(QRect(3, 2, 1, 1));
        // A whole-row paste with the caret outside the breed-name column is refused with a request
        // to pick that column.
        f.Past1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("品種名のセル（桁）を指定して下さい。"));
        QApplication::clipboard()->clear();
        f.Past1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("クリップボードが空です。貼り付けできません。"));
        QCOMPARE(o.messages.messages.last().kind, int(msg::Warning));
        // A piece of text from elsewhere goes in at the caret.
        QApplication::clipboard()->setText(QStringLiteral("ｘｙ"));
        f.ExtGrid1->setCurrentCell(4, 2);
        f.ExtGrid1->setGridSelection(QRect(4, 2, 1, 1));
        f.Past1Click();
        QVERIFY(f.master.cell(2, 4).contains(QStringLiteral("ｘｙ")));
    }

    void pastedLookAlikesAndUnsavableText()
    {
        Open o;
        TForm1& f = o.form;
        // The wave dash U+301C and the minus U+2212 arrive as the full-width ～ and －, as the
        // expected text shows.
        QApplication::clipboard()->setText(QStringLiteral("1\u301C2\u2212"));
        f.ExtGrid1->setCurrentCell(17, 2);
        f.ExtGrid1->setGridSelection(QRect(17, 2, 1, 1));
        f.Past1Click();
        QCOMPARE(f.master.cell(2, 17), QStringLiteral("1～2－"));
        QApplication::clipboard()->setText(QStringLiteral("鳥😀"));
        // Text with a character the files cannot hold is refused as a whole, and the cell keeps
        // its earlier text.
        f.Past1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("保存できない文字が含まれているため貼り付けできません。"));
        QCOMPARE(f.master.cell(2, 17), QStringLiteral("1～2－"));
        // A character that reached a cell otherwise is named when the save fails.
        f.master.setCell(3, 17, QStringLiteral("😀"));
        f.FileSaveClick();
        QVERIFY(o.messages.texts().last().startsWith(
            QStringLiteral("個体マスターファイルの保存に失敗しました。\r3行目の「")));
        QVERIFY(o.messages.texts().last().contains(QStringLiteral("保存できない文字")));
    }

    // Pasted lines that reach past the last row make the table grow, up to the row limit; what is
    // still left over is said with its count.
    void largePastesGrowTheTable_data()
    {
        // The table has dataRows rows below header row 0 and grows to at most 9999 data rows. For
        // example, 15 lines pasted at row 9990 fill rows 9990 to 9999, leaving 5 lines over. Five
        // whole rows inserted at row 1 of 9996 rows let only 3 fit, leaving 2.
        QTest::addColumn<int>("dataRows");   // rows of the table before the paste
        QTest::addColumn<bool>("wholeRows"); // a whole-row copy of this table, else text from elsewhere
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("atRow");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("leftOut"); // 0: no message
        QTest::newRow("cells at the last row") << 6 << false << 40 << 6 << 45 << 0;
        QTest::newRow("cells up to the limit") << 9990 << false << 15 << 9990 << 9999 << 5;
        QTest::newRow("whole rows up to the limit") << 9996 << true << 5 << 1 << 9999 << 2;
    }
    void largePastesGrowTheTable()
    {
        QFETCH(int, dataRows);
        QFETCH(bool, wholeRows);
        QFETCH(int, lines);
        QFETCH(int, atRow);
        QFETCH(int, rowsAfter);
        QFETCH(int, leftOut);
        Open o;
        TForm1& f = o.form;
        // One extra row for the header; renumber fills column 0 with the row numbers.
        f.master.setRowCount(dataRows + 1);
        f.master.renumber();
        if (wholeRows) {
            // Rows copied from the table itself (from row 4 on), then pasted back at the top.
            for (int i = 1; i <= lines; ++i)
                f.master.setCell(3 + i, 1, QStringLiteral("行%1").arg(i));
            f.ExtGrid1->setGridSelection(QRect(1, 4, f.master.columns() - 1, lines));
            f.Copy1Click();
        } else {
            QString text;
            for (int i = 1; i <= lines; ++i)
                text += QStringLiteral("行%1\tメモ%1\r\n").arg(i);
            QApplication::clipboard()->setText(text);
        }
        f.ExtGrid1->setCurrentCell(1, atRow);
        f.ExtGrid1->setGridSelection(QRect(1, atRow, 1, 1));
        f.Past1Click();

        QCOMPARE(f.master.rows() - 1, rowsAfter);
        // With 15 lines and 5 left out, 10 arrive, so 行10 lands at row 9999.
        const int arrived = lines - leftOut;
        QCOMPARE(f.master.cell(atRow, 1), QStringLiteral("行1"));
        QCOMPARE(f.master.cell(atRow + arrived - 1, 1), QStringLiteral("行%1").arg(arrived));
        if (wholeRows)
            QCOMPARE(f.master.cell(atRow + arrived, 2), QStringLiteral("BB1-1")); // the rows below moved down
        else
            QCOMPARE(f.master.cell(atRow + arrived - 1, 2), QStringLiteral("メモ%1").arg(arrived));
        QCOMPARE(f.master.cell(f.master.rows() - 1, 0), QString::number(f.master.rows() - 1));
        if (leftOut == 0) {
            QCOMPARE(o.messages.texts(), QStringList());
        } else {
            QCOMPARE(o.messages.texts(),
                     QStringList{QStringLiteral("最大行に達しました。%1行は貼り付けできませんでした。").arg(leftOut)});
            QCOMPARE(o.messages.messages.last().kind, int(msg::Warning));
        }
    }

    // Each row command is one step back, also when the same command follows itself.
    void everyRowCommandIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete line") << QStringLiteral("delete");
        QTest::newRow("cut whole rows") << QStringLiteral("cut");
        QTest::newRow("insert line") << QStringLiteral("insert");
        QTest::newRow("paste whole rows") << QStringLiteral("paste");
    }
    void everyRowCommandIsOneUndoStep()
    {
        QFETCH(QString, command);
        Open o;
        TForm1& f = o.form;
        // The codes in column 2 of rows 1 to 4 serve as the table's fingerprint before and after
        // each step.
        auto codes = [&f] {
            QStringList l;
            for (int r = 1; r <= 4; ++r)
                l.append(f.master.cell(r, 2));
            return l;
        };
        if (command == QStringLiteral("paste")) {
            // For the paste case, row 3 is copied whole once, before the starting state is
            // recorded.
            f.ExtGrid1->setGridSelection(QRect(1, 3, f.master.columns() - 1, 1));
            f.Copy1Click();
        }
        const QStringList start = codes();
        auto run = [&] {
            f.ExtGrid1->setCurrentCell(1, 1);
            f.ExtGrid1->setGridSelection(QRect(1, 1, 1, 1));
            if (command == QStringLiteral("delete")) {
                f.DeleteLineClick();
            } else if (command == QStringLiteral("cut")) {
                f.ExtGrid1->setGridSelection(QRect(1, 1, f.master.columns() - 1, 1));
                f.Cut1Click();
            } else if (command == QStringLiteral("insert")) {
                f.InsertLineClick();
            } else {
                f.Past1Click();
            }
        };
        // Each run has to change the fingerprint; otherwise the undo checks below would prove
        // nothing.
        run();
        const QStringList afterFirst = codes();
        QVERIFY(afterFirst != start);
        run();
        const QStringList afterSecond = codes();
        QVERIFY(afterSecond != afterFirst);

        f.Undo1Click();
        QCOMPARE(codes(), afterFirst);
        f.Undo1Click();
        QCOMPARE(codes(), start);
        f.Redo1Click();
        QCOMPARE(codes(), afterFirst);
        f.Redo1Click();
        QCOMPARE(codes(), afterSecond);
        // After both steps are redone there is nothing left to redo.
        QVERIFY(!f.Redo1->isEnabled());
    }

    // A character the files cannot hold is refused with the paste's message; look-alikes of CP932
    // characters become those characters, as when pasting.
    void typedCharactersThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("refused");
        QTest::newRow("emoji") << QStringLiteral("鳥😀") << QStringLiteral("鳥") << true;
        QTest::newRow("wave dash") << QStringLiteral("1\u301C2") << QStringLiteral("1～2") << false;
        QTest::newRow("plain") << QStringLiteral("白") << QStringLiteral("白") << false;
    }
    void typedCharactersThatCannotBeSaved()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(bool, refused);
        Open o;
        TForm1& f = o.form;
        const int remarks = f.positions.wbik();
        f.ExtGrid1->setFocus();
        f.ExtGrid1->setCurrentCell(remarks, 2);
        // The commit string reaches the grid as if an input method had committed it at the remarks
        // cell of row 2. With "鳥😀" the cell ends as 鳥 and the paste's refusal message is shown.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(f.ExtGrid1, &commit);
        QCOMPARE(f.master.cell(2, remarks), cell);
        if (refused)
            QCOMPARE(o.messages.texts(),
                     QStringList{QStringLiteral("保存できない文字が含まれているため貼り付けできません。")});
        else
            QCOMPARE(o.messages.texts(), QStringList());
    }

    void cutOfWholeRowsMovesTheRestUp()
    {
        Open o;
        TForm1& f = o.form;
        const int rows = f.master.rows();
        f.ExtGrid1->setCurrentCell(2, 1);
        // The whole current row goes: the row count drops by one and BB1-2 moves up to row 1. The
        // removed row reaches the clipboard tab-separated, starting with the class name and the
        // code.
        f.DeleteLineClick();
        QCOMPARE(f.master.rows(), rows - 1);
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(1, 0), QStringLiteral("1"));
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("十姉妹\tBB1-1\t")));
    }

    void insertColumnLimitAndKinds()
    {
        Open o;
        TForm1& f = o.form;
        // Columns are inserted at column 3, right of the code column, so wcod stays 2.
        while (f.columns.size() < 32) {
            f.ExtGrid1->setCurrentCell(3, 1);
            f.InsertColClick();
        }
        QCOMPARE(f.master.columns(), 32);
        // The 33rd column is still accepted, but the 34th is refused and the table is left
        // unchanged.
        f.InsertColClick(); // 33 columns is still allowed
        QCOMPARE(f.columns.size(), 33);
        QCOMPARE(f.master.columns(), 33);
        f.InsertColClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("これ以上挿入できません。"));
        QCOMPARE(f.columns.size(), 33);
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-1"));
        QCOMPARE(f.positions.wcod(), 2);
    }

    void deletingProtectedColumnsIsRefused()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setCurrentCell(f.positions.whin(), 1);
        // The breed-name column cannot be deleted at all, while the remarks column asks first:
        // Cancel keeps all 26 columns, and Ok removes it, after which wbik gives -1.
        f.DeleteColClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("この列は削除できません。"));
        QCOMPARE(f.columns.size(), 26);
        f.ExtGrid1->setCurrentCell(f.positions.wbik(), 1);
        o.messages.answers = {msg::ResultCancel};
        f.DeleteColClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("【備考】 を削除します。よろしいですか？"));
        QCOMPARE(f.columns.size(), 26);
        o.messages.answers = {msg::ResultOk};
        f.DeleteColClick();
        QCOMPARE(f.columns.size(), 25);
        QCOMPARE(f.positions.wbik(), -1);
        QCOMPARE(f.master.columns(), 25);
    }

    void firstInsertedColumnBecomesSiblingCode()
    {
        Open o;
        TForm1& f = o.form;
        const int sibling = f.positions.wfco();
        f.ExtGrid1->setCurrentCell(sibling, 1);
        // memoryBoxOn is cleared because a set memory box blocks column inserts, as
        // memoryBoxBlocksColumnChanges shows.
        f.memoryBoxOn = false;
        // Remove the sibling-code column from the definitions as an older table would lack it.
        f.columns.removeAt(sibling);
        f.master.removeColumnAt(sibling);
        // The positions are recomputed from the shortened definitions, so wfco reports -1 before
        // the insert.
        f.positions = findColumnPositions(f.columns);
        QCOMPARE(f.positions.wfco(), -1);
        f.ExtGrid1->setCurrentCell(3, 1);
        // With no sibling-code column present, the new column takes that kind and caption, and
        // familyflg is set.
        f.InsertColClick();
        QCOMPARE(f.columns[3].kind, QStringLiteral("wfco"));
        QCOMPARE(f.columns[3].caption, QStringLiteral("兄弟ｺｰﾄﾞ"));
        QCOMPARE(f.positions.wfco(), 3);
        QVERIFY(f.familyflg);
    }

    void columnInsertIsUndone()
    {
        Open o;
        TForm1& f = o.form;
        const ColumnDefs before = f.columns;
        f.ExtGrid1->setCurrentCell(4, 1);
        // A plain insert at column 4 adds a column of kind tempK0. Undo must give definitions
        // equal to the saved copy and bring 自家生 back into column 4.
        f.InsertColClick();
        QCOMPARE(f.columns.size(), 27);
        QVERIFY(f.Undo1->isEnabled());
        f.Undo1Click();
        QVERIFY(f.columns == before);
        QCOMPARE(f.master.columns(), 26);
        QCOMPARE(f.master.cell(1, 4), QStringLiteral("自家生"));
        QCOMPARE(f.positions.wcod(), 2);
        f.Redo1Click();
        QCOMPARE(f.columns.size(), 27);
        QCOMPARE(f.columns[4].kind, QStringLiteral("tempK0"));
    }

    void memoryBoxBlocksColumnChanges()
    {
        Open o;
        TForm1& f = o.form;
        f.memoryBoxOn = true;
        f.InsertColClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("記憶ボックス使用中は挿入できません。"));
        f.DeleteColClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("記憶ボックス使用中は削除できません。"));
        QCOMPARE(f.columns.size(), 26);
    }

    void newAnimalGetsTheNextCode()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setFocus();
        f.ExtGrid1->setCurrentCell(f.positions.whin(), 4);
        // Plain keys and an input-method commit both add to the name cell of row 4, giving
        // "jyuu十姉妹".
        QTest::keyClicks(f.ExtGrid1, QStringLiteral("jyuu"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("十姉妹"));
        QApplication::sendEvent(f.ExtGrid1, &commit);
        QCOMPARE(f.master.cell(4, 1), QStringLiteral("jyuu十姉妹"));
        // Enter on a new animal's name gives it the next code, BB1-4, updates the Max panel and
        // moves one cell right.
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.master.cell(4, 2), QStringLiteral("BB1-4"));
        QCOMPARE(f.maxPanel()->text(), QStringLiteral("Max 4"));
        QCOMPARE(f.ExtGrid1->col(), 2); // Enter moves right
        QVERIFY(f.save1On > 0);
    }

    // Text typed into a cell but not yet entered is entered first: Undo takes back that text, and Redo
    // brings it again, instead of dropping it with the step before.
    void undoEntersTheTypedCellFirst()
    {
        Open o;
        TForm1& f = o.form;
        // Column 17 is the memo column the fixture fills (it holds 備考,カンマ in row 3).
        const int memo = 17;
        f.ExtGrid1->setFocus();
        f.ExtGrid1->setCurrentCell(memo, 2);
        QTest::keyClicks(f.ExtGrid1, QStringLiteral("x"));
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        const QString entered = f.master.cell(2, memo);
        const QString before = f.master.cell(3, memo);
        f.ExtGrid1->setCurrentCell(memo, 3);
        // These keys are typed into row 3 but not entered with Return, which is the case this test
        // is about.
        QTest::keyClicks(f.ExtGrid1, QStringLiteral("abc"));
        const QString typed = f.master.cell(3, memo);
        QVERIFY(typed.endsWith(QStringLiteral("abc")));

        f.Undo1Click();
        QCOMPARE(f.master.cell(3, memo), before);
        QCOMPARE(f.master.cell(2, memo), entered);
        QVERIFY(f.Redo1->isEnabled());
        f.Redo1Click();
        QCOMPARE(f.master.cell(3, memo), typed);
        QCOMPARE(f.master.cell(2, memo), entered);
    }

    void enterDirectionsAndContinuousCopy()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setFocus();
        // With EnterDown, Return moves from row 1 to row 2 in the same column; with EnterStop,
        // Return leaves the caret where it is.
        f.EnterDown->trigger();
        f.ExtGrid1->setCurrentCell(12, 1);
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.ExtGrid1->row(), 2);
        QCOMPARE(f.ExtGrid1->col(), 12);
        f.EnterStop->trigger();
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.ExtGrid1->row(), 2);

        f.ExtGrid1->setCurrentCell(12, 1);
        // While continuous copy is on, each Down copies the current cell into the row below; row 1
        // of column 12 holds "A". CancelCpy clears the status text, after which Down no longer
        // copies.
        f.ContCopy->trigger();
        QCOMPARE(f.statusPanel()->text(),
                 QStringLiteral("現在のセルを下方へ連続複写します。↓キーを押して下さい。　中止：[F12]"));
        QTest::keyClick(f.ExtGrid1, Qt::Key_Down);
        QTest::keyClick(f.ExtGrid1, Qt::Key_Down);
        QCOMPARE(f.master.cell(2, 12), QStringLiteral("A"));
        QCOMPARE(f.master.cell(3, 12), QStringLiteral("A"));
        f.CancelCpy->trigger();
        QCOMPARE(f.statusPanel()->text(), QString());
        QTest::keyClick(f.ExtGrid1, Qt::Key_Down);
        QCOMPARE(f.master.cell(4, 12), QString());
    }

    void downOnTheLastRowAddsARow()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setFocus();
        const int rows = f.master.rows();
        // The caret is put on the last data row, so Down has to add a row; the new row gets its
        // number in column 0 and becomes current.
        f.ExtGrid1->setCurrentCell(3, rows - 1);
        QTest::keyClick(f.ExtGrid1, Qt::Key_Down);
        QCOMPARE(f.master.rows(), rows + 1);
        QCOMPARE(f.master.cell(rows, 0), QString::number(rows));
        QCOMPARE(f.ExtGrid1->row(), rows);
    }

    void pageDownAddsARowWhileRowsAreHidden()
    {
        Open o;
        TForm1& f = o.form;
        f.master.setCell(2, f.positions.whsk(), QStringLiteral("山田様")); // sold
        // Option flag position 14 is set to '1' before hideSpecificRows is called, and the rows
        // are shown again at the end so the window is left as it was.
        setFlag(f.pet.optionFlags, 14, u'1');
        f.hideSpecificRows(true);
        QVERIFY(f.specificRowsHidden());
        f.ExtGrid1->setFocus();
        const int rows = f.master.rows();
        f.ExtGrid1->setCurrentCell(3, rows - 1);
        QTest::keyClick(f.ExtGrid1, Qt::Key_PageDown);
        QCOMPARE(f.master.rows(), rows + 1);
        f.hideSpecificRows(false);
    }

    void rowDragAndCaptionEdit()
    {
        Open o;
        TForm1& f = o.form;
        // Moving row 1 to row 3 shifts the rows between it up and renumbers column 0.
        f.moveRowTo(1, 3);
        QCOMPARE(f.master.cell(3, 2), QStringLiteral("BB1-1"));
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(3, 0), QStringLiteral("3"));
        // The caption is trimmed before it is stored; the header cell in row 0 is compared
        // trimmed.
        f.setColumnCaption(4, QStringLiteral("  生まれ  "));
        QCOMPARE(f.columns[4].caption, QStringLiteral("生まれ"));
        QCOMPARE(f.master.cell(0, 4).trimmed(), QStringLiteral("生まれ"));
        // One Undo after the move and the caption edit brings BB1-1 back to row 1.
        f.Undo1Click();
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-1"));
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include provides the
// meta-object for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestEditingWindow)
#include "test_editing_window.moc"
