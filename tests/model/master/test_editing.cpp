/*
 * Tests the undo store and the master editing rules on plain tables and column lists, without a
 * window. The undo cases record snapshots whose currentRow serves as a marker, so the order of
 * undo and redo can be read from the rows returned. The row, column and clipboard cases build
 * small tables and compare cells, kinds and marks after each edit.
 */
#include "model/grid/cell_table.h"
#include "model/master/master_editing.h"
#include "model/master/undo_store.h"

#include <QTest>

// The undo store and the editing rules that need no window.
class TestEditing : public QObject
{
    Q_OBJECT

    static UndoSnapshot step(const QString& reason, int marker)
    {
        // Only the reason and the row are filled in; the rest of the snapshot stays default.
        UndoSnapshot s;
        s.reason = reason;
        s.currentRow = marker;
        return s;
    }

private slots:
    void undoLimitKeepsTheNewestSteps()
    {
        UndoStore store;
        // With a limit of 4 the fifth record drops step 1. The counter 3 then points at step 5,
        // the newest of the four kept steps counted from 0.
        store.setLimit(4);
        for (int i = 1; i <= 5; ++i)
            QVERIFY(store.record(step(QStringLiteral("E"), i)));
        QCOMPARE(store.size(), 4);
        QCOMPARE(store.counter(), 3);
        // Each undo returns the step before the current one, so from step 5 it gives 4. Once step
        // 2 is current there is nothing older, and undo returns nullptr.
        QCOMPARE(store.undo()->currentRow, 4);
        QCOMPARE(store.undo()->currentRow, 3);
        QCOMPARE(store.undo()->currentRow, 2); // the oldest kept
        QVERIFY(store.undo() == nullptr);
        QCOMPARE(store.counter(), 0);
        // Redo from step 2 returns step 3.
        QCOMPARE(store.redo()->currentRow, 3);
    }

    void newStepDropsTheRedoBranch()
    {
        UndoStore store;
        // After four steps and two undos the store stands at step 2. Recording step 9 drops steps
        // 3 and 4, leaving 1, 2 and 9.
        store.setLimit(21);
        for (int i = 1; i <= 4; ++i)
            store.record(step(QStringLiteral("S"), i));
        store.undo();
        store.undo();
        QVERIFY(store.canRedo());
        store.record(step(QStringLiteral("E"), 9));
        QVERIFY(!store.canRedo());
        QCOMPARE(store.size(), 3);
        QCOMPARE(store.undo()->currentRow, 2);
    }

    void undoOffRecordsOnlyTheStart()
    {
        UndoStore store;
        // A limit of 1 keeps only the first snapshot. Later records return false, and there is no
        // earlier step to undo to.
        store.setLimit(1);
        QVERIFY(store.record(step(QStringLiteral("kidou"), 1)));
        QVERIFY(!store.record(step(QStringLiteral("E"), 2)));
        QCOMPARE(store.size(), 1);
        QVERIFY(!store.canUndo());
        store.setLimit(100); // no limit
        for (int i = 0; i < 150; ++i)
            store.record(step(QStringLiteral("E"), i));
        // The first snapshot plus all 150 new ones are kept.
        QCOMPARE(store.size(), 151);
    }

    void copyTextAndClipboardLines()
    {
        CellTable t;
        t.reset({{QStringLiteral(" No"), QStringLiteral("a"), QStringLiteral("b")},
                 {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("y")},
                 {QStringLiteral("2"), QStringLiteral("z"), QString()}},
                3);
        // The QRect covers columns 1 to 2 and rows 1 to 2. Cells are joined by tabs, each row ends
        // with CRLF, and an empty cell stays empty before its row end.
        QCOMPARE(master_editing::copyText(t, QRect(1, 1, 2, 2)), QStringLiteral("x\ty\r\nz\t\r\n"));
        // Columns 1 and 2 of a 3-column table count as all, because column 0 holds the row
        // numbers. Starting at column 2 does not count as all.
        QVERIFY(master_editing::coversAllColumns(QRect(1, 1, 2, 2), 3));
        QVERIFY(!master_editing::coversAllColumns(QRect(2, 1, 1, 2), 3));
        // CRLF, a lone CR and a lone LF each end a line. A final line break adds no line, but an
        // empty line between two breaks is kept.
        QCOMPARE(master_editing::clipboardLines(QStringLiteral("a\tb\r\nc\rd\ne")),
                 (QStringList{QStringLiteral("a\tb"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
        QCOMPARE(master_editing::clipboardLines(QStringLiteral("a\r\n\r\n")),
                 (QStringList{QStringLiteral("a"), QString()}));
    }

    void newColumnsAndTheirMarks()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        // The 26 default columns hold no temporary kind yet.
        ColumnDef def = master_editing::newColumn(cols);
        QCOMPARE(def.kind, QStringLiteral("tempK0"));
        QCOMPARE(def.caption, QStringLiteral("項目0"));
        QCOMPARE(def.width, 60);
        // Inserting at 3 shifts the columns after it right, so wbra moves from 6 to 7.
        master_editing::insertColumn(cols, 3, def);
        QCOMPARE(cols[3].kind, QStringLiteral("tempK0"));
        QCOMPARE(cols.size(), 27);
        // Numeric columns moved right keep their mark and now show separators.
        QVERIFY(cols[7].isNumeric(7) && cols[7].kind == QStringLiteral("wbra"));
        QVERIFY(cols[7].hasComma(7));
        QVERIFY(!cols[3].isNumeric(3));
        QCOMPARE(master_editing::newColumn(cols).kind, QStringLiteral("tempK3"));

        // Moving wbra to 2 keeps its numeric mark there. The column now at 3 is not numeric.
        master_editing::moveColumn(cols, 7, 2);
        QCOMPARE(cols[2].kind, QStringLiteral("wbra"));
        QVERIFY(cols[2].isNumeric(2));
        QVERIFY(!cols[3].isNumeric(3));
        // Removing column 2 leaves 26 columns, the last of them numeric.
        master_editing::removeColumn(cols, 2);
        QCOMPARE(cols.size(), 26);
        QVERIFY(cols[25].isNumeric(25));

        cols.removeAt(16); // no sibling-code column any more
        // With wfco gone, newColumn offers that kind, with its own caption and width, instead of a
        // temporary one.
        def = master_editing::newColumn(cols);
        QCOMPARE(def.kind, QStringLiteral("wfco"));
        QCOMPARE(def.caption, QStringLiteral("兄弟ｺｰﾄﾞ"));
        QCOMPARE(def.width, 66);
    }

    // Row insertion and deletion keep the numbers in column 0, one data row at least, and the row limit.
    void insertAndDeleteRows_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("cells"); // column 1 of the data rows afterwards
        // The table holds data rows a, b and c. Inserting one row at 2 puts an empty row before b.
        QTest::newRow("insert inside") << true << 2 << 1
                                       << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"),
                                                      QStringLiteral("c")};
        // Row 4 is just past the last data row, so two empty rows are appended.
        QTest::newRow("insert below the last")
            << true << 4 << 2
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(), QString()};
        QTest::newRow("delete inside") << false << 2 << 1 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        // Deleting past the end stops at the last row.
        QTest::newRow("delete more than there are") << false << 2 << 5 << QStringList{QStringLiteral("a")};
        // Deleting every data row leaves one empty row.
        QTest::newRow("delete every row") << false << 1 << 3 << QStringList{QString()};
        // Row 0 is the caption row and is left alone.
        QTest::newRow("delete the caption row")
            << false << 0 << 1 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    }
    void insertAndDeleteRows()
    {
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(QStringList, cells);
        CellTable t;
        t.reset({{QStringLiteral(" No"), QStringLiteral("a")},
                 {QStringLiteral("1"), QStringLiteral("a")},
                 {QStringLiteral("2"), QStringLiteral("b")},
                 {QStringLiteral("3"), QStringLiteral("c")}},
                2);
        if (insert)
            QVERIFY(master_editing::insertRows(t, row, count));
        else
            master_editing::deleteRows(t, row, count);
        // The row count is the data rows plus the caption. Column 0 must read 1 to n after every
        // edit.
        QCOMPARE(t.rows(), cells.size() + 1);
        QCOMPARE(t.cell(0, 0), QStringLiteral(" No"));
        for (int r = 1; r < t.rows(); ++r) {
            QCOMPARE(t.cell(r, 0), QString::number(r));
            QCOMPARE(t.cell(r, 1), cells[r - 1]);
        }
    }

    void insertRowsStopsAtTheLimit()
    {
        CellTable t;
        t.reset({{QStringLiteral(" No")}}, 2);
        // Two more rows would pass the limit, so that insert is refused and adds nothing. One more
        // row is accepted, reaching kMaxMasterRows + 1, and the next insert is refused.
        t.setRowCount(kMaxMasterRows); // 9,998 data rows
        QVERIFY(!master_editing::insertRows(t, 1, 2));
        QCOMPARE(t.rows(), kMaxMasterRows);
        QVERIFY(master_editing::insertRows(t, 1, 1));
        QCOMPARE(t.rows(), kMaxMasterRows + 1);
        QVERIFY(!master_editing::insertRows(t, 1, 1));
    }

    void undeletableKinds()
    {
        // These eight kinds cannot be deleted, while wbik can.
        for (const char* k : {"whin", "wcod", "wsex", "wymd", "wmco", "wpco", "wfco", "wnrb"})
            QVERIFY(master_editing::isUndeletableKind(QString::fromLatin1(k)));
        QVERIFY(!master_editing::isUndeletableKind(QStringLiteral("wbik")));
    }
};

QTEST_GUILESS_MAIN(TestEditing)
#include "test_editing.moc"
