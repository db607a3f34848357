#include "model/pairing/table_editing.h"

#include <QTest>

using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

// A table of titles and data rows: every row is {number, cells...}.
QList<QStringList> table(const QList<QStringList>& data, int columns = 4)
{
    QList<QStringList> rows{QStringList(columns, u"T"_s)};
    for (const QStringList& d : data) {
        QStringList row{QString::number(rows.size())};
        row += d;
        while (row.size() < columns)
            row.append(QString());
        rows.append(row);
    }
    return rows;
}

} // namespace

// Pasting clipboard text, emptying cut cells and the one level of undo of the pairing window's tables.
class TestTableEditing : public QObject
{
    Q_OBJECT

private slots:
    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::newRow("one cell replaces the cell")
            << u"x\r\n"_s << 1 << 2 << 999 << table({{u"a"_s, u"x"_s, u"c"_s}, {u"d"_s, u"e"_s, u"f"_s}});
        QTest::newRow("cells right of the last column are left out")
            << u"x\ty\tz\r\n"_s << 2 << 2 << 999 << table({{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, u"x"_s, u"y"_s}});
        QTest::newRow("rows are added and numbered, CR and LF end lines too")
            << u"x\ry\nz"_s << 2 << 1 << 999
            << table({{u"a"_s, u"b"_s, u"c"_s}, {u"x"_s, u"e"_s, u"f"_s}, {u"y"_s}, {u"z"_s}});
        QTest::newRow("no row beyond the limit")
            << u"x\r\ny\r\nz\r\n"_s << 2 << 1 << 3
            << table({{u"a"_s, u"b"_s, u"c"_s}, {u"x"_s, u"e"_s, u"f"_s}, {u"y"_s}});
        QTest::newRow("titles and row numbers are never pasted over")
            << u"x\r\n"_s << 0 << 1 << 999 << table({{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, u"e"_s, u"f"_s}});
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, maxRows);
        QFETCH(QList<QStringList>, expected);
        const QList<QStringList> start = table({{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, u"e"_s, u"f"_s}});
        QList<QStringList> rows = start;
        const bool changed = pasteText(rows, 4, row, column, text, maxRows);
        QCOMPARE(rows, expected);
        QCOMPARE(changed, expected != start);
    }

    void severalCells()
    {
        QVERIFY(!holdsSeveralCells(u"2024.01.02\r\n"_s));
        QVERIFY(!holdsSeveralCells(u"2024.01.02"_s));
        QVERIFY(holdsSeveralCells(u"a\tb\r\n"_s));
        QVERIFY(holdsSeveralCells(u"a\r\nb\r\n"_s));
    }

    // Undo puts back the rows from the first kept one and the row count: rows added since go, rows
    // above stay as they are now; a second undo has nothing to put back.
    void undoOneLevel()
    {
        QList<QStringList> rows = table({{u"a"_s}, {u"b"_s}, {u"c"_s}});
        TableUndo undo;
        QVERIFY(!undo.canUndo());
        QVERIFY(!undo.restore(rows));
        undo.keep(rows, 2);
        QVERIFY(clearCells(rows, QRect(0, 2, 3, 2))); // the row numbers stay
        QCOMPARE(rows[2], (QStringList{u"2"_s, {}, {}, {}}));
        QVERIFY(!clearCells(rows, QRect(1, 2, 3, 2)));
        rows[1][1] = u"edited"_s;
        rows.append(table({{}, {}, {}, {u"new"_s}}).last());
        QVERIFY(undo.restore(rows));
        QCOMPARE(rows, table({{u"edited"_s}, {u"b"_s}, {u"c"_s}}));
        QVERIFY(!undo.restore(rows));

        // A deleted row comes back.
        undo.keep(rows, 1);
        rows.removeAt(1);
        QVERIFY(undo.restore(rows));
        QCOMPARE(rows, table({{u"edited"_s}, {u"b"_s}, {u"c"_s}}));
    }
};

QTEST_GUILESS_MAIN(TestTableEditing)
#include "test_table_editing.moc"
