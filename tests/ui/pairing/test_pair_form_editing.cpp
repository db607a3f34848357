/*
 * Qt Test slots drive the pairing window's table editing through the Open helper. Open writes the
 * finch pedigree, opens the main window, makes today's backup count as done, triggers the Pairing
 * action and keeps the resulting TPairForm in pair. Each slot builds its own Open, acts on the
 * form's grid, actions and boxes, then checks cell texts, the clipboard, the status text and the
 * message texts collected by ScriptedMessageHandler. That handler's answers list scripts the
 * replies to questions. The destructor hides the pairing window and closes the main window with
 * save1On set to 0.
 */
#include "finch_root.h"
#include "model/core/message.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "test_support.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The main window on the finch pedigree, today's backup made, and its pairing window open on page 1.
struct Open
{
    FinchRoot fx;
    // Collects every shown message text in messages and replies with the entries of answers in
    // order, so a slot queues answers before a command that asks.
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;
    // Null until the Pairing action has run; smallClassBox sets it back to null while the window
    // is replaced, and the destructor then skips hiding it.
    TPairForm* pair = nullptr;

    Open()
    {
        // A failed write aborts the whole run, since no slot can work without the pedigree on
        // disk.
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        // A second small class to switch to.
        QFile::copy(fx.root(u"鳥類/フィンチ/十姉妹.csv"_s), fx.root(u"鳥類/フィンチ/文鳥.csv"_s));
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        // Polls, with events processed, until the main window's mStart reads false; the backup
        // fields below are set only after that.
        QTRY_VERIFY(!form->mStart);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->pet.dailyBackupTime = u"00:00"_s;
        // Day count since 1899-12-30 plus the elapsed fraction of the day, taken one second in the
        // past, with the daily backup time at midnight; for 1900-01-01 12:00 this would give 2 +
        // 43200000 / 86400000 = 2.5.
        form->pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        form->findChild<QAction*>(u"Pairing"_s)->trigger();
        pair = form->pairForm();
        // Startup messages are dropped so that each slot's message checks start empty.
        messages.messages.clear();
    }
    ~Open()
    {
        if (pair)
            pair->hide();
        form->save1On = 0;
        form->close();
    }
    // Both helpers take the column first, then the row.
    TExtGrid* grid() const { return pair->ExtGrid1; }
    QString cell(int col, int row) const { return pair->ExtGrid1->cellText(col, row); }
};

QString clipboard()
{
    return QApplication::clipboard()->text();
}

} // namespace

// Table editing of the pairing window: clipboard, undo, continuous copy, the memory-box list, and the
// commands around the page panel (Esc, box heights, the small-class box).
class TestPairFormEditing : public QObject
{
    Q_OBJECT

private slots:
    // Ctrl+S belongs to continuous copy, so FileSave carries no shortcut; every checked command
    // must be enabled and absent from laterCommands, and a failure names the action's text.
    void commandKeys()
    {
        Open o;
        QVERIFY(o.pair->FileSave->shortcut().isEmpty());
        QCOMPARE(o.pair->ContCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(o.pair->CancelCopy->shortcut(), QKeySequence(Qt::Key_F12));
        QCOMPARE(o.pair->Undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        QCOMPARE(o.pair->Cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        QCOMPARE(o.pair->Copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(o.pair->Paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        for (QAction* a : {o.pair->Undo, o.pair->Cut, o.pair->Copy, o.pair->Paste, o.pair->ContCopy, o.pair->CancelCopy,
                           o.pair->FitFontHeight})
            QVERIFY2(a->isEnabled() && !o.pair->laterCommands.contains(a), qPrintable(a->text()));
    }

    // Copy, paste (a date column takes one cell), cut and undo on the results table; a deleted row goes to
    // the clipboard first and undo brings it back.
    void resultsClipboardAndUndo()
    {
        Open o;
        TExtGrid* grid = o.grid();
        grid->setCellText(2, 1, u"12"_s);
        grid->setCellText(3, 1, u"10"_s);
        // QRect(x, y, w, h) here covers columns 2 and 3 of row 1; the copied text separates cells
        // with a tab and ends each row with CRLF.
        grid->setGridSelection(QRect(2, 1, 2, 1));
        o.pair->CopyClick();
        QCOMPARE(clipboard(), u"12\t10\r\n"_s);

        // Column 1 is a date column: the two-cell clipboard is refused with one message and the
        // cell stays empty.
        grid->setCurrentCell(1, 1); // 抱卵開始日
        o.pair->PasteClick();
        QCOMPARE(o.messages.texts(), QStringList{u"年月日のセル（桁）を指定して下さい。"_s});
        QCOMPARE(o.cell(1, 1), QString());

        // A 2 × 2 block pasted at (2, 1) fills columns 2 and 3 of rows 1 and 2; row 2 also gets
        // its number 2 in column 0, and the page counts as modified.
        QApplication::clipboard()->setText(u"5\t6\r\n7\t8\r\n"_s);
        grid->setCurrentCell(2, 1);
        o.pair->PasteClick();
        QCOMPARE(o.cell(2, 1), u"5"_s);
        QCOMPARE(o.cell(3, 2), u"8"_s);
        QCOMPARE(o.cell(0, 2), u"2"_s);
        QVERIFY(o.pair->pageModified());

        grid->setGridSelection(QRect(2, 1, 2, 2));
        // Cut puts the selection on the clipboard before emptying it, and one undo brings back the
        // cells of both rows.
        o.pair->CutClick();
        QCOMPARE(clipboard(), u"5\t6\r\n7\t8\r\n"_s);
        QCOMPARE(o.cell(2, 1), QString());
        QCOMPARE(o.cell(3, 2), QString());
        o.pair->UndoClick();
        QCOMPARE(o.cell(2, 1), u"5"_s);
        QCOMPARE(o.cell(3, 2), u"8"_s);

        grid->setCurrentCell(2, 1);
        // Fields 1 and 2 of the clipboard text are the 5 and 6 of the deleted row's columns 2 and
        // 3; after the delete, row 2 has moved up to row 1.
        o.pair->DeleteRowClick();
        QCOMPARE(clipboard().section(u'\t', 1, 2), u"5\t6"_s);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(o.cell(2, 1), u"7"_s); // the second row moved up
        // Undo puts the deleted row back in place with its row number.
        o.pair->UndoClick();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(o.cell(0, 2), u"2"_s);
        QCOMPARE(o.cell(3, 1), u"6"_s);
        // Only the refused paste produced a message: cut, delete and undo asked nothing.
        QCOMPARE(o.messages.texts(), QStringList{u"年月日のセル（桁）を指定して下さい。"_s});
    }

    // Continuous copy: every Down copies the cell into the next row (a row is added below the last) until
    // it is stopped.
    void continuousCopy()
    {
        Open o;
        TExtGrid* grid = o.grid();
        grid->setFocus();
        grid->setCellText(2, 1, u"7"_s);
        grid->setCurrentCell(2, 1);
        o.pair->ContCopyClick();
        QCOMPARE(o.pair->StatusPanel->text(),
                 u"現在のセルを下方へ連続複写します。↓キーを押して下さい。　中止：[F12]"_s);
        // Two Downs copy 7 into rows 2 and 3 and leave the cursor on row 3.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(o.cell(2, 2), u"7"_s);
        QCOMPARE(o.cell(2, 3), u"7"_s);
        QCOMPARE(grid->row(), 3);
        // Each Down copies the cell it leaves: another column copies its own text.
        grid->setCellText(3, 3, u"4"_s);
        grid->setCurrentCell(3, 3);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(o.cell(3, 4), u"4"_s);
        // Cancelling clears the status text, and a Down afterwards moves without copying, so row 5
        // stays empty.
        o.pair->CancelCopyClick();
        QCOMPARE(o.pair->StatusPanel->text(), QString());
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(o.cell(3, 5), QString());
        QVERIFY(o.pair->pageModified());
    }

    // Each row names a box by its object name, looked up with findChild on the pairing window.
    void escapeInABoxClosesOnTheTimer_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("pair name") << u"eblEdit1"_s;
        QTest::newRow("cage kind") << u"EblComboBox1"_s;
        QTest::newRow("memo") << u"EblMemo1"_s;
    }
    void escapeInABoxClosesOnTheTimer()
    {
        QFETCH(QString, box);
        Open o;
        QWidget* w = o.pair->findChild<QWidget*>(box);
        QVERIFY(w);
        w->setFocus();
        // Esc in a box does not hide the window at once: it starts Timer1 at 300 ms, and
        // QTRY_VERIFY waits for the hide.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(o.pair->isVisible());
        QVERIFY(o.pair->Timer1->isActive());
        QCOMPARE(o.pair->Timer1->interval(), 300);
        QTRY_VERIFY(!o.pair->isVisible());
    }

    // With memory boxes in use, a column with a memory box shows its entries under the current cell; the
    // columns stay where they are meanwhile.
    void memoryBoxList()
    {
        Open o;
        pairing::PairSession& s = o.pair->session();
        // The check needs an index above 0, so that remarks - 1 further down is a real column.
        const int remarks = offspring::resultColumn(s.layout.columns, u"wbik"_s);
        QVERIFY(remarks > 0);
        s.layout.columns[remarks].memoryBox = 1;
        // registerMemoryBox returns an empty string when it takes the entry; the later entry is
        // listed first once the list shows.
        QCOMPARE(s.registerMemoryBox(remarks, u"元気"_s), QString());
        QCOMPARE(s.registerMemoryBox(remarks, u"弱い"_s), QString());
        o.grid()->setCellText(remarks, 1, u"元気"_s);
        o.grid()->setCurrentCell(remarks, 1);
        QVERIFY(!o.pair->MemoryList->isVisible());

        o.pair->MemoryBoxUse->trigger();
        QVERIFY(s.useMemoryBoxes);
        // The list shows at once because the current cell is in the remarks column, and column
        // insert and delete stay disabled while memory boxes are on.
        QVERIFY(o.pair->MemoryList->isVisible());
        QCOMPARE(boxItems(o.pair->MemoryList), (QStringList{u"弱い"_s, u"元気"_s}));
        QCOMPARE(o.pair->MemoryList->currentText(), u"元気"_s);
        QVERIFY(!o.pair->InsertCol->isEnabled());
        QVERIFY(!o.pair->DeleteCol->isEnabled());
        // Emitting activated(0) acts as a pick of the first entry: 弱い goes into the current cell
        // and the page becomes modified.
        emit o.pair->MemoryList->activated(0);
        QCOMPARE(o.cell(remarks, 1), u"弱い"_s);
        QVERIFY(o.pair->pageModified());

        // The list follows the current cell: hidden on the column to the left, shown again on the
        // remarks column, hidden when memory boxes are turned off.
        o.grid()->setCurrentCell(remarks - 1, 1);
        QVERIFY(!o.pair->MemoryList->isVisible());
        o.grid()->setCurrentCell(remarks, 1);
        QVERIFY(o.pair->MemoryList->isVisible());
        o.pair->MemoryBoxUse->trigger();
        QVERIFY(!o.pair->MemoryList->isVisible());
        QVERIFY(o.pair->InsertCol->isEnabled());
    }

    void fitToFontHeight()
    {
        Open o;
        // The first call gets Cancel and changes nothing; the second has no answer queued and
        // still fits the boxes to boxHeight().
        o.messages.answers = {msg::ResultCancel};
        const int before = o.pair->pLabel[0]->height();
        o.pair->FitFontHeightClick();
        QCOMPARE(o.messages.texts(), QStringList{u"ラベルと入力ボックスをフォント高さに合わせます。"_s});
        QCOMPARE(o.pair->pLabel[0]->height(), before);
        QVERIFY(!o.pair->pageModified());
        o.pair->FitFontHeightClick();
        const int h = o.pair->boxHeight();
        // layout.controls holds kSlotCount entries followed by kSlotCount more, and entry s of
        // each half must have the same height.
        for (int s = 0; s < pairing::kSlotCount; ++s) {
            QCOMPARE(o.pair->session().layout.controls[size_t(s)].geometry.height, h);
            QCOMPARE(o.pair->session().layout.controls[size_t(pairing::kSlotCount + s)].geometry.height, h);
        }
        QCOMPARE(o.pair->eblEdit[0]->height(), h);
        QVERIFY(o.pair->pageModified());
    }

    // Choosing another small class: a page that cannot be saved keeps both windows where they are; else the
    // main window opens the class and the pairing window opens again on it.
    void smallClassBox()
    {
        Open o;
        QComboBox* box = o.pair->SmallClassBox;
        // The box lists the same classes as the main window's TitleComboBox and starts on 十姉妹.
        QCOMPARE(boxItems(box), boxItems(o.form->TitleComboBox));
        QCOMPARE(box->currentText(), u"十姉妹"_s);

        // Slot numbers start at 1 and eblEdit at 0, hence the - 1.
        QLineEdit* female = o.pair->eblEdit[pairing::SlotFemaleCode - 1];
        const QString femaleCode = female->text();
        female->setFocus();
        female->selectAll();
        // The male code typed over the female code makes the page unsavable. Choosing index 1 then
        // shows the message, keeps the pairing window, puts the box back to 0 and leaves the main
        // window on 十姉妹.
        QTest::keyClicks(female, o.pair->eblEdit[pairing::SlotMaleCode - 1]->text());
        QVERIFY(o.pair->pageModified());
        o.pair->SmallClassChosen(1);
        QCOMPARE(o.messages.texts(), QStringList{u"雄雌のコードが同じです。保存を中止します。"_s});
        QVERIFY(o.pair->isVisible());
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(o.form->TitleComboBox->currentText(), u"十姉妹"_s);

        // With the code restored and X added to the pair name, the page can be saved; end(false)
        // moves the cursor to the end without selecting.
        female->selectAll();
        QTest::keyClicks(female, femaleCode);
        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, u"X"_s);
        // Taken before the switch, while openedClass() still names 十姉妹 and its page 1.
        const QString page = pairing::pageFilePath(o.form->openedClass(), pedigree::pairCode(1));
        TPairForm* old = o.pair;
        o.pair->SmallClassChosen(1);
        QCOMPARE(o.form->TitleComboBox->currentText(), u"文鳥"_s);
        QCOMPARE(o.form->sub.smallClassName, u"文鳥"_s);
        // The pairing window is replaced by a new one; the pointer stays null until the new window
        // is found, so the destructor never touches the old one.
        o.pair = nullptr;
        QTRY_VERIFY(o.form->pairForm() != old && o.form->pairForm() && o.form->pairForm()->isVisible());
        o.pair = o.form->pairForm();
        QCOMPARE(o.pair->SmallClassBox->currentText(), u"文鳥"_s);
        // The switch wrote the page: it holds the name with X and the restored female code.
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(page, saved).ok);
        QCOMPARE(saved.text(pairing::SlotPairName), u"ペア1X"_s);
        QCOMPARE(saved.text(pairing::SlotFemaleCode), femaleCode);
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPairFormEditing)
#include "test_pair_form_editing.moc"
