/*
 * Tests the pair index window by driving it through the main window on the finch pedigree. Each
 * slot builds an Open fixture, which writes the pedigree, opens TForm1, waits for start-up and
 * marks today's backup as made so editing commands are not stopped by the backup reminder. Slots
 * then show the window on a page with index(), act through its actions, buttons and grid, and
 * check grid rows, the scripted message texts and the files on disk. Answers for questions the
 * window asks are queued in messages.answers before the command that asks them.
 */
#include "finch_root.h"
#include "model/backup/backup.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_index_form.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using test_support::readBytes;

namespace {

// The main window on the finch pedigree (six pages), today's backup made.
struct Open
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;

    Open()
    {
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        // QTRY_VERIFY runs the event loop until form->mStart is false or the timeout fails the
        // test, so every slot starts after the main window has finished starting.
        QTRY_VERIFY(!form->mStart);
        backupDone();
    }
    ~Open()
    {
        // deleteAndRestoreAPage leaves save1On at 1 after a delete, so it is zeroed before close
        // in every slot.
        form->save1On = 0;
        form->close();
    }
    void backupDone()
    {
        // The time one second ago keeps the backup stamp strictly in the past.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->pet.dailyBackupTime = u"00:00"_s;
        // The stamp counts days since 1899-12-30, with the time of day as a fraction: 1900-01-01
        // at 06:00 gives 2 + 21600000/86400000 = 2.25.
        form->pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
    }
    // The index window shown and activated, on the page at position.
    TPairIndexForm* index(const QString& code = {}, int position = 1)
    {
        // setCurrentPage runs before show and activate, so activation already has a page to
        // select.
        TPairIndexForm* w = form->pairIndexForm();
        w->setCurrentPage(code, position);
        w->show();
        w->activate();
        return w;
    }
    QString page(int n) const { return pairing::pageFilePath(form->openedClass(), pedigree::pairCode(n)); }
};

QString codeAt(TPairIndexForm* w, int row)
{
    // Reads the code through the window's editing index, which is the index that edits change
    // while the window is open.
    return w->editing().index().pairCode(row);
}

} // namespace

// The record-page index window over the main window's page directory.
class TestPairIndexForm : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheCurrentPage()
    {
        Open o;
        TPairIndexForm* w = o.index(pedigree::pairCode(5), 2);
        QCOMPARE(w->windowTitle(), u"ペアリングIndex("_s + pairing::pairIndexPath(o.form->openedClass()) + u')');
        QCOMPARE(w->grid()->row(), 2);      // index order: the position
        QCOMPARE(w->grid()->rowCount(), 8); // one empty row after the six pages
        QVERIFY(!w->editing().editMode());
        QVERIFY(!w->DeleteRow->isEnabled());
        QVERIFY(!w->Print->isEnabled() && !w->EndAllSearch->isEnabled());
        w->reject();
        QVERIFY(o.form->sub.pairIndexWindow.width > 0); // the place is kept
        // The seven table rows left are the six pages plus the first row, the same count as the
        // grid without its empty row.
        QCOMPARE(w->editing().index().table.rows(), 7); // the empty row goes on closing

        // With pageSelectMode set to '1', activation finds the row by pair code, so pairCode(5)
        // lands on row 5 and position 2 is ignored.
        setFlag(o.form->min.minFlags, flag_pos::pageSelectMode, u'1');
        w = o.index(pedigree::pairCode(5), 2);
        QCOMPARE(w->grid()->row(), 5); // by pair code
        // Choosing: Enter gives OK with the row; in edit mode it does nothing.
        w->EditModeClick();
        w->chooseSelected();
        QVERIFY(w->isVisible());
        w->EditModeClick();
        // setCurrentCell takes the column first, so this selects row 4.
        w->grid()->setCurrentCell(1, 4);
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->selectedRow(), 4);
    }

    void deleteAndRestoreAPage()
    {
        Open o;
        TPairIndexForm* w = o.index();
        // The raw bytes are kept so the undo can be checked to bring back the identical file.
        const QByteArray page = readBytes(o.page(3));
        w->EditModeClick();
        QVERIFY(w->DeleteRow->isEnabled());
        w->grid()->setCurrentCell(1, 3);

        // Today's backup is missing: the reminder stops the delete.
        o.form->pet.lastBackupTime = 0;
        // A stamp of 0 lies far before today, so the delete stops at the reminder and row 3 keeps
        // page 3.
        w->DeleteRow->trigger();
        QCOMPARE(o.messages.texts().last(), backup::reminderText());
        QCOMPARE(codeAt(w, 3), pedigree::pairCode(3));
        o.backupDone();

        o.messages.answers = {msg::ResultOk};
        w->DeleteRow->trigger();
        QVERIFY(o.messages.texts().last().startsWith(u"このペアを削除すると子供達とのリンクは切れてしまい"_s));
        // The delete moves the later rows up: page 4 now sits at row 3 and its page file is gone.
        QCOMPARE(codeAt(w, 3), pedigree::pairCode(4));
        QVERIFY(!QFileInfo::exists(o.page(3)));
        QCOMPARE(w->CancelButton->text(), u"OK"_s);
        QCOMPARE(o.form->save1On, 1); // the parents lost their own pair code

        o.messages.answers = {msg::ResultOk};
        w->UndoDelete->trigger();
        QCOMPARE(o.messages.texts().last(), u"3行目に削除行を再生します。"_s);
        QCOMPARE(codeAt(w, 3), pedigree::pairCode(3));
        QCOMPARE(w->grid()->row(), 3);
        QCOMPARE(readBytes(o.page(3)), page);
        // Only one deletion is held, so a second undo has nothing to restore.
        w->UndoDelete->trigger();
        QCOMPARE(o.messages.texts().last(), u"元に戻せません。"_s);
        w->reject();
    }

    void insertAndMoveRows()
    {
        Open o;
        TPairIndexForm* w = o.index();
        w->EditModeClick();
        w->grid()->setCurrentCell(1, 2);
        o.messages.answers = {msg::ResultCancel};
        w->InsertRow->trigger();
        QCOMPARE(o.messages.texts().last(), u"2行目に空白行を挿入します。"_s);
        QCOMPARE(codeAt(w, 2), pedigree::pairCode(2)); // cancelled
        // The answer queue is now empty and this insert still goes ahead, pushing page 2 down to
        // row 3.
        w->InsertRow->trigger();
        QCOMPARE(codeAt(w, 2), QString());
        QCOMPARE(codeAt(w, 3), pedigree::pairCode(2));

        // The move starts with its message; the next Enter gives the target.
        w->grid()->setCurrentCell(1, 7);
        // After the insert, rows 1 to 7 hold page 1, the blank row and pages 2 to 6, so row 7
        // holds page 6.
        w->MoveRow->trigger();
        QCOMPARE(o.messages.texts().last(), u"7行目を移動します。移動先を指定下さい。"_s);
        QVERIFY(w->moving());
        w->grid()->setCurrentCell(1, 1);
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QVERIFY(!w->moving());
        QVERIFY(w->isVisible()); // Enter gave the target, it chose no page
        // Moving row 7 to row 1 puts page 6 first and shifts page 1 to row 2.
        QCOMPARE(codeAt(w, 1), pedigree::pairCode(6));
        QCOMPARE(codeAt(w, 2), pedigree::pairCode(1));
        const pairing::IndexRowsRead file = pairing::readIndexRows(pairing::pairIndexPath(o.form->openedClass()));
        // The move is written to the index file at once: its row 1, column 2 (the pair code
        // column) holds page 6.
        QCOMPARE(file.rows.value(1).value(2), pedigree::pairCode(6));
        w->reject();
    }

    // Two rows with one page number: the first is selected and everything but deleting waits for it.
    void duplicateRows()
    {
        Open o;
        pairing::PairIndex& index = o.form->pairIndex();
        // Table row 5 now repeats page 2's code, so rows 2 and 5 are duplicates before the window
        // opens.
        index.table.setCell(5, index.column(u"wcod"_s), pedigree::pairCode(2));
        TPairIndexForm* w = o.index({}, 6);
        // Position 6 is overridden: the first duplicate, row 2, is selected and edit mode is
        // forced on.
        QCOMPARE(w->grid()->row(), 2);
        QVERIFY(w->editing().duplicate());
        QVERIFY(w->EditMode->isChecked());
        const QByteArray before = readBytes(pairing::pairIndexPath(o.form->openedClass()));
        for (QAction* a : {w->FileSave, w->InsertRow, w->UpSort}) {
            a->trigger();
            QCOMPARE(o.messages.texts().last(), u"先に重複行を削除して下さい。"_s);
        }
        // Save, insert and sort each stop at the message, so the index file stays byte for byte
        // the same.
        QCOMPARE(readBytes(pairing::pairIndexPath(o.form->openedClass())), before);

        o.messages.answers = {msg::ResultOk};
        // Closing is refused too while duplicates remain, and the window stays visible.
        w->reject();
        QCOMPARE(o.messages.texts().last(), u"終了前に重複行を削除して下さい。"_s);
        QVERIFY(w->isVisible());

        w->grid()->setCurrentCell(1, 5);
        o.messages.answers = {msg::ResultOk};
        // Deleting the second duplicate removes only its index row; page 2's file stays, and after
        // that closing is allowed.
        w->DeleteRow->trigger();
        QCOMPARE(o.messages.texts().last(), u"5行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。"_s);
        QVERIFY(!w->editing().duplicate());
        QVERIFY(w->EditMode->isChecked());
        QVERIFY(QFileInfo::exists(o.page(2)));
        w->reject();
        QVERIFY(!w->isVisible());
    }

    // A code doubled in the editor after the window opened: the delete asks the doubled-row question.
    void deleteFindsCodesDoubledSinceActivation()
    {
        Open o;
        TPairIndexForm* w = o.index();
        QVERIFY(!w->editing().duplicate());
        w->EditModeClick();
        pairing::PairIndex& index = w->editing().index();
        // The duplicate is made after activation, so the delete must find it by checking the
        // current rows rather than a state recorded on opening.
        index.table.setCell(5, index.column(u"wcod"_s), pedigree::pairCode(2));
        w->grid()->setCurrentCell(1, 5);
        o.messages.answers = {msg::ResultOk};
        w->DeleteRow->trigger();
        QCOMPARE(o.messages.texts().last(), u"5行目の重複行だけを削除します。\rペアリング記録は消えずに残ります。"_s);
        QVERIFY(QFileInfo::exists(o.page(2)));
        // Page 6 moves up from row 6 to row 5 once the duplicate row is gone.
        QCOMPARE(codeAt(w, 5), pedigree::pairCode(6));
        w->reject();
    }

    void hiddenDissolvedPairs()
    {
        Open o;
        pairing::PairIndex& index = o.form->pairIndex();
        // A date in the wyme cell of row 2 is what lets the hide button hide that row.
        index.table.setCell(2, index.column(u"wyme"_s), u"2024.06.01"_s);
        TPairIndexForm* w = o.index();
        QCOMPARE(w->HideButton->text(), u"解散ペアを表示しない"_s);
        w->EditModeClick();
        // Hiding switches edit mode off; while the rows are hidden, both edit mode and title
        // editing are refused with the same message.
        w->HideButton->click();
        QCOMPARE(w->HideButton->text(), u"解散ペアを表示する"_s);
        QVERIFY(w->grid()->isRowHidden(1));
        QVERIFY(!w->EditMode->isChecked());
        QCOMPARE(w->grid()->cellText(0, 3), u"2"_s);

        w->EditModeClick();
        QCOMPARE(o.messages.texts().last(), u"解散ペアが非表示となっております。編集できません。"_s);
        QVERIFY(!w->EditMode->isChecked());
        w->editTitle(5);
        QCOMPARE(o.messages.texts().last(), u"解散ペアが非表示となっております。編集できません。"_s);
        QVERIFY(!w->titleEdit());

        w->HideButton->click();
        QVERIFY(!w->grid()->isRowHidden(1));
        // Showing the rows again stores '0' at position 18 of the option flags.
        QCOMPARE(o.form->pet.optionFlags.at(18), u'0');
        w->reject();
    }

    // Double-clicking a title opens the box; a new title fills the column and is written on closing.
    void columnTitle()
    {
        Open o;
        TPairIndexForm* w = o.index();
        // Column 2 cannot be renamed, and no edit box opens for it.
        w->editTitle(2);
        QCOMPARE(o.messages.texts().last(), u"この項目は変更できません。"_s);
        w->editTitle(5);
        QVERIFY(w->titleEdit());
        w->titleEdit()->setText(u"pLabel6"_s);
        // editingFinished closes the box and puts the new title at row 0 of column 5.
        emit w->titleEdit()->editingFinished();
        QVERIFY(!w->titleEdit());
        QCOMPARE(w->grid()->cellText(5, 0), u"pLabel6"_s);
        QCOMPARE(w->grid()->cellText(5, 3), pedigree::code(8)); // the female of page 3
        w->reject();
        // The new title reaches the columns file only when the window closes.
        const QStringList columns = text_file::readLines(pairing::pairIndexColumnsPath(o.form->openedClass())).lines;
        QVERIFY(columns.contains(u"pLabel6"_s));
    }

    // The grid takes the widths of the column list, the row numbers included, through column changes.
    void columnWidths()
    {
        Open o;
        TPairIndexForm* w = o.index();
        auto widths = [w] {
            QList<int> out;
            for (int c = 0; c < w->grid()->colCount(); ++c)
                out.append(w->grid()->colWidth(c));
            return out;
        };
        // Column 0 is the row numbers, 46 wide.
        QCOMPARE(widths(), (QList<int>{46, 160, 90, 90, 90, 46}));
        w->EditModeClick();
        w->grid()->setCurrentCell(2, 1);
        // The inserted column takes position 2 with width 80 and pushes the later widths right;
        // deleting it after the OK restores the original list.
        w->InsertCol->trigger();
        QCOMPARE(widths(), (QList<int>{46, 160, 80, 90, 90, 90, 46}));
        w->grid()->setCurrentCell(2, 1);
        o.messages.answers = {msg::ResultOk};
        w->DeleteCol->trigger();
        QCOMPARE(o.messages.texts().last(), u"【項目0】 を削除します。よろしいですか？"_s);
        QCOMPARE(widths(), (QList<int>{46, 160, 90, 90, 90, 46}));
        w->reject();
    }

    // Sorting by pair code and closing without saving: the order is back, the page stays selected.
    void sortedCloseUndoes()
    {
        Open o;
        TPairIndexForm* w = o.index();
        w->grid()->setCurrentCell(2, 2);
        // Sorting descending on the pair code column gives pages 6 to 1, so the selected page 2
        // moves from row 2 to row 5.
        w->DownSortButton->click();
        QCOMPARE(codeAt(w, 1), pedigree::pairCode(6));
        QCOMPARE(w->grid()->row(), 5); // the selected page went there
        w->SortUndo->trigger();
        QCOMPARE(codeAt(w, 1), pedigree::pairCode(1));
        // Only one sort can be undone; a second undo reports the error.
        w->SortUndo->trigger();
        QCOMPARE(o.messages.texts().last(), u"重大エラー！　ソート結果を元に戻せません。"_s);

        w->UpSortButton->click();
        w->grid()->setCurrentCell(2, 1);
        // Page 1 is on row 1 before this sort and goes to row 6 after it. Accepting without saving
        // brings back the old order, so selectedRow follows page 1 back to row 1.
        w->DownSort->trigger();
        w->accept();
        QCOMPARE(w->selectedRow(), 1);
        QCOMPARE(codeAt(w, 1), pedigree::pairCode(1));
    }

    // The page directory follows the small class; the window made for the old one goes.
    void directoryFollowsTheClass()
    {
        Open o;
        // QPointer becomes null when the window is deleted, which shows that rereading the index
        // destroys it.
        QPointer<TPairIndexForm> w = o.form->pairIndexForm();
        QCOMPARE(o.form->pairIndex().getIndexMax(), 6);
        text_file::writeLines(pairing::pairIndexPath(o.form->openedClass()),
                              {u" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"_s, u"1,a,BBP1-1,,,,"_s});
        // Rereading the one-page file written above sets getIndexMax to 1.
        o.form->ReadPairIndex();
        QVERIFY(w.isNull());
        QCOMPARE(o.form->pairIndex().getIndexMax(), 1);
    }
};

QTEST_MAIN(TestPairIndexForm)
#include "test_pair_index_form.moc"
