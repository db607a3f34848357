/*
 * Drives TForm1 over a FinchRoot fixture by calling its menu handlers and sending keys to
 * ExtGrid1. It then checks the master table, the column definitions, the kind positions and the
 * messages recorded by the scripted handler, whose answers list supplies replies to questions.
 * setCurrentCell and QRect take the column first, while master.cell takes the row first, so (4, 2)
 * in the grid is cell(2, 4) in the table. Each test builds its own Open, so every test starts from
 * the same fixture data.
 */
#include "core/main_window.h"
#include "core/master_editing.h"
#include "core/message.h"
#include "finch_root.h"
#include "grid/ext_grid.h"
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
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form{fx.paths};
        Open()
        {
            form.show();
            // QTRY_VERIFY keeps processing events until mStart clears, so every test begins after
            // the form's start-up.
            QTRY_VERIFY(!form.mStart);
        }
        ~Open()
        {
            // Clearing save1On and FModified before close means closing does not find unsaved
            // changes.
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
        // The rectangle covers rows 1–2 across every column but 0, which makes the copy a copy of
        // whole rows.
        f.ExtGrid1->setGridSelection(QRect(1, 1, f.master.columns() - 1, 2));
        f.Copy1Click();
        const int rowsBefore = f.master.rows();
        // Pasting whole rows at row 3 inserts them there instead of overwriting. Old row 3 (BB1-3)
        // moves to row 5, and the number column is renumbered.
        f.ExtGrid1->setCurrentCell(1, 3);
        f.ExtGrid1->setGridSelection(QRect(1, 3, 1, 1));
        f.Past1Click();
        QCOMPARE(f.master.rows(), rowsBefore + 2);
        QCOMPARE(f.master.cell(2, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(3, 2), QStringLiteral("BB1-1"));
        QCOMPARE(f.master.cell(4, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(5, 2), QStringLiteral("BB1-3")); // the rows below moved down
        QCOMPARE(f.master.cell(5, 0), QStringLiteral("5"));
        // The pasted copy of row 1 keeps the comma inside its 備考 cell.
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
        // A whole-row clipboard pasted at column 3 is refused. Rows can only go in at the 品種名
        // column.
        f.Past1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("品種名のセル（桁）を指定して下さい。"));
        QApplication::clipboard()->clear();
        f.Past1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("クリップボードが空です。貼り付けできません。"));
        // An empty clipboard gives a warning rather than a plain message.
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
        // U+301C and U+2212 are turned into the fullwidth tilde and fullwidth hyphen-minus as they
        // are pasted.
        QApplication::clipboard()->setText(QStringLiteral("1\u301C2\u2212"));
        f.ExtGrid1->setCurrentCell(17, 2);
        f.ExtGrid1->setGridSelection(QRect(17, 2, 1, 1));
        f.Past1Click();
        QCOMPARE(f.master.cell(2, 17), QStringLiteral("1～2－"));
        QApplication::clipboard()->setText(QStringLiteral("鳥😀"));
        // Text with a character the save cannot write is refused whole, and the cell keeps its
        // previous text.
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

    void cutOfWholeRowsMovesTheRestUp()
    {
        Open o;
        TForm1& f = o.form;
        const int rows = f.master.rows();
        // The current cell is column 2 of row 1. Deleting the line copies that row to the
        // clipboard with tab separators, starting at the 品種名 column.
        f.ExtGrid1->setCurrentCell(2, 1);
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
        // The fixture starts with 26 columns, and each insert goes in at column 3, so wcod at
        // column 2 never moves.
        while (f.columns.size() < 32) {
            f.ExtGrid1->setCurrentCell(3, 1);
            f.InsertColClick();
        }
        QCOMPARE(f.master.columns(), 32);
        // The limit is 33: the 33rd insert succeeds and the next one is refused.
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
        // 品種名 cannot be deleted at all. For 備考 the first scripted answer is Cancel, which leaves
        // all 26 columns, and the second is Ok, which deletes it.
        f.ExtGrid1->setCurrentCell(f.positions.whin(), 1);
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
        // Once its column is gone, the wbik position reads −1.
        QCOMPARE(f.positions.wbik(), -1);
        QCOMPARE(f.master.columns(), 25);
    }

    void firstInsertedColumnBecomesSiblingCode()
    {
        Open o;
        TForm1& f = o.form;
        const int sibling = f.positions.wfco();
        f.ExtGrid1->setCurrentCell(sibling, 1);
        // The memory box blocks column inserts, so it is switched off first.
        f.memoryBoxOn = false;
        // Remove the sibling-code column from the definitions as an older table would lack it.
        f.columns.removeAt(sibling);
        f.master.removeColumnAt(sibling);
        // Positions are recomputed by hand because the columns were edited directly rather than
        // through the form.
        f.positions = findColumnPositions(f.columns);
        QCOMPARE(f.positions.wfco(), -1);
        f.ExtGrid1->setCurrentCell(3, 1);
        // With no wfco column, the first column inserted takes that kind and the 兄弟ｺｰﾄﾞ caption,
        // and familyflg is set.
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
        f.InsertColClick();
        QCOMPARE(f.columns.size(), 27);
        QVERIFY(f.Undo1->isEnabled());
        // Undo restores the definitions, the table width, the cell contents and the kind
        // positions. Redo puts back a tempK0 column at 4.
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
        // The typed keys and the input-method commit both go into the 品種名 cell of the empty row 4.
        QTest::keyClicks(f.ExtGrid1, QStringLiteral("jyuu"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("十姉妹"));
        QApplication::sendEvent(f.ExtGrid1, &commit);
        QCOMPARE(f.master.cell(4, 1), QStringLiteral("jyuu十姉妹"));
        // Enter on a row with a new name gives it the next code after the current highest, BB1-3 →
        // BB1-4, and the Max panel follows.
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.master.cell(4, 2), QStringLiteral("BB1-4"));
        QCOMPARE(f.maxPanel()->text(), QStringLiteral("Max 4"));
        QCOMPARE(f.ExtGrid1->col(), 2); // Enter moves right
        QVERIFY(f.save1On > 0);
    }

    void enterDirectionsAndContinuousCopy()
    {
        Open o;
        TForm1& f = o.form;
        f.ExtGrid1->setFocus();
        // With EnterDown, Enter at (12, 1) moves to row 2 in the same column. With EnterStop,
        // Enter leaves the caret where it is.
        f.EnterDown->trigger();
        f.ExtGrid1->setCurrentCell(12, 1);
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.ExtGrid1->row(), 2);
        QCOMPARE(f.ExtGrid1->col(), 12);
        f.EnterStop->trigger();
        QTest::keyClick(f.ExtGrid1, Qt::Key_Return);
        QCOMPARE(f.ExtGrid1->row(), 2);

        f.ExtGrid1->setCurrentCell(12, 1);
        // Continuous copy writes the current cell's value into each row the Down key reaches,
        // until CancelCpy clears it and empties the status panel.
        f.ContCopy->trigger();
        QCOMPARE(f.statusPanel()->text(), QStringLiteral("現在のセルを下方へ連続複写します。↓キーを押して下さい。　中止：[F12]"));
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
        f.ExtGrid1->setCurrentCell(3, rows - 1);
        // Down on the last row appends a row, numbered by its position.
        QTest::keyClick(f.ExtGrid1, Qt::Key_Down);
        QCOMPARE(f.master.rows(), rows + 1);
        QCOMPARE(f.master.cell(rows, 0), QString::number(rows));
        QCOMPARE(f.ExtGrid1->row(), rows);
    }

    void pageDownAddsARowWhileRowsAreHidden()
    {
        Open o;
        TForm1& f = o.form;
        // Row 2 gets a value in the whsk column, and option flag 14 is set to '1' before hiding.
        // That way rows are actually hidden while PageDown is tested.
        f.master.setCell(2, f.positions.whsk(), QStringLiteral("山田様")); // sold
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
        // Moving row 1 to row 3 shifts rows 2–3 up by one, and the number column is renumbered.
        f.moveRowTo(1, 3);
        QCOMPARE(f.master.cell(3, 2), QStringLiteral("BB1-1"));
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-2"));
        QCOMPARE(f.master.cell(3, 0), QStringLiteral("3"));
        // The caption is trimmed before it is stored in both the definitions and header row 0.
        f.setColumnCaption(4, QStringLiteral("  生まれ  "));
        QCOMPARE(f.columns[4].caption, QStringLiteral("生まれ"));
        QCOMPARE(f.master.cell(0, 4).trimmed(), QStringLiteral("生まれ"));
        f.Undo1Click();
        QCOMPARE(f.master.cell(1, 2), QStringLiteral("BB1-1"));
    }
};

QTEST_MAIN(TestEditingWindow)
#include "test_editing_window.moc"
