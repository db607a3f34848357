/*
 * Checks the master-table sorter. sortTable moves whole rows of a CellTable by one column, read as
 * text, code or integer. It then rewrites column 0 as 1, 2, 3 … and fills a list with each row's
 * number from before the sort. That list is passed back into the next call, and ties are broken by
 * it, so equal rows keep the order from before the first sort rather than their current places.
 * When the list no longer matches the row count, column 0 is used instead. The fill and column
 * helpers build a table with caption row 0 and read one column below it, and quickSort and
 * codePrefix are checked on their own.
 */
#include "model/master/sorting.h"
#include "model/grid/cell_table.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using sorting::KeyKind;

// Registers KeyKind with Qt's meta-type system so it can serve as a QTest data column and be read
// back through QFETCH.
Q_DECLARE_METATYPE(sorting::KeyKind)

namespace {

// A table of the given columns after the row-number column; rows numbered 1, 2, 3 ...
void fill(CellTable& t, const QList<QStringList>& data)
{
    // With no data rows the table still gets the row-number column plus one column, two in all;
    // otherwise the width comes from the first data row alone.
    const int columns = data.isEmpty() ? 2 : int(data[0].size()) + 1;
    // Row 0 is the caption row, every cell holding "caption", and sorting must leave it where it
    // is.
    QList<QStringList> rows{QStringList(columns, u"caption"_s)};
    for (int r = 0; r < data.size(); ++r)
        rows.append(QStringList{QString::number(r + 1)} + data[r]);
    t.reset(rows, columns);
}

// Collects column c of rows 1 to rows()-1 in table order, skipping the caption row.
QStringList column(const CellTable& t, int c)
{
    QStringList l;
    for (int r = 1; r < t.rows(); ++r)
        l.append(t.cell(r, c));
    return l;
}

} // namespace

class TestSorting : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one column of cells, the key kind, the direction, whether full-width and
    // ASCII forms fold together, and the column expected after the sort.
    void sortsOneColumn_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<KeyKind>("kind");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QStringList>("expected");

        const QStringList codes{u"BA1-2"_s, u"BA1-10"_s, u"BA1-9"_s};
        // Codes sort by the number after the dash: 2, 9, 10, where plain text order would give
        // BA1-10, BA1-2, BA1-9.
        QTest::newRow("codes by their number")
            << codes << KeyKind::Code << false << false << QStringList{u"BA1-2"_s, u"BA1-9"_s, u"BA1-10"_s};
        QTest::newRow("codes descending")
            << codes << KeyKind::Code << true << false << QStringList{u"BA1-10"_s, u"BA1-9"_s, u"BA1-2"_s};
        // The prefix comes from the first filled cell; a code of another prefix and an empty cell count 0.
        QTest::newRow("codes with gaps and strangers")
            << QStringList{{}, u"BAP1-12"_s, u"BBP1-5"_s, u"BAP1-3"_s, {}} << KeyKind::Code << false << false
            << QStringList{{}, u"BBP1-5"_s, {}, u"BAP1-3"_s, u"BAP1-12"_s};
        // Text compares by character code: "10" before "9" because '1' is lower than '9', and "B"
        // before "b".
        QTest::newRow("text is not numeric") << QStringList{u"9"_s, u"10"_s, u"b"_s, u"B"_s} << KeyKind::Text << false
                                             << false << QStringList{u"10"_s, u"9"_s, u"B"_s, u"b"_s};
        // Descending puts the empty cell last, so an empty cell counts lowest.
        QTest::newRow("text descending") << QStringList{u"オス"_s, u"メス"_s, {}, u"オス"_s} << KeyKind::Text << true
                                         << false << QStringList{u"メス"_s, u"オス"_s, u"オス"_s, {}};
        // Unfolded, the full-width "１２" differs from "12" and sorts after both ASCII values.
        QTest::newRow("full-width apart") << QStringList{u"１２"_s, u"12"_s, u"13"_s} << KeyKind::Text << false << false
                                          << QStringList{u"12"_s, u"13"_s, u"１２"_s};
        // Folded, the two forms are equal and keep their initial order.
        QTest::newRow("full-width alike, first") << QStringList{u"１２"_s, u"13"_s, u"12"_s} << KeyKind::Text << false
                                                 << true << QStringList{u"１２"_s, u"12"_s, u"13"_s};
        // Same three values with the full-width form last: folded, it now follows "12" because
        // that came first.
        QTest::newRow("full-width alike, second") << QStringList{u"12"_s, u"13"_s, u"１２"_s} << KeyKind::Text << false
                                                  << true << QStringList{u"12"_s, u"１２"_s, u"13"_s};
        // Read as integers, 2, 9, 10 come in numeric order; "x" and the empty cell are not
        // numbers, come first, and keep their initial order, row 3 before row 5.
        QTest::newRow("display order as integers")
            << QStringList{u"10"_s, u"9"_s, u"x"_s, u"2"_s, {}} << KeyKind::Integer << false << false
            << QStringList{u"x"_s, {}, u"2"_s, u"9"_s, u"10"_s};
    }
    // Each data row gets a second cell built from the first, so the check below can tell that
    // whole rows moved together.
    void sortsOneColumn()
    {
        QFETCH(QStringList, cells);
        QFETCH(KeyKind, kind);
        QFETCH(bool, descending);
        QFETCH(bool, fold);
        QFETCH(QStringList, expected);
        QList<QStringList> data;
        for (const QString& c : cells)
            data.append({c, u"other "_s + c});
        CellTable t;
        fill(t, data);
        QStringList initial;
        // The options are given as sort column, descending, kind and fold, in that order; column 1
        // holds the cells under test.
        const sorting::SortResult result = sorting::sortTable(t, {1, descending, kind, fold}, initial);

        QCOMPARE(column(t, 1), expected);
        for (int r = 1; r < t.rows(); ++r) {
            // After the sort, column 0 is renumbered from 1 down the table.
            QCOMPARE(t.cell(r, 0), QString::number(r));
            QCOMPARE(t.cell(r, 2), u"other "_s + t.cell(r, 1)); // whole rows moved
            // initial holds, for each new row, its row number before the sort as text; fromRow
            // gives the same number as an int.
            QCOMPARE(initial[r - 1], QString::number(result.fromRow[r]));
            // newRowOf is the inverse of fromRow: it maps a row's old number to the row it moved
            // to.
            QCOMPARE(result.newRowOf(result.fromRow[r]), r);
        }
        // The caption row is never moved.
        QCOMPARE(t.cell(0, 1), u"caption"_s);
    }

    // Sort by code, then by sex: ties in the second sort are broken by the numbers in initial,
    // which name the rows as they stood before the first sort, not their current places.
    void tiesFollowTheFirstOrder()
    {
        // sex, code
        CellTable t;
        fill(t, {{u"オス"_s, u"BA1-3"_s}, {u"メス"_s, u"BA1-1"_s}, {u"オス"_s, u"BA1-2"_s}, {u"メス"_s, u"BA1-4"_s}});
        QStringList initial;
        sorting::sortTable(t, {2, false, KeyKind::Code, false}, initial);
        QCOMPARE(column(t, 2), (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-3"_s, u"BA1-4"_s}));
        // The sorted rows came from rows 2, 3, 1 and 4; this list is handed to the next sort.
        QCOMPARE(initial, (QStringList{u"2"_s, u"3"_s, u"1"_s, u"4"_s}));

        // As text, オス sorts before メス. Of the two オス rows, BA1-2 now sits at row 2 but was row 3
        // at first, and BA1-3 was row 1, so BA1-3 comes first.
        sorting::sortTable(t, {1, false, KeyKind::Text, false}, initial);
        // Not BA1-2 before BA1-3, as the first sort showed them.
        QCOMPARE(column(t, 2), (QStringList{u"BA1-3"_s, u"BA1-2"_s, u"BA1-1"_s, u"BA1-4"_s}));
        QCOMPARE(column(t, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        // The list still names the very first order: 1, 3, 2, 4 for BA1-3, BA1-2, BA1-1, BA1-4.
        QCOMPARE(initial, (QStringList{u"1"_s, u"3"_s, u"2"_s, u"4"_s}));

        // Rows added since the last sort: the numbers no longer fit and column 0 is taken as it is.
        t.setRowCount(t.rows() + 1);
        t.renumber();
        // initial has four entries for five rows, so ties go by column 0. Even in a descending
        // sort, equal keys keep rising row order, so BA1-1, standing above, comes before BA1-4,
        // and the empty new row comes last.
        sorting::sortTable(t, {1, true, KeyKind::Text, false}, initial);
        QCOMPARE(column(t, 2), (QStringList{u"BA1-1"_s, u"BA1-4"_s, u"BA1-3"_s, u"BA1-2"_s, {}}));
    }

    // Eleven equal rows must come back as 2, 3, …, 12; comparing row numbers as text would put 10,
    // 11 and 12 before 2.
    void tiesGoByRowNumberAsANumber()
    {
        // All twelve rows hold "same" except row 1, which holds "zz" and so sorts last.
        QList<QStringList> data(12, QStringList{u"same"_s});
        data[0] = {u"zz"_s};
        CellTable t;
        fill(t, data);
        QStringList initial;
        sorting::sortTable(t, {1, false, KeyKind::Text, false}, initial);
        QStringList expected;
        for (int r = 2; r <= 12; ++r)
            expected.append(QString::number(r));
        expected.append(u"1"_s);
        QCOMPARE(initial, expected);
    }

    // Rows with nothing filled in but the display order stay below the others in both directions, in
    // their own order; an empty cell of a filled row sorts as usual.
    void emptyRowsStayBelow_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<KeyKind>("kind");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("expected"); // column 2 afterwards
        // Row 5's empty cell sorts before a and b, yet rows 1 and 3, with nothing but a display
        // order, still come after it.
        QTest::newRow("text ascending") << 1 << KeyKind::Text << false << QStringList{u"c"_s, u"a"_s, u"b"_s, {}, {}};
        QTest::newRow("text descending") << 1 << KeyKind::Text << true << QStringList{u"b"_s, u"a"_s, u"c"_s, {}, {}};
        // As codes, row 5's empty cell comes before BA1-1 and BA1-2.
        QTest::newRow("codes ascending") << 1 << KeyKind::Code << false << QStringList{u"c"_s, u"a"_s, u"b"_s, {}, {}};
        // By display order in column 3, a, b and c carry 2, 4 and 5.
        QTest::newRow("display order ascending")
            << 3 << KeyKind::Integer << false << QStringList{u"a"_s, u"b"_s, u"c"_s, {}, {}};
        QTest::newRow("display order descending")
            << 3 << KeyKind::Integer << true << QStringList{u"c"_s, u"b"_s, u"a"_s, {}, {}};
    }
    void emptyRowsStayBelow()
    {
        QFETCH(int, sortColumn);
        QFETCH(KeyKind, kind);
        QFETCH(bool, descending);
        QFETCH(QStringList, expected);
        // sorted column, a name, the display order
        CellTable t;
        // Row 1 has only a display order, row 3 has nothing, and row 5 has a name but an empty
        // sorted cell.
        fill(t, {{{}, {}, u"1"_s},
                 {u"BA1-1"_s, u"a"_s, u"2"_s},
                 {{}, {}, {}},
                 {u"BA1-2"_s, u"b"_s, u"4"_s},
                 {{}, u"c"_s, u"5"_s}});
        QStringList initial;
        // emptyRowsLast and orderColumn are set after the aggregate; orderColumn names the
        // display-order column, whose value alone does not make row 1 count as filled.
        sorting::SortOptions options{sortColumn, descending, kind, false};
        options.emptyRowsLast = true;
        options.orderColumn = 3;
        sorting::sortTable(t, options, initial);
        QCOMPARE(column(t, 2), expected);
        QCOMPARE(column(t, 3).mid(3), (QStringList{u"1"_s, {}})); // the empty rows in their own order
        // The two empty rows were rows 1 and 3 before the sort.
        QCOMPARE(initial.mid(3), (QStringList{u"1"_s, u"3"_s}));
    }

    // Cases for quickSort: empty, a single value, all equal, already sorted, reversed, and 2000
    // values drawn from 0 to 99, so repeats are common.
    void quickSortOrders_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("empty") << QList<int>{};
        QTest::newRow("one") << QList<int>{5};
        QTest::newRow("all equal") << QList<int>(50, 7);
        QList<int> up(300);
        std::iota(up.begin(), up.end(), 0);
        QTest::newRow("sorted") << up;
        QList<int> down(up.rbegin(), up.rend());
        QTest::newRow("reversed") << down;
        QList<int> random(2000);
        // A fixed seed gives the same random case on every run.
        QRandomGenerator rng(42);
        for (int& v : random)
            v = int(rng.bounded(100));
        QTest::newRow("random with repeats") << random;
    }
    void quickSortOrders()
    {
        QFETCH(QList<int>, values);
        QList<int> expected = values;
        std::sort(expected.begin(), expected.end());
        // The bounds are inclusive, so an empty list is passed as 0 to -1; the result must match
        // std::sort.
        sorting::quickSort(values, 0, values.size() - 1, [](int a, int b) { return a < b; });
        QCOMPARE(values, expected);
    }

    // codePrefix gives the text up to and including the dash of the first non-empty cell below the
    // caption; empty cells before it are skipped.
    void codePrefixOfTheFirstFilledCell_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first filled") << QStringList{{}, u"BA1-12"_s, u"BB2-1"_s} << u"BA1-"_s;
        QTest::newRow("pair code") << QStringList{u"BAP1-3"_s} << u"BAP1-"_s;
        // The first filled cell decides even without a dash: the prefix is then empty, and the
        // later BA1-1 is not consulted.
        QTest::newRow("no dash") << QStringList{u"BA112"_s, u"BA1-1"_s} << QString();
        QTest::newRow("all empty") << QStringList{{}, {}} << QString();
    }
    void codePrefixOfTheFirstFilledCell()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, prefix);
        QList<QStringList> data;
        for (const QString& c : cells)
            data.append({c});
        CellTable t;
        fill(t, data);
        QCOMPARE(sorting::codePrefix(t, 1), prefix);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSorting)
#include "test_sorting.moc"
