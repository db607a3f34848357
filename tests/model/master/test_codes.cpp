/*
 * Exercises the code-numbering and master-validation helpers against small in-memory masters built
 * on the default column layout, with a header row at row 0 and data from row 1. Each data-driven
 * slot pairs a `_data` table of cases with a test body that builds a `Master`, calls the function
 * under test and compares the result fields one by one. Serial allocation, row coding, master
 * validation, display-order renumbering, pair-code checks, reading the pairing index from disk and
 * whole-number parsing are covered in that order. `kClass` and the two flag strings are shared by
 * several slots.
 */
#include "model/grid/cell_table.h"
#include "model/master/codes.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_index_lookup.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

// One master row by meaning; the columns are the default ones.
struct Row
{
    // Breed defaults to the same name every test uses, so a row built with only a code still
    // counts as an entered row; an empty breed makes the row one the code functions pass over.
    QString breed = QStringLiteral("十姉妹");
    QString code;
    QString parent;  // wpco
    QString sibling; // wfco
    QString own;     // wmco
    QString sex;
};
using Rows = QList<Row>;

// Class used by every row-code and validation test; the expected codes and the messages all carry
// the prefix "BB1-" and pair codes "BBP1-" that follow from it.
const codes::CodeClass kClass{QStringLiteral("BB"), QStringLiteral("1")};
// Flag string passed to validateMaster; the displayOrder cases show that with this value the
// display-order column is rewritten, and with kOrderNotKept it is left as it was.
const QString kOrderKept = QStringLiteral("10100000000001100000000000000");    // position 22 "0"
const QString kOrderNotKept = QStringLiteral("10100000000001100000010000000"); // position 22 "1"

// Builds a CellTable laid out like a real master so the code functions find their columns through
// `positions` rather than fixed indices.
struct Master
{
    // Column definitions and positions are computed before `table` because the constructor sizes
    // the table and places cells from them.
    ColumnDefs columns = buildDefaultColumns(96);
    ColumnPositions positions = findColumnPositions(columns);
    CellTable table;

    // The rows given, then `spare` empty rows.
    explicit Master(const Rows& rows, int spare = 1)
    {
        // The table gets one column per default column definition; the caption row is filled in
        // below.
        table.reset({}, int(columns.size()));
        // One header row, one row per given row, then the spares; e.g. 3 rows with spare 1 give 5
        // rows, data in 1 to 4, with row 4 empty.
        table.setRowCount(int(rows.size()) + spare + 1);
        // Cells are cleared after resizing so spare rows start empty.
        table.clearData();
        for (int c = 0; c < columns.size(); ++c)
            table.setCell(0, c, columns[c].caption);
        for (int i = 0; i < rows.size(); ++i) {
            const int r = i + 1;
            const Row& row = rows[i];
            table.setCell(r, positions.whin(), row.breed);
            table.setCell(r, positions.wcod(), row.code);
            table.setCell(r, positions.wpco(), row.parent);
            table.setCell(r, positions.wfco(), row.sibling);
            table.setCell(r, positions.wmco(), row.own);
            table.setCell(r, positions.wsex(), row.sex);
        }
    }
};

// Turns a list of bare codes into rows that share the default breed, so every code counts as
// belonging to an entered row.
Rows codeRows(const QStringList& codes)
{
    Rows rows;
    for (const QString& c : codes)
        rows.append(Row{QStringLiteral("十姉妹"), c, {}, {}, {}, {}});
    return rows;
}

// The refusal text expected when a doubled serial stops allocation; `serial` is the candidate that
// was being looked for when the double was met, e.g. 2 for codes 1, 1, 2.
QString duplicateMessage(int serial)
{
    return QStringLiteral(
               "個体コード %1 が重複しました。［個体マスター．．．ファイル．．．システム復元］を行って下さい。")
        .arg(serial);
}

// Message expected from makeRowCode for any existing code whose serial part is not a positive
// whole number or that lacks a dash.
const QString kMalformed =
    QStringLiteral("個体コードが異常です。\rコードを消してから「品種名」でEnterキーを押して下さい。");

} // namespace

class TestCodes : public QObject
{
    Q_OBJECT

private slots:
    // Each case lists the codes in the code column, the serial MakeMasterCode should return as
    // text and the refusal message; the serial is the lowest positive number missing from the
    // serials, and an empty message means a code was found.
    void makeMasterCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("serial"); // empty when refused
        QTest::addColumn<QString>("message");

        QTest::newRow("empty master") << QStringList{} << QStringLiteral("1") << QString();
        QTest::newRow("1 2 3 -> 4") << QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-3"_s} << QStringLiteral("4")
                                    << QString();
        QTest::newRow("2 3 -> 1") << QStringList{u"BB1-2"_s, u"BB1-3"_s} << QStringLiteral("1") << QString();
        QTest::newRow("1 3 -> 2") << QStringList{u"BB1-1"_s, u"BB1-3"_s} << QStringLiteral("2") << QString();
        QTest::newRow("unsorted 3 1 2 -> 4")
            << QStringList{u"BB1-3"_s, u"BB1-1"_s, u"BB1-2"_s} << QStringLiteral("4") << QString();
        // Serials are compared as numbers, not text: 10, 2, 1 sort to 1, 2, 10, so the first gap
        // is 3.
        QTest::newRow("10 2 1 -> 3") << QStringList{u"BB1-10"_s, u"BB1-2"_s, u"BB1-1"_s} << QStringLiteral("3")
                                     << QString();
        // Empty code cells take no serial: 1 and 2 are taken, so the answer is 3.
        QTest::newRow("empty cells between codes")
            << QStringList{u"BB1-1"_s, u""_s, u"BB1-2"_s, u""_s} << QStringLiteral("3") << QString();
        // The second 1 is met while 2 is the candidate, so allocation stops with the message for 2
        // instead of returning 3.
        QTest::newRow("1 1 2 doubled") << QStringList{u"BB1-1"_s, u"BB1-1"_s, u"BB1-2"_s} << QString()
                                       << duplicateMessage(2);
        // A double at the top is never reached as a candidate: 1 and 2 fill the run and 3 is
        // returned without a message.
        QTest::newRow("doubled highest number goes unseen")
            << QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-2"_s} << QStringLiteral("3") << QString();
        QTest::newRow("non-numeric serial counts as 0 and doubles 1")
            << QStringList{u"BB1-x"_s, u"BB1-1"_s} << QString() << duplicateMessage(1);
        // "x" takes no place in the run of 1, 2, ..., so the gap at 1 is returned.
        QTest::newRow("non-numeric serial below a gap")
            << QStringList{u"BB1-x"_s, u"BB1-2"_s} << QStringLiteral("1") << QString();
        QTest::newRow("code without dash counts as 0")
            << QStringList{u"BB12"_s, u"BB1-2"_s, u"BB1-3"_s} << QStringLiteral("1") << QString();
        // Codes ending in PX are skipped entirely; only 1 and 2 count, giving 3.
        QTest::newRow("simulation copies take no serial")
            << QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-1PX"_s, u"BB1-2PX"_s} << QStringLiteral("3") << QString();
        // The serial is read after the last dash, so "B-B1-1" gives serial 1 and, with 2, the
        // answer 3.
        QTest::newRow("last dash decides") << QStringList{u"B-B1-1"_s, u"BB1-2"_s} << QStringLiteral("3") << QString();

        // Enough numbers for the larger gaps of the sort.
        QStringList shuffled;
        // Numbers 1 to 20 in scrambled order with 13 left out, so the result can only be right if
        // the serials are fully ordered.
        for (int n : {17, 3, 9, 1, 20, 5, 14, 2, 11, 7, 19, 4, 15, 8, 6, 12, 18, 10, 16})
            shuffled << QStringLiteral("BB1-%1").arg(n);
        QTest::newRow("19 shuffled, 13 missing") << shuffled << QStringLiteral("13") << QString();
        shuffled << QStringLiteral("BB1-13");
        // Once 13 is added the run 1 to 20 is complete and the next serial is one past the
        // highest, 21.
        QTest::newRow("20 shuffled, none missing") << shuffled << QStringLiteral("21") << QString();
    }
    // A found serial comes with an empty message and a refusal with an empty serial, so `found`
    // must agree with whether a message is expected.
    void makeMasterCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        const Master m(codeRows(codes));
        const codes::MasterCode r = codes::MakeMasterCode(m.table, m.positions.wcod());
        QCOMPARE(r.found, message.isEmpty());
        QCOMPARE(r.serial, serial);
        QCOMPARE(r.message, message);
    }

    // Serials handed out one after another are those MakeMasterCode gives when each is written first.
    void serialPicker_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("no codes") << QStringList{};
        QTest::newRow("gaps 3 and 5") << QStringList{u"BB1-1"_s, u"BB1-2"_s, u"BB1-4"_s, u"BB1-6"_s};
        QTest::newRow("not a number below a gap") << QStringList{u"BB1-x"_s, u"BB1-2"_s};
        QTest::newRow("doubled above the first gap") << QStringList{u"BB1-1"_s, u"BB1-3"_s, u"BB1-3"_s};
        QTest::newRow("doubled below the first gap") << QStringList{u"BB1-1"_s, u"BB1-1"_s, u"BB1-2"_s};
    }
    // Runs SerialPicker and MakeMasterCode side by side for five allocations, writing each found
    // code back into the table so the next MakeMasterCode call sees the same state the picker
    // keeps internally.
    void serialPicker()
    {
        QFETCH(QStringList, codes);
        // Five spare rows give room for the five codes written below; with 4 codes the rows 5 to 9
        // receive them.
        Master m(codeRows(codes), 5);
        QList<int> serials;
        for (const QString& c : codes)
            serials.append(codes::serialOf(c));
        // The picker is seeded with the serials serialOf reads from the same codes the table
        // holds.
        codes::SerialPicker picker(serials);
        for (int i = 0; i < 5; ++i) {
            const codes::MasterCode expected = codes::MakeMasterCode(m.table, m.positions.wcod());
            const int serial = picker.next();
            // The picker reports a refusal as 0, which is compared against a refused
            // MakeMasterCode result.
            QCOMPARE(serial, expected.found ? expected.serial.toInt() : 0);
            // On refusal the picker's candidate must produce the same message MakeMasterCode gave;
            // nothing is written, so the table stays unchanged and later rounds see the same
            // double.
            if (!expected.found)
                QCOMPARE(duplicateMessage(picker.candidate()), expected.message);
            else
                m.table.setCell(int(codes.size()) + 1 + i, m.positions.wcod(), u"BB1-"_s + expected.serial);
        }
    }

    // Each case gives the rows, the spare-row count, the row to code, the expected done and addRow
    // flags, the code and pair codes the row holds afterwards, and the message.
    void makeRowCode_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("spare");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("addRow");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");

        const QString s = QStringLiteral("十姉妹");
        // Row 3 is blank with serials 1 and 3 already taken, so it gets the gap 2; the spare row
        // below means no row is added.
        QTest::newRow("new code in a middle row")
            << Rows{{s, u"BB1-1"_s, {}, {}, {}, {}}, {s, u"BB1-3"_s, {}, {}, {}, {}}, {s, {}, {}, {}, {}, {}}} << 1 << 3
            << true << false << QStringLiteral("BB1-2") << QString() << QString() << QString();
        // No spare rows, so row 2 is the last row of the table and coding it asks for a new row.
        QTest::newRow("new code in the last row adds a row")
            << Rows{{s, u"BB1-1"_s, {}, {}, {}, {}}, {s, {}, {}, {}, {}, {}}} << 0 << 2 << true << true
            << QStringLiteral("BB1-2") << QString() << QString() << QString();
        // Same doubled serials as the MakeMasterCode case: allocation stops with the message for 2
        // and row 4 is left uncoded.
        QTest::newRow("doubled serials make no code")
            << Rows{{s, u"BB1-1"_s, {}, {}, {}, {}},
                    {s, u"BB1-1"_s, {}, {}, {}, {}},
                    {s, u"BB1-2"_s, {}, {}, {}, {}},
                    {s, {}, {}, {}, {}, {}}}
            << 1 << 4 << false << false << QString() << QString() << QString() << duplicateMessage(2);
        // A leading full-width space and a trailing ASCII space are trimmed and the code itself is
        // kept.
        QTest::newRow("blanks around a code are removed")
            << Rows{{s, QStringLiteral("\u3000BB1-5 "), {}, {}, {}, {}}} << 1 << 1 << true << false
            << QStringLiteral("BB1-5") << QString() << QString() << QString();
        // An existing valid code is kept, and both the own and the parent pair codes stay as they
        // were.
        QTest::newRow("current code keeps its pair codes")
            << Rows{{s, u"BB1-7"_s, u"BBP1-2"_s, u"1R-1"_s, u"BBP1-3"_s, {}}} << 1 << 1 << true << false
            << QStringLiteral("BB1-7") << QStringLiteral("BBP1-3") << QStringLiteral("BBP1-2") << QString();
        // Existing codes are checked rather than replaced: a serial of 0, a non-digit after the
        // dash or a missing dash each end with kMalformed and no change.
        QTest::newRow("serial 0 is malformed") << Rows{{s, u"BB1-0"_s, {}, {}, {}, {}}} << 1 << 1 << false << false
                                               << QString() << QString() << QString() << kMalformed;
        QTest::newRow("letters after the dash are malformed")
            << Rows{{s, u"BB1-x2"_s, {}, {}, {}, {}}} << 1 << 1 << false << false << QString() << QString() << QString()
            << kMalformed;
        QTest::newRow("code without dash is malformed") << Rows{{s, u"BB15"_s, {}, {}, {}, {}}} << 1 << 1 << false
                                                        << false << QString() << QString() << QString() << kMalformed;
        // A code whose prefix differs from the class prefix is rewritten with the class prefix
        // while its serial stays, and the pair codes get the matching pair prefix with their own
        // serials: 12 stays 12, pair 10 and 2 stay 10 and 2.
        QTest::newRow("old four-letter codes are converted")
            << Rows{{s, u"ABCD3-12"_s, u"ABCDP3-2"_s, u"1R-1"_s, u"ABCDP3-10"_s, {}}} << 1 << 1 << true << false
            << QStringLiteral("BB1-12") << QStringLiteral("BBP1-10") << QStringLiteral("BBP1-2") << QString();
        QTest::newRow("old code without pair codes")
            << Rows{{s, u"ABCD3-12"_s, {}, {}, {}, {}}} << 1 << 1 << true << false << QStringLiteral("BB1-12")
            << QString() << QString() << QString();
        // Without a breed name nothing is done and no message is given.
        QTest::newRow("empty breed name does nothing") << Rows{{{}, {}, {}, {}, {}, {}}} << 1 << 1 << false << false
                                                       << QString() << QString() << QString() << QString();
    }
    void makeRowCode()
    {
        QFETCH(Rows, rows);
        QFETCH(int, spare);
        QFETCH(int, row);
        QFETCH(bool, done);
        QFETCH(bool, addRow);
        QFETCH(QString, code);
        QFETCH(QString, own);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        Master m(rows, spare);
        // Snapshot of every cell, used to prove a refused call leaves the table untouched and a
        // successful one touches only its row.
        const QList<QStringList> cellsBefore = m.table.allRows();
        const codes::RowCode r = codes::makeRowCode(m.table, m.positions, row, kClass, QStringLiteral("品種名"));
        QCOMPARE(r.done, done);
        QCOMPARE(r.addRow, addRow);
        QCOMPARE(r.message, message);
        // applyRowCode is called whatever the outcome, so applying a result that is not done must
        // be harmless.
        codes::applyRowCode(m.table, m.positions, row, r);
        if (!done) {
            QCOMPARE(m.table.allRows(), cellsBefore);
            return;
        }
        QCOMPARE(m.table.cell(row, m.positions.wcod()), code);
        QCOMPARE(m.table.cell(row, m.positions.wmco()), own);
        QCOMPARE(m.table.cell(row, m.positions.wpco()), parent);
        // The row count grows by exactly one when addRow is set and otherwise stays the same.
        QCOMPARE(m.table.rows(), int(cellsBefore.size()) + (addRow ? 1 : 0));
        if (addRow) {
            const int added = m.table.rows() - 1;
            // The added row carries its own row number in column 0 and has an empty code, ready to
            // be coded later.
            QCOMPARE(m.table.cell(added, 0), QString::number(added));
            QCOMPARE(m.table.cell(added, m.positions.wcod()), QString());
        }
        // Only the row itself changes.
        for (int r2 = 0; r2 < cellsBefore.size(); ++r2)
            if (r2 != row)
                QCOMPARE(m.table.row(r2), cellsBefore[r2]);
    }

    void rowLimit()
    {
        // Spare rows fill the table up to kMaxMasterRows data rows, so the last data row has index
        // kMaxMasterRows.
        Master m(Rows{}, kMaxMasterRows);
        QCOMPARE(m.table.rows(), kMaxMasterRows + 1);
        const int wcod = m.positions.wcod();
        // Row 9999 and beyond are left alone.
        m.table.setCell(kMaxMasterRows, m.positions.whin(), QStringLiteral("十姉妹"));
        QVERIFY(!codes::makeRowCode(m.table, m.positions, kMaxMasterRows, kClass, QString()).done);
        // The last row below the limit gets its code and the 9999th data row.
        m.table.setRowCount(kMaxMasterRows);
        m.table.setCell(kMaxMasterRows - 1, m.positions.whin(), QStringLiteral("十姉妹"));
        const codes::RowCode r = codes::makeRowCode(m.table, m.positions, kMaxMasterRows - 1, kClass, QString());
        QVERIFY(r.done);
        QVERIFY(r.addRow);
        codes::applyRowCode(m.table, m.positions, kMaxMasterRows - 1, r);
        QCOMPARE(m.table.rows(), kMaxMasterRows + 1);
        // The master holds no codes, so the first serial, 1, is given.
        QCOMPARE(m.table.cell(kMaxMasterRows - 1, wcod), QStringLiteral("BB1-1"));
    }

    void awaitsCode()
    {
        const QString s = QStringLiteral("十姉妹");
        // Row 1 already has a code, row 2 has a breed but no code, and row 3 has neither; only row
        // 2 is waiting for a code.
        const Master m(Rows{{s, u"BB1-1"_s, {}, {}, {}, {}}, {s, {}, {}, {}, {}, {}}, {{}, {}, {}, {}, {}, {}}});
        QVERIFY(!codes::awaitsCode(m.table, m.positions, 1));
        QVERIFY(codes::awaitsCode(m.table, m.positions, 2));
        QVERIFY(!codes::awaitsCode(m.table, m.positions, 3));
        QCOMPARE(codes::awaitsCodeHint(), QStringLiteral("品種名のセルでEnterキーを押して下さい。"));
    }

    // Each case gives the rows, whether strict checks apply, the expected error number (0 for
    // none), the row, the later row of a double, the column and the message.
    void validateMaster_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("error"); // 0 for none
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("laterRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");

        const QString s = QStringLiteral("十姉妹");
        const Row ok1{s, u"BB1-1"_s, {}, {}, {}, {}};
        const Row ok2{s, u"BB1-2"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}};
        // Fixed column indices of the code, parent pair and sibling columns in the default layout;
        // they must match what findColumnPositions gives for buildDefaultColumns, or every column
        // comparison below fails.
        const int wcod = 2, wpco = 15, wfco = 16;

        QTest::newRow("clean master") << Rows{ok1, ok2} << true << 0 << 0 << 0 << 0 << QString();
        // A leading zero in the serial is error 1 even without strict checks.
        QTest::newRow("E1 leading zero") << Rows{ok1, {s, u"BB1-012"_s, {}, {}, {}, {}}} << false << 1 << 2 << 0 << wcod
                                         << QStringLiteral("2行目の「個体コード」数字部先頭がゼロとなっております。\r"
                                                           "先頭にゼロは使わないで下さい。");
        // An empty code on a row with a breed name is error 2; the message points to the breed
        // column.
        QTest::newRow("E2 empty code") << Rows{ok1, {s, {}, {}, {}, {}, {}}} << false << 2 << 2 << 0 << wcod
                                       << QStringLiteral(
                                              "2行目の「個体コード」が空白です。\r「品種名」セルでEnterキーを"
                                              "押して下さい。");
        QTest::newRow("E3 other prefix")
            << Rows{{s, u"BA1-1"_s, {}, {}, {}, {}}} << false << 3 << 1 << 0 << wcod
            << QStringLiteral(
                   "1行目の「個体コード」に「BB1-」が含まれておりません。小分類をクリックして下さい。\r小分類が"
                   "正しい場合はファイル異常が考えられますので「ファイル．．．システム復元」を行ってください。");
        // The prefix comparison is exact, so lower-case "bb1-" does not count as the class prefix.
        QTest::newRow("E3 prefix is case-sensitive")
            << Rows{{s, u"bb1-1"_s, {}, {}, {}, {}}} << false << 3 << 1 << 0 << wcod
            << QStringLiteral("1行目の「個体コード」に「BB1-」が含まれておりませ"
                              "ん。小分類をクリックして下さい。\r小分類が正し"
                              "い場合はファイル異常が考えられますので「ファイ"
                              "ル．．．システム復元」を行ってください。");
        // Rows 2 and 5 share the parent pair code BBP1-1 and the sibling code 1R-1; the error is
        // reported at the earlier row with the later one in laterRow.
        QTest::newRow("E4 doubled sibling code, later row named")
            << Rows{ok1,
                    ok2,
                    {s, u"BB1-3"_s, {}, {}, {}, {}},
                    {s, u"BB1-4"_s, {}, {}, {}, {}},
                    {s, u"BB1-5"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}}}
            << false << 4 << 2 << 5 << wfco << QStringLiteral("2行と5行の兄弟ｺｰﾄﾞが重複しています。");
        // Sibling codes are only compared between rows that have a parent pair code, so two equal
        // sibling codes without one pass.
        QTest::newRow("no E4 without parent pair code")
            << Rows{{s, u"BB1-1"_s, {}, u"1R-1"_s, {}, {}}, {s, u"BB1-2"_s, {}, u"1R-1"_s, {}, {}}} << true << 0 << 0
            << 0 << 0 << QString();
        // The same parent pair with different sibling codes, 1R-1 and 1R-2, is not a double.
        QTest::newRow("no E4 with other sibling codes")
            << Rows{ok2, {s, u"BB1-3"_s, u"BBP1-1"_s, u"1R-2"_s, {}, {}}} << true << 0 << 0 << 0 << 0 << QString();
        QTest::newRow("E5 doubled code, later row named")
            << Rows{ok1,
                    {s, u"BB1-12"_s, {}, {}, {}, {}},
                    {s, u"BB1-3"_s, {}, {}, {}, {}},
                    {s, u"BB1-12"_s, {}, {}, {}, {}}}
            << false << 5 << 2 << 4 << wcod << QStringLiteral("2と4行目の個体コードが重複しております。");
        // Unlike the prefix check, the double-code check ignores letter case.
        QTest::newRow("E5 ignores letter case")
            << Rows{{s, u"BB1-12"_s, {}, {}, {}, {}}, {s, u"bb1-12"_s, {}, {}, {}, {}}} << false << 5 << 1 << 2 << wcod
            << QStringLiteral("1と2行目の個体コードが重複しております。");
        // Rows without a breed name are skipped for the per-row checks but still take part in the
        // double-code check.
        QTest::newRow("E5 checks rows without breed name")
            << Rows{ok1, {{}, u"BB1-1"_s, {}, {}, {}, {}}} << false << 5 << 1 << 2 << wcod
            << QStringLiteral("1と2行目の個体コードが重複しております。");
        // The nearest later row decides between a doubled sibling code and a doubled code.
        QTest::newRow("E4 before a later E5")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}},
                    {s, u"BB1-2"_s, {}, {}, {}, {}},
                    {s, u"BB1-3"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}},
                    {s, u"bb1-1"_s, {}, {}, {}, {}}}
            << false << 4 << 1 << 3 << wfco << QStringLiteral("1行と3行の兄弟ｺｰﾄﾞが重複しています。");
        QTest::newRow("E5 before a later E4")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}},
                    {s, u"BB1-1"_s, {}, {}, {}, {}},
                    {s, u"BB1-3"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}}}
            << false << 5 << 1 << 2 << wcod << QStringLiteral("1と2行目の個体コードが重複しております。");
        QTest::newRow("E4 before E5 in the same later row")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}}, {s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-1"_s, {}, {}}}
            << false << 4 << 1 << 2 << wfco << QStringLiteral("1行と2行の兄弟ｺｰﾄﾞが重複しています。");
        // With three copies of BB1-7 the first pair found, rows 2 and 3, is reported.
        QTest::newRow("a doubled code is found at its first row")
            << Rows{ok1,
                    {s, u"BB1-7"_s, {}, {}, {}, {}},
                    {s, u"BB1-7"_s, {}, {}, {}, {}},
                    {s, u"BB1-7"_s, {}, {}, {}, {}}}
            << false << 5 << 2 << 3 << wcod << QStringLiteral("2と3行目の個体コードが重複しております。");
        QTest::newRow("E6 letters in the serial")
            << Rows{ok1, {s, u"BB1-2a"_s, {}, {}, {}, {}}} << true << 6 << 2 << 0 << wcod
            << QStringLiteral("2行目の「個体コード」後半部に数字以外の文字が含ま"
                              "れております。\r「品種名」セルでEnterキーを押して"
                              "みて下さい。");
        // "1-0" after the last dash cannot be read as a positive serial, so strict checks report
        // it as error 6 like letters would.
        QTest::newRow("E6 serial 0") << Rows{{s, u"BB1-1-0"_s, {}, {}, {}, {}}} << true << 6 << 1 << 0 << wcod
                                     << QStringLiteral("1行目の「個体コード」後半部に数字以外の文字が含まれております。"
                                                       "\r「品種名」セルでEnterキーを押してみて下さい。");
        // Without strict checks letters in the serial pass, and so does the whole master here.
        QTest::newRow("E6 only when strict")
            << Rows{ok1, {s, u"BB1-2a"_s, {}, {}, {}, {}}} << false << 0 << 0 << 0 << 0 << QString();
        QTest::newRow("E7 parent pair code of another class")
            << Rows{{s, u"BB1-1"_s, u"BAP1-1"_s, u"1R-1"_s, {}, {}}} << false << 7 << 1 << 0 << wpco
            << QStringLiteral("1行目の「親ﾍﾟｱｺｰﾄﾞ」が異常です。");
        QTest::newRow("E8 empty sibling code")
            << Rows{ok1, {s, u"BB1-2"_s, u"BBP1-1"_s, {}, {}, {}}} << false << 8 << 2 << 0 << wfco
            << QStringLiteral("2行目の「兄弟ｺｰﾄﾞ」が空白です。コードを書いて下さい（例：1R-1）");
        QTest::newRow("E9 sibling code without R-")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1-1"_s, {}, {}}} << false << 9 << 1 << 0 << wfco
            << QStringLiteral("1行目の「兄弟ｺｰﾄﾞ」に「R-」が見つかりません。コードを書き直して下さい（例：1R-1）");
        QTest::newRow("E10 front half not a number")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"xR-1"_s, {}, {}}} << true << 10 << 1 << 0 << wfco
            << QStringLiteral("1行目の「兄弟ｺｰﾄﾞ」前半部に数字以外の文字が含まれております。");
        QTest::newRow("E10 front half begins with a blank")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u" 1R-1"_s, {}, {}}} << true << 10 << 1 << 0 << wfco
            << QStringLiteral("1行目の「兄弟ｺｰﾄﾞ」前半部に数字以外の文字が含まれております。");
        QTest::newRow("E10 front half 0")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"0R-1"_s, {}, {}}} << true << 10 << 1 << 0 << wfco
            << QStringLiteral("1行目の「兄弟ｺｰﾄﾞ」前半部に数字以外の文字が含まれております。");
        QTest::newRow("E11 back half not a number")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-x"_s, {}, {}}} << true << 11 << 1 << 0 << wfco
            << QStringLiteral("1行目の「兄弟ｺｰﾄﾞ」後半部に数字以外の文字が含まれております。");
        QTest::newRow("E11 back half 0") << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-0"_s, {}, {}}} << true << 11 << 1
                                         << 0 << wfco
                                         << QStringLiteral(
                                                "1行目の「兄弟ｺｰﾄﾞ」後半部に数字以外の文字が含まれております。");
        QTest::newRow("E10 and E11 only when strict")
            << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"xR-x"_s, {}, {}}} << false << 0 << 0 << 0 << 0 << QString();
        // The skipped row would fail several checks, yet with no breed name none is reported.
        QTest::newRow("rows without breed name are skipped")
            << Rows{ok1, {{}, u"BB1-012"_s, u"BAP1-1"_s, u"x"_s, {}, {}}} << true << 0 << 0 << 0 << 0 << QString();
        // The row has a leading zero, a parent pair code of another class and no sibling code;
        // only the code-column error, checked first, is reported.
        QTest::newRow("first error of a row wins")
            << Rows{{s, u"BB1-012"_s, u"BAP1-1"_s, {}, {}, {}}} << true << 1 << 1 << 0 << wcod
            << QStringLiteral(
                   "1行目の「個体コード」数字部先頭がゼロとなっております。\r先頭にゼロは使わないで下さい。");
        // Row 2's parent pair error comes before row 3's empty code, so errors are reported in row
        // order.
        QTest::newRow("first row with an error wins")
            << Rows{ok1, {s, u"BB1-2"_s, u"BAP1-1"_s, u"1R-1"_s, {}, {}}, {s, {}, {}, {}, {}, {}}} << false << 7 << 2
            << 0 << wpco << QStringLiteral("2行目の「親ﾍﾟｱｺｰﾄﾞ」が異常です。");
    }
    void validateMaster()
    {
        QFETCH(Rows, rows);
        QFETCH(bool, strict);
        QFETCH(int, error);
        QFETCH(int, row);
        QFETCH(int, laterRow);
        QFETCH(int, column);
        QFETCH(QString, message);
        Master m(rows);
        const std::optional<codes::MasterError> e =
            codes::validateMaster(m.table, m.columns, m.positions, kClass, kOrderNotKept, strict);
        QCOMPARE(e.has_value(), error != 0);
        if (!e)
            return;
        QCOMPARE(e->error, error);
        QCOMPARE(e->row, row);
        QCOMPARE(e->laterRow, laterRow);
        QCOMPARE(e->column, column);
        QCOMPARE(e->message, message);
    }

    void validationNamesTheColumnsByTheirCaptions()
    {
        Master m(Rows{{QStringLiteral("十姉妹"), {}, {}, {}, {}, {}}});
        // Only the column definitions are renamed; the header row of the table keeps its captions,
        // so the message must take the names from `columns`.
        m.columns[m.positions.wcod()].caption = QStringLiteral("コード");
        m.columns[m.positions.whin()].caption = QStringLiteral("名前");
        const auto e = codes::validateMaster(m.table, m.columns, m.positions, kClass, kOrderNotKept, false);
        QVERIFY(e);
        QCOMPARE(e->message, QStringLiteral("1行目の「コード」が空白です。\r「名前」セルでEnterキーを押して下さい。"));
    }

    void displayOrder_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("order"); // rows 1 to 4 afterwards

        const QString s = QStringLiteral("十姉妹");
        // Codes out of order with an empty row after them; with the spare row the table has four
        // data rows to number.
        const Rows clean{{s, u"BB1-2"_s, {}, {}, {}, {}}, {s, u"BB1-1"_s, {}, {}, {}, {}}, {{}, {}, {}, {}, {}, {}}};
        QTest::newRow("kept on every save") << kOrderKept << clean << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        QTest::newRow("switched off") << kOrderNotKept << clean << QStringList{u"9"_s, u"9"_s, u"9"_s, u"9"_s};
        // Row 2 has an empty code (error 2): rows 1 and 2 are numbered and the rows after the
        // error keep their 9s.
        QTest::newRow("up to the first error")
            << kOrderKept
            << Rows{{s, u"BB1-2"_s, {}, {}, {}, {}}, {s, {}, {}, {}, {}, {}}, {s, u"BB1-1"_s, {}, {}, {}, {}}}
            << QStringList{u"1"_s, u"2"_s, u"9"_s, u"9"_s};
    }
    void displayOrder()
    {
        QFETCH(QString, flags);
        QFETCH(Rows, rows);
        QFETCH(QStringList, order);
        Master m(rows);
        // Every data row starts with 9 in the display-order column so any rewritten cell shows up.
        for (int r = 1; r < m.table.rows(); ++r)
            m.table.setCell(r, m.positions.wnrb(), QStringLiteral("9"));
        // The error result is not used; only the side effect on the display-order column is
        // checked.
        codes::validateMaster(m.table, m.columns, m.positions, kClass, flags, false);
        QStringList got;
        for (int r = 1; r < m.table.rows(); ++r)
            got << m.table.cell(r, m.positions.wnrb());
        QCOMPARE(got, order);
    }

    void pairCodes_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("row"); // 0 for none
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");

        const QString s = QStringLiteral("十姉妹");
        const QString male = QStringLiteral("オス"), female = QStringLiteral("メス");
        // Fixed indices of the own and parent pair code columns in the default layout; they must
        // match what findColumnPositions gives.
        const int wmco = 14, wpco = 15;
        // A male and a female share BBP1-2, and a third row names BBP1-2 as its parent pair; every
        // code is in the index, so nothing is reported.
        QTest::newRow("pair of a male and a female") << Rows{{s, u"BB1-1"_s, u"BBP1-1"_s, u"1R-1"_s, u"BBP1-2"_s, male},
                                                             {s, u"BB1-2"_s, {}, {}, u"BBP1-2"_s, female},
                                                             {s, u"BB1-3"_s, u"BBP1-2"_s, u"1R-1"_s, {}, male}}
                                                     << 0 << 0 << QString();
        QTest::newRow("own pair code not in the index")
            << Rows{{s, u"BB1-1"_s, {}, {}, {}, male}, {s, u"BB1-2"_s, {}, {}, u"BBP1-9"_s, male}} << 2 << wmco
            << QStringLiteral("2行目の「自ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。");
        QTest::newRow("parent pair code not in the index")
            << Rows{{s, u"BB1-1"_s, u"BBP1-9"_s, u"1R-1"_s, u"BBP1-1"_s, male}} << 1 << wpco
            << QStringLiteral("1行目の「親ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。");
        // Compared with the previous case, the same unregistered parent pair code passes when the
        // row has no own pair code.
        QTest::newRow("parent pair codes are looked up in pair rows only")
            << Rows{{s, u"BB1-1"_s, u"BBP1-9"_s, u"1R-1"_s, {}, male}} << 0 << 0 << QString();
        // Own pair codes are looked up in the index as written, so lower-case "bbp1-1" is not
        // found.
        QTest::newRow("own pair code looked up exactly")
            << Rows{{s, u"BB1-1"_s, {}, {}, u"bbp1-1"_s, male}} << 1 << wmco
            << QStringLiteral("1行目の「自ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。");
        // Four rows share BBP1-1; the report starts at row 1 and names row 5, the next row of the
        // same sex, not rows 2 and 4.
        QTest::newRow("the nearest row of the same sex is named")
            << Rows{{s, u"BB1-1"_s, {}, {}, u"BBP1-1"_s, female},
                    {s, u"BB1-2"_s, {}, {}, u"BBP1-1"_s, male},
                    {s, u"BB1-3"_s, {}, {}, u"BBP1-2"_s, female},
                    {s, u"BB1-4"_s, {}, {}, u"BBP1-1"_s, male},
                    {s, u"BB1-5"_s, {}, {}, u"BBP1-1"_s, female}}
            << 1 << wmco
            << QStringLiteral("1行目と5行目の「自ﾍﾟｱｺｰﾄﾞ」が重複しています。\r同時に性別が正しいかも確認下さい。");
        QTest::newRow("two of the same sex in one pair")
            << Rows{{s, u"BB1-1"_s, {}, {}, u"BBP1-1"_s, female},
                    {s, u"BB1-2"_s, {}, {}, u"BBP1-2"_s, male},
                    {s, u"BB1-3"_s, {}, {}, u"BBP1-1"_s, female}}
            << 1 << wmco
            << QStringLiteral("1行目と3行目の「自ﾍﾟｱｺｰﾄﾞ」が重複しています。\r同時に性別が正しいかも確認下さい。");
    }
    void pairCodes()
    {
        QFETCH(Rows, rows);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        const Master m(rows);
        // The registered pair codes that checkPairCodes compares the master against.
        const QSet<QString> index{QStringLiteral("BBP1-1"), QStringLiteral("BBP1-2")};
        const auto e = codes::checkPairCodes(m.table, m.columns, m.positions, index);
        QCOMPARE(e.has_value(), row != 0);
        if (!e)
            return;
        QCOMPARE(e->row, row);
        QCOMPARE(e->column, column);
        QCOMPARE(e->message, message);
    }

    // The header cell carries blanks that centre the caption; the message names the caption itself.
    void passedMessageNamesTheCaptions()
    {
        Master m(Rows{});
        m.table.setCell(0, m.positions.wmco(), QStringLiteral("     自ﾍﾟｱｺｰﾄﾞ"));
        QCOMPARE(codes::codeCheckPassedMessage(m.table, m.columns, m.positions),
                 QStringLiteral("「自ﾍﾟｱｺｰﾄﾞ」と「親ﾍﾟｱｺｰﾄﾞ」は正常でした。"));
        QCOMPARE(codes::nothingToCheckMessage(), QStringLiteral("チェックするデータが有りません。"));
    }

    void pairIndex_data()
    {
        QTest::addColumn<QByteArray>("columnList"); // empty: no xColumList.ini
        QTest::addColumn<QByteArray>("index");      // empty: no Pair.idx
        QTest::addColumn<QStringList>("codes");

        // Pair index in the default column order, encoded with sjis; the second header field has
        // leading blanks.
        const QByteArray defaults = sjis(QStringLiteral("No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n"
                                                        "1,一番,BBP1-1,2024.01.01,,,\r\n"
                                                        "2,二番,BBP1-2,2024.02.01,2024.03.01,,\r\n"
                                                        "3,壊れた行,BBP1-3,\r\n"
                                                        "4,,,,,,\r\n"
                                                        "5,\"カンマ,入り\",BBP1-5,,,,\r\n"));
        QTest::newRow("no index") << QByteArray() << QByteArray() << QStringList{};
        // Row 3 has fewer fields than the header and row 4 has an empty code, so neither gives a
        // code; the quoted name with a comma in row 5 still leaves BBP1-5 in the code column.
        QTest::newRow("default columns") << QByteArray() << defaults
                                         << QStringList{u"BBP1-1"_s, u"BBP1-2"_s, u"BBP1-5"_s};
        // The first line is always read as the header, so a code in it is not taken.
        QTest::newRow("titles are not codes")
            << QByteArray() << sjis(QStringLiteral("No,a,BBP1-7,b,c,d,\r\n")) << QStringList{};

        // The pair code column found by its kind; a seventh column added by the user.
        const QByteArray moved =
            sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n90\r\nwyms\r\nペア結成日\r\n160\r\n"
                                "whin\r\n   ペア名称\r\n90\r\nwcod\r\nペアコード\r\n90\r\nwyme\r\n"
                                "ペア解散日\r\n80\r\ntempK0\r\n項目0\r\n46\r\nwfno\r\nfNo\r\n"));
        // The pair code column is found through its "wcod" entry in the column list, not its
        // position; the second data row has one field fewer than the header, so only BBP1-4 is
        // read.
        QTest::newRow("pair code column by its kind")
            << moved
            << sjis(QStringLiteral("No,ペア結成日,ペア名称,ペアコード,ペア解散日,項目0,fNo,\r\n"
                                   "1,2024.01.01,一番,BBP1-4,,メモ,,\r\n"
                                   "2,2024.01.01,二番,BBP1-6,,,\r\n"))
            << QStringList{u"BBP1-4"_s};
        // Without its pair-code column the index cannot be read: no code is taken for registered.
        QTest::newRow("column list without pair codes")
            << sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n160\r\nwhin\r\nペア名称\r\n"))
            << sjis(QStringLiteral("No,ペア名称,\r\n1,BBP1-1,\r\n")) << QStringList{};
    }
    void pairIndex()
    {
        QFETCH(QByteArray, columnList);
        QFETCH(QByteArray, index);
        QFETCH(QStringList, codes);
        // Each case writes its files into a fresh temporary folder named after the breed, and
        // readPairCodes reads from that folder.
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("十姉妹"));
        QVERIFY(QDir().mkpath(small));
        if (!columnList.isEmpty())
            QVERIFY(writeBytes(small + QStringLiteral("/xColumList.ini"), columnList));
        if (!index.isEmpty())
            QVERIFY(writeBytes(small + QStringLiteral("/Pair.idx"), index));
        const pair_index::PairCodes r = pair_index::readPairCodes(small);
        // Reading only fails when a column list exists and has no pair code column; with no column
        // list the default layout is used.
        const bool readable = columnList.isEmpty() || columnList.contains("wcod");
        QCOMPARE(r.error, readable ? QString() : pairing::indexColumnsReadFailedMessage(small + u"/xColumList.ini"_s));
        QStringList got = r.codes.values();
        got.sort();
        QCOMPARE(got, codes);
    }

    // Each case gives the text, whether it parses, and the value expected in the output
    // afterwards.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        // Leading zeros are accepted here, so they have to be caught by the leading-zero check in
        // validation.
        QTest::newRow("digits") << QStringLiteral("012") << true << 12;
        QTest::newRow("signed") << QStringLiteral("-12") << true << -12;
        QTest::newRow("sign alone") << QStringLiteral("-") << false << 0;
        QTest::newRow("empty") << QString() << false << 0;
        // Only ASCII digits with an optional leading minus are accepted; a blank, a full-width
        // digit, an empty string or a lone sign fail.
        QTest::newRow("blank") << QStringLiteral(" 1") << false << 0;
        QTest::newRow("full-width digit") << QStringLiteral("１") << false << 0;
        // 99999999999 is beyond the largest int, 2147483647, so it is refused rather than wrapped.
        QTest::newRow("too large") << QStringLiteral("99999999999") << false << 0;
    }
    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int got = 0;
        // `got` starts at 0 and every failing case expects 0, so a refused text must not leave a
        // partly parsed value behind.
        QCOMPARE(codes::wholeNumber(text, &got), ok);
        QCOMPARE(got, value);
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "test_codes.moc"
