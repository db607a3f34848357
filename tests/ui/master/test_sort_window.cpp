/*
 * Tests how TForm1 sorts the master table. Each test writes a master CSV through Open, opens the
 * window on it and then drives the sort actions, the pop-up items, undo, save and close. It checks
 * the row order, the check marks, the unsaved mark save1On and the file that is written. Open puts
 * the animals first and three blank rows after them, and every row has a display-order cell, so
 * the start-up sort, tie order and the place of blank rows can all be checked. Rows are read back
 * through master, where row 0 is the header; ExtGrid1's hidden-row indices start at 0 for master
 * row 1.
 */
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Columns of the default column set.
constexpr int kCode = 2, kColour = 11, kSoldTo = 22, kOrder = 25;

// One animal row of the written master: code and display order are always set, while colour and
// sold-to default to empty and leave those cells blank.
struct Animal
{
    Animal(const QString& c, const QString& o, const QString& col = {}, const QString& sold = {})
        : code(c), order(o), colour(col), soldTo(sold)
    {
    }
    QString code;
    QString order;
    QString colour;
    QString soldTo;
};

} // namespace

// Sorting in the main window: the commands and their marks, the start-up order and the stored order.
class TestSortWindow : public QObject
{
    Q_OBJECT

    // The finch root with a master of the given animals and three empty rows numbered after them.
    struct Open
    {
        // Declared first so the data folder exists before the form is built from fx.paths, and it
        // is destroyed after the form.
        FinchRoot fx;
        // Collects each message the form shows and returns the scripted answers; tests fill
        // answers before a call that asks, and read messages or texts() afterwards.
        msg::ScriptedMessageHandler messages;
        // Held by pointer so the form is built only after the constructor has rewritten the master
        // file.
        std::unique_ptr<TForm1> form;
        explicit Open(const QList<Animal>& animals)
        {
            const QString path = fx.root(u"鳥類/フィンチ/十姉妹.csv"_s);
            // Keeps only the header line of the fixture's master; every data row below it is
            // rebuilt.
            QStringList lines{text_file::readLines(path).lines.value(0)};
            const int count = int(animals.size());
            // For three animals r runs from 1 to 6. Rows 1 to 3 are the animals, and rows 4 to 6
            // are blank rows whose only cells are the number in column 0 and the display order r
            // in kOrder.
            for (int r = 1; r <= count + 3; ++r) {
                // There are 26 cells, joined with commas, plus one extra trailing comma.
                QStringList cells(26);
                cells[0] = QString::number(r);
                cells[kOrder] = QString::number(r);
                if (r <= count) {
                    const Animal& a = animals[r - 1];
                    cells[1] = u"十姉妹"_s;
                    cells[kCode] = a.code;
                    // The animal's own order replaces r, so the start-up sort by this column
                    // decides where it is shown.
                    cells[kOrder] = a.order;
                    cells[kColour] = a.colour;
                    cells[kSoldTo] = a.soldTo;
                }
                lines.append(cells.join(u',') + u',');
            }
            if (!text_file::writeLines(path, lines))
                qFatal("cannot write the master");
            // Built only after the file is written, so the window loads the rows above.
            form = std::make_unique<TForm1>(fx.paths);
            form->show();
            // QTRY_VERIFY keeps processing events until start-up clears mStart, so each test
            // begins with the sorted table in place.
            QTRY_VERIFY(!form->mStart);
        }
        ~Open()
        {
            // Clearing both unsaved marks first lets close() finish without a question that would
            // need a scripted answer.
            form->save1On = 0;
            form->ExtGrid1->FModified = false;
            form->close();
        }
        QStringList codes() const
        {
            QStringList l;
            // Starts at 1 to skip the header, so blank rows appear as empty strings.
            for (int r = 1; r < form->master.rows(); ++r)
                l.append(form->master.cell(r, kCode));
            return l;
        }
    };

    // As text BB1-10 sorts before BB1-2, but the sorts tested put it after, so these codes show
    // that the numbers inside a code are compared.
    static QList<Animal> threeInOrder()
    {
        return {{u"BB1-1"_s, u"1"_s, {}}, {u"BB1-2"_s, u"2"_s, {}}, {u"BB1-10"_s, u"3"_s, {}}};
    }

private slots:
    // Orders 3, 1, 2 show BB1-2, BB1-3, BB1-1, followed by the blanks with orders 4 to 6. Column 0
    // is renumbered by position, so BB1-1, written as row 1, now reads 3.
    void startUpShowsTheStoredOrder()
    {
        Open o({{u"BB1-1"_s, u"3"_s}, {u"BB1-2"_s, u"1"_s}, {u"BB1-3"_s, u"2"_s}});
        TForm1& f = *o.form;
        QCOMPARE(o.codes(), (QStringList{u"BB1-2"_s, u"BB1-3"_s, u"BB1-1"_s, {}, {}, {}}));
        QCOMPARE(f.master.cell(3, 0), u"3"_s);
        QVERIFY(!f.sortActive);
        QVERIFY(!f.UpSort->isChecked());
        QCOMPARE(f.save1On, 0);
        QCOMPARE(f.ExtGrid1->col(), 1);
        QCOMPARE(f.min.currentRow, f.ExtGrid1->row());
        QVERIFY(o.messages.messages.isEmpty());

        // Again, as after opening a class: the current row follows its animal; an unsaved change stays.
        f.master.setCell(1, kOrder, u"9"_s);
        f.ExtGrid1->setCurrentCell(5, 1); // BB1-2
        f.save1On = 1;
        // The orders are now BB1-2=9, BB1-3=2, BB1-1=3 and the blanks 4 to 6. BB1-2 therefore
        // moves to row 6, the current row goes with it, and the column is reset to 1.
        f.sortByDisplayOrderAtStart();
        QCOMPARE(o.codes(), (QStringList{u"BB1-3"_s, u"BB1-1"_s, {}, {}, {}, u"BB1-2"_s}));
        QCOMPARE(f.ExtGrid1->row(), 6);
        QCOMPARE(f.ExtGrid1->col(), 1);
        QCOMPARE(f.min.currentRow, 6);
        QVERIFY(!f.sortActive);
        QCOMPARE(f.save1On, 1);
    }

    // A descending sort on kCode puts BB1-10 first and leaves BB1-2 on row 2, so the current row
    // does not change. One undo step is added, the sort is marked active, the table is marked
    // unsaved, and the toolbar and pop-up marks agree.
    void sortCommandsSortByTheCurrentColumn()
    {
        Open o(threeInOrder());
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 2); // BB1-2
        const int steps = f.undo.counter();

        f.DownSort->trigger();
        QCOMPARE(o.codes(), (QStringList{u"BB1-10"_s, u"BB1-2"_s, u"BB1-1"_s, {}, {}, {}}));
        QVERIFY(f.DownSort->isChecked());
        QVERIFY(!f.UpSort->isChecked());
        QVERIFY(f.popupItems[14]->isChecked());
        QVERIFY(f.sortActive);
        QCOMPARE(f.save1On, 1);
        QCOMPARE(f.ExtGrid1->row(), 2);
        QCOMPARE(f.ExtGrid1->col(), kCode);
        QCOMPARE(f.undo.counter(), steps + 1);

        f.ExtGrid1->setCurrentCell(kCode, 1); // BB1-10
        f.popupItems[13]->trigger();          // 昇順ソート of the pop-up menu
        // Rows with nothing filled in stay below the animals.
        QCOMPARE(o.codes(), (QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-10"_s, {}, {}, {}}));
        QVERIFY(f.UpSort->isChecked());
        QVERIFY(!f.DownSort->isChecked());
        QVERIFY(f.popupItems[13]->isChecked());
        QVERIFY(!f.popupItems[14]->isChecked());
        // BB1-10 moved from row 1 to row 3 and the current row followed it, while column 0 was
        // renumbered again.
        QCOMPARE(f.ExtGrid1->row(), 3);
        QCOMPARE(f.master.cell(3, 0), u"3"_s);
        // The start-up order is still the one ties go back to.
        QCOMPARE(f.initialRowNumbers, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    }

    // Rows with no cell filled (the display order aside) stay below the animals in both directions,
    // an animal without a cell in the sort column included; a save then keeps the last row in place.
    void emptyRowsStayBelow_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("ascending") << false << QStringList{u"BB1-3"_s, u"BB1-2"_s, u"BB1-1"_s, {}, {}, {}};
        QTest::newRow("descending") << true << QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-3"_s, {}, {}, {}};
    }
    // BB1-3 has no colour, so it comes first when ascending and last when descending; the three
    // blank rows stay last either way.
    void emptyRowsStayBelow()
    {
        QFETCH(bool, descending);
        QFETCH(QStringList, codes);
        Open o({{u"BB1-1"_s, u"1"_s, u"茶"_s}, {u"BB1-2"_s, u"2"_s, u"白"_s}, {u"BB1-3"_s, u"3"_s, {}}});
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kColour, 1);
        (descending ? f.DownSort : f.UpSort)->trigger();
        QCOMPARE(o.codes(), codes);
        // FileSaveClick tells the user before saving a sorted table, and the Ok answer lets the
        // save go ahead.
        o.messages.answers = {msg::ResultOk};
        f.FileSaveClick();
        QCOMPARE(f.maxMline, 3);
        const QStringList saved = text_file::readLines(o.fx.root(u"鳥類/フィンチ/十姉妹.csv"_s)).lines;
        QVERIFY(saved.value(3).contains(codes[2]));
    }

    // Undo brings back the rows and the order ties go back to: a later sort orders its ties as the
    // rows were first shown, not by the sort that was undone.
    void sortAfterUndoOrdersTiesByTheFirstOrder()
    {
        // Without the undo, the tie sort below would keep BB1-10, BB1-2, BB1-1, the order the
        // undone sort left.
        Open o(threeInOrder());
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 1);
        f.DownSort->trigger();
        QCOMPARE(o.codes().mid(0, 3), (QStringList{u"BB1-10"_s, u"BB1-2"_s, u"BB1-1"_s}));
        f.Undo1Click();
        QCOMPARE(o.codes().mid(0, 3), (QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-10"_s}));
        f.ExtGrid1->setCurrentCell(1, 1); // every breed name is the same: all ties
        f.UpSort->trigger();
        // Blank rows are dropped before comparing, so only the animals' tie order is checked.
        QStringList animals = o.codes();
        animals.removeAll(QString());
        QCOMPARE(animals, (QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-10"_s}));
    }

    // A right click moves the current cell before the pop-up menu works on it.
    void popupSortSortsTheClickedColumn()
    {
        Open o({{u"BB1-1"_s, u"1"_s, u"茶"_s}, {u"BB1-2"_s, u"2"_s, u"白"_s}, {u"BB1-3"_s, u"3"_s, u"赤"_s}});
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 1);
        const QRect cell = f.ExtGrid1->cellRect(kColour, 2);
        QVERIFY(cell.isValid());
        // cellRect is in ExtGrid1's coordinates, but the mouse events go to the viewport, so the
        // centre is mapped into the viewport first.
        const QPoint at = f.ExtGrid1->viewport()->mapFrom(f.ExtGrid1, cell.center());
        QTest::mousePress(f.ExtGrid1->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(f.ExtGrid1->viewport(), Qt::RightButton, {}, at);
        // The right click moved the current cell from (kCode, 1) to the clicked cell before any
        // pop-up item was used.
        QCOMPARE(f.ExtGrid1->col(), kColour);
        QCOMPARE(f.ExtGrid1->row(), 2);
        f.popupItems[14]->trigger(); // 降順ソート: 赤, 茶, 白
        QCOMPARE(o.codes().mid(0, 3), (QStringList{u"BB1-3"_s, u"BB1-1"_s, u"BB1-2"_s}));
    }

    // BB1-1's colour is the full-width １２, next to the half-width 12 and 11. Flag 23 of
    // pet.optionFlags chooses how they compare, and SortKindCheck is checked while that flag is
    // '0'.
    void fullWidthSwitch()
    {
        Open o({{u"BB1-1"_s, u"1"_s, u"１２"_s}, {u"BB1-2"_s, u"2"_s, u"12"_s}, {u"BB1-3"_s, u"3"_s, u"11"_s}});
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kColour, 1);
        QCOMPARE(flagAt(f.pet.optionFlags, 23), u'0');

        f.SortKindCheck->trigger();
        QCOMPARE(flagAt(f.pet.optionFlags, 23), u'1');
        QVERIFY(!f.SortKindCheck->isChecked());
        f.UpSort->trigger();
        // With the flag at '1', the full-width value sorts level with 12, and the tie goes to
        // BB1-1, which was first at start.
        QCOMPARE(o.codes().mid(0, 3), (QStringList{u"BB1-3"_s, u"BB1-1"_s, u"BB1-2"_s}));

        f.SortKindCheck->trigger();
        QCOMPARE(flagAt(f.pet.optionFlags, 23), u'0');
        QVERIFY(f.SortKindCheck->isChecked());
        f.UpSort->trigger();
        // With the flag at '0', the full-width value sorts after both half-width values.
        QCOMPARE(o.codes().mid(0, 3), (QStringList{u"BB1-3"_s, u"BB1-2"_s, u"BB1-1"_s}));
    }

    // BB1-1 has a sold-to entry, so with flag 14 set, hideSpecificRows hides its row, which is
    // grid index 0 or master row 1.
    void hiddenRowsAreSortedToo()
    {
        Open o({{u"BB1-1"_s, u"1"_s, {}, u"山田様"_s}, {u"BB1-2"_s, u"2"_s, {}, {}}, {u"BB1-3"_s, u"3"_s, {}, {}}});
        TForm1& f = *o.form;
        setFlag(f.pet.optionFlags, 14, u'1'); // sold rows are hidden
        f.hideSpecificRows(true);
        QVERIFY(f.ExtGrid1->isRowHidden(0));
        f.ExtGrid1->setCurrentCell(kCode, 2);

        f.DownSort->trigger();
        // The descending sort moves BB1-1 to master row 3. Hiding follows the animal, so index 2
        // is hidden, index 0 is shown, and the hidden mark in min.minFlags stays set.
        QCOMPARE(o.codes(), (QStringList{u"BB1-3"_s, u"BB1-2"_s, u"BB1-1"_s, {}, {}, {}}));
        QVERIFY(f.ExtGrid1->isRowHidden(2));
        QVERIFY(!f.ExtGrid1->isRowHidden(0));
        QCOMPARE(flagAt(f.min.minFlags, 6), u'1');
        // BB1-2 keeps the current row 2 in both orders. initialRowNumbers is reordered with the
        // rows, so BB1-3, BB1-2 and BB1-1 carry their start-up numbers 3, 2 and 1.
        QCOMPARE(f.ExtGrid1->row(), 2);
        // Ties will go by the rows' own numbers, not by the numbers of the visible rows.
        QCOMPARE(f.initialRowNumbers, (QStringList{u"3"_s, u"2"_s, u"1"_s, u"4"_s, u"5"_s, u"6"_s}));
    }

    // Saving a sorted table shows one message and then clears the sort marks and save1On. The file
    // is written in the shown order with column 0 renumbered, so BB1-10 is saved as row 1.
    void savingClearsTheMarks()
    {
        Open o(threeInOrder());
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 1);
        f.DownSort->trigger();
        o.messages.answers = {msg::ResultOk};
        f.FileSaveClick();
        QCOMPARE(o.messages.texts(), QStringList{u"ソート後の画面が保存されます。"_s});
        QVERIFY(!f.sortActive);
        QVERIFY(!f.DownSort->isChecked());
        QCOMPARE(f.save1On, 0);
        const QStringList saved = text_file::readLines(o.fx.root(u"鳥類/フィンチ/十姉妹.csv"_s)).lines;
        QVERIFY(saved.value(1).startsWith(u"1,十姉妹,BB1-10,"_s));
    }

    // Closing while a sort is shown asks with Yes, No and Cancel; Cancel keeps the window open, so
    // close() returns false.
    void closingWhileSortedAsks()
    {
        Open o(threeInOrder());
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 1);
        f.UpSort->trigger();
        o.messages.answers = {msg::ResultCancel};
        QVERIFY(!f.close());
        QCOMPARE(o.messages.texts(), QStringList{u"ソート後の画面が保存されます。\rよろしいですか？"_s});
        QCOMPARE(o.messages.messages[0].buttons, msg::Yes | msg::No | msg::Cancel);
    }

    // StartAlign writes the shown order into kOrder. While save1On is set, it first shows a
    // message with Ok as the default, and Cancel leaves BB1-10's order at 3.
    void storingTheOrder()
    {
        Open o(threeInOrder());
        TForm1& f = *o.form;
        f.ExtGrid1->setCurrentCell(kCode, 1);
        f.DownSort->trigger();

        o.messages.answers = {msg::ResultCancel};
        f.StartAlign->trigger();
        QCOMPARE(o.messages.texts(), QStringList{u"画面の並び順を記憶します。"_s});
        QCOMPARE(o.messages.messages[0].defaultButton, int(msg::DefOk));
        QCOMPARE(f.master.cell(1, kOrder), u"3"_s);

        // With save1On cleared, the order is stored: each row's order becomes its row number, the
        // rows stay where they are, and the table is marked unsaved.
        f.save1On = 0;
        f.StartAlign->trigger();
        for (int r = 1; r < f.master.rows(); ++r)
            QCOMPARE(f.master.cell(r, kOrder), QString::number(r));
        QCOMPARE(f.master.cell(1, kCode), u"BB1-10"_s);
        QCOMPARE(f.save1On, 1);

        // A table that lost its display-order column.
        o.messages.messages.clear();
        f.positions.pos[24] = -1;
        f.StartAlign->trigger();
        QCOMPARE(o.messages.texts(), QStringList{u"並び順が有効ではありません。一旦終了して下さい。"_s});
    }
};

// QTEST_MAIN supplies main(), which creates the application object the window needs and runs each
// private slot as a test.
QTEST_MAIN(TestSortWindow)
#include "test_sort_window.moc"
