/*
 * Tests the code that builds, reads and writes column definitions and the master CSV of a class,
 * and the date conversion that loading applies. Most tests work on files in a QTemporaryDir and
 * compare them byte for byte. The fault switches in safe_write are process-wide. Tests that set
 * them clear them right after the call they target, so a failed check cannot leak the fault into
 * later tests. The two-file save tests check the old files survive a failure at any point.
 */
#include "model/core/dates.h"
#include "model/master/master_file.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace test_support;

// Each private slot is a Qt Test case; a slot whose name ends in _data supplies the rows for the
// slot of the same name without it.
class TestMasterFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultColumns()
    {
        // The argument scales the widths: column 1 is 160 at 96 and 240 at 144, which is 160 × 144
        // / 96.
        const ColumnDefs cols = buildDefaultColumns(96);
        // The defaults end with the order column (kind wnrb) at index 25, so there are 26 columns.
        QCOMPARE(cols.size(), 26);
        QCOMPARE(cols[0].caption, QStringLiteral(" No"));
        QCOMPARE(cols[25].kind, QStringLiteral("wnrb"));
        QCOMPARE(cols[1].width, 160);
        QCOMPARE(buildDefaultColumns(144)[1].width, 240);
        QCOMPARE(buildDefaultColumns(120)[4].width, 114); // 91 * 1.25 rounded
        QVERIFY(cols[21].isNumeric(21) && cols[21].hasComma(21)); // 購入金額
        QVERIFY(cols[6].isNumeric(6) && !cols[6].hasComma(6));    // 兄弟数
        QVERIFY(!cols[2].isNumeric(2));
        // Only the columns checked here are date cells; the loop below checks the fields that are
        // the same in every default column.
        QCOMPARE(cols[5].dateCell, 1);
        QCOMPARE(cols[20].dateCell, 1);
        QCOMPARE(cols[23].dateCell, 1);
        QCOMPARE(cols[2].inputWidth, 0);
        QCOMPARE(cols[1].inputWidth, 1);
        QCOMPARE(cols[3].memoryBox, 1);
        QCOMPARE(cols[2].memoryBox, 0);
        // Every default column prints, is white, and has zero decimals, minus, showZero and
        // saleDate; the sum is zero only when all four are zero.
        for (const ColumnDef& c : cols) {
            QCOMPARE(c.print, QStringLiteral("1"));
            QCOMPARE(c.colour, QStringLiteral("clWhite"));
            QCOMPARE(c.decimals + c.minus + c.showZero + c.saleDate, 0);
        }
        // Positions are looked up by kind, so these indexes depend on the order
        // buildDefaultColumns uses.
        const ColumnPositions pos = findColumnPositions(cols);
        QCOMPARE(pos.whin(), 1);
        QCOMPARE(pos.wcod(), 2);
        QCOMPARE(pos.wfco(), 16);
        QCOMPARE(pos.wnrb(), 25);
        QCOMPARE(pos.of(QStringLiteral("whsk")), 22);
    }

    // Column 0 is never matched by kind, and a kind that is absent gives -1.
    void positionsIgnoreColumnZeroAndMissingKinds()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        // Although column 0 now has kind wcod, wcod() still reports 2.
        cols[0].kind = QStringLiteral("wcod");
        // Removing index 16 shifts later columns down by one: the wbik column at 17 moves to 16,
        // as the last check shows.
        cols.removeAt(16); // no sibling-code column
        const ColumnPositions pos = findColumnPositions(cols);
        QCOMPARE(pos.wcod(), 2);
        QCOMPARE(pos.wfco(), -1);
        QCOMPARE(pos.wbik(), 16);
    }

    void orderColumnIsAppended()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        // The defaults already end with wnrb, so nothing is appended and the call returns false.
        QVERIFY(!ensureOrderColumn(cols, 96));
        cols.removeLast();
        // With the last column removed it is appended again and the call returns true; its width
        // at 192 is 112, and it does not print.
        QVERIFY(ensureOrderColumn(cols, 192));
        QCOMPARE(cols.size(), 26);
        QCOMPARE(cols.last().kind, QStringLiteral("wnrb"));
        QCOMPARE(cols.last().caption, QStringLiteral("並び順"));
        QCOMPARE(cols.last().width, 112);
        QCOMPARE(cols.last().print, QStringLiteral("0"));
        QVERIFY(cols.last().isNumeric(25));
        QVERIFY(!cols.last().hasComma(25));
    }

    void columnFileRoundTrips()
    {
        QTemporaryDir dir;
        // Several fields differ from the defaults, so the round trip checks that non-default
        // values survive: a caption with a space, decimals, minus, showZero, saleDate and a hex
        // colour.
        ColumnDefs cols = buildDefaultColumns(96);
        cols[3].caption = QStringLiteral("性 別");
        cols[9].decimals = 2;
        cols[9].minus = 9;
        cols[9].showZero = 1;
        cols[22].saleDate = 1;
        cols[11].colour = QStringLiteral("$00FF00");
        const QString path = dir.filePath(QStringLiteral("s/columList.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("s")));
        // An empty string from writeColumnFile means success; on failure it returns the message
        // shown to the user.
        QCOMPARE(writeColumnFile(path, cols, 279), QString());
        const QStringList lines = text_file::readLines(path).lines;
        // One version line, then a block of 15 lines for each of the 26 columns.
        QCOMPARE(lines.size(), 1 + 26 * 15);
        QCOMPARE(lines[0], QStringLiteral("Ver279"));
        // The first block is column 0: width, kind, caption, print, two colours, then nine numeric
        // fields.
        QCOMPARE(lines.mid(1, 15), (QStringList{QStringLiteral("46"), QStringLiteral("wnum"), QStringLiteral(" No"),
                                                QStringLiteral("1"), QStringLiteral("clWhite"), QStringLiteral("clWhite"),
                                                QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
        // The second path is the mid-class file used as a fallback; here the small-class file
        // exists, so neither defaults nor fallback is used.
        const ColumnFileResult r = readColumnFile(path, dir.filePath(QStringLiteral("columList.ini")), 96);
        QCOMPARE(r.rc, 0);
        QVERIFY(!r.defaults && !r.fromMidClass);
        QVERIFY(r.columns == cols);
        // Writing what was read must give the same bytes, so a load and save of an unchanged file
        // leaves it as it was.
        const QByteArray bytes = readBytes(path);
        QCOMPARE(writeColumnFile(path, r.columns, 279), QString());
        QCOMPARE(readBytes(path), bytes);
    }

    // Every value the program can write reads back as written, blank texts included.
    void columnFileRoundTripsEveryField()
    {
        QTemporaryDir dir;
        // Four default columns with three crafted ones inserted among them. The first has every
        // text field empty. The second has every field set, with a caption carrying leading and
        // trailing spaces. The third is like the second but with a blank kind and caption.
        ColumnDefs cols = buildDefaultColumns(96).mid(0, 4);
        ColumnDef blank;
        blank.width = 0;
        blank.kind = QString();
        blank.caption = QString();
        blank.print = QString();
        blank.colour = QString();
        blank.colour2 = QString();
        // The blank column goes in at index 1 so empty lines occur in the middle of the file, not
        // only at its end.
        cols.insert(1, blank);
        ColumnDef full;
        full.width = 123;
        full.kind = QStringLiteral("tempK7");
        full.caption = QStringLiteral("  項目 七  ");
        full.print = QStringLiteral("0");
        full.colour = QStringLiteral("$0080FF");
        full.colour2 = QStringLiteral("clRed");
        full.dateCell = 1;
        full.inputWidth = 2;
        full.comma = 2;
        full.decimals = 3;
        // A negative minus value is written too, so the reader must accept a sign.
        full.minus = -1;
        full.numeric = 2;
        full.showZero = 1;
        full.memoryBox = 1;
        full.saleDate = 1;
        cols.insert(2, full);
        ColumnDef spaces = full;
        spaces.caption = QStringLiteral("   ");
        spaces.kind = QStringLiteral(" ");
        spaces.minus = 0;
        cols.append(spaces);
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        QCOMPARE(writeColumnFile(path, cols, 279), QString());
        // An empty fallback path means there is no mid-class file to fall back on.
        const ColumnFileResult r = readColumnFile(path, QString(), 96);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.columns.size(), cols.size());
        // The column index is the failure text, naming the column that did not match.
        for (qsizetype c = 0; c < cols.size(); ++c)
            QVERIFY2(r.columns[c] == cols[c], qPrintable(QString::number(c)));
    }

    // Fields are found by their line in the block: a blank line is a value, never skipped.
    void columnFileBlankLinesKeepTheirPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        // Column 1: caption, colour 2 and its comma line blank.
        QVERIFY(writeBytes(path, sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n1\r\nclWhite\r\nclWhite\r\n"
                                                     "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                                                     "90\r\nwcod\r\n\r\n1\r\nclWhite\r\n\r\n"
                                                     "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n"
                                                     "46\r\nwsex\r\n性別\r\n1\r\nclWhite\r\nclWhite\r\n"
                                                     "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n\r\n"))));
        const ColumnFileResult r = readColumnFile(path, QString(), 96);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.columns.size(), 3);
        QCOMPARE(r.columns[1].kind, QStringLiteral("wcod"));
        QCOMPARE(r.columns[1].caption, QString());
        QCOMPARE(r.columns[1].colour2, QString());
        // A blank numeric line reads as 0.
        QCOMPARE(r.columns[1].comma, 0);
        QCOMPARE(r.columns[1].memoryBox, 1);
        QCOMPARE(r.columns[1].saleDate, 1);
        QCOMPARE(r.columns[2].width, 46);
        QCOMPARE(r.columns[2].kind, QStringLiteral("wsex"));
        QCOMPARE(r.columns[2].caption, QStringLiteral("性別"));
        QCOMPARE(r.columns[2].memoryBox, 1);
    }

    void oldColumnFileIsReadAndWrittenNew()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        // The fixture is in an older layout; it is copied into the temporary folder so rewriting
        // it leaves the fixture untouched.
        QVERIFY(writeBytes(path, readBytes(fixturePath(QStringLiteral("master/columList_old.ini")))));
        const ColumnFileResult r = readColumnFile(path, QString(), 96);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.columns.size(), 5);
        // Fields absent from the older layout get values from the kind, as the date column and the
        // numeric column here show.
        QCOMPARE(r.columns[3].kind, QStringLiteral("wymd"));
        QCOMPARE(r.columns[3].dateCell, 1);
        QCOMPARE(r.columns[1].inputWidth, 1);
        QVERIFY(r.columns[4].isNumeric(4));
        QCOMPARE(r.columns[4].saleDate, 0);
        // Saving writes the current layout: version line Ver279 and 15 lines per column.
        QCOMPARE(writeColumnFile(path, r.columns, 279), QString());
        const QStringList lines = text_file::readLines(path).lines;
        QCOMPARE(lines.size(), 1 + 5 * 15);
        QCOMPARE(lines[0], QStringLiteral("Ver279"));
        QVERIFY(readColumnFile(path, QString(), 96).columns == r.columns);
    }

    void columnFileFallbacks()
    {
        QTemporaryDir dir;
        // The small-class file lies in a subfolder of the mid-class folder; at first neither file
        // exists.
        const QString small = dir.filePath(QStringLiteral("mid/small/columList.ini"));
        const QString mid = dir.filePath(QStringLiteral("mid/columList.ini"));
        // With neither file present the defaults are returned, 26 columns.
        ColumnFileResult none = readColumnFile(small, mid, 96);
        QVERIFY(none.defaults);
        QCOMPARE(none.columns.size(), 26);

        ColumnDefs five = buildDefaultColumns(96).mid(0, 5);
        QDir().mkpath(dir.filePath(QStringLiteral("mid/small")));
        // Once the mid-class file exists, it is used for the small class and fromMidClass is set.
        QCOMPARE(writeColumnFile(mid, five, 279), QString());
        const ColumnFileResult fromMid = readColumnFile(small, mid, 96);
        QVERIFY(fromMid.fromMidClass);
        QVERIFY(fromMid.columns == five);

        // A small-class file that exists but holds an x where a number is expected. It is not
        // replaced by the mid-class file; the read fails with rc 1 and the read-failure message.
        QVERIFY(writeBytes(small, sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n1\r\nclWhite\r\nclWhite\r\nx\r\n"))));
        const ColumnFileResult bad = readColumnFile(small, mid, 96);
        QCOMPARE(bad.rc, 1);
        QCOMPARE(bad.message, QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
    }

    void failedColumnWriteKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        QVERIFY(writeBytes(path, "old"));
        // The Sync fault makes the next save fail during sync, before the file could be replaced.
        safe_write::setFault(safe_write::Fault::Sync);
        const QString message = writeColumnFile(path, buildDefaultColumns(96), 279);
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(message, QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
        // The old bytes remain, so a failed save never leaves a partial column file.
        QCOMPARE(readBytes(path), QByteArray("old"));
    }

    void masterAndColumnFileAreWrittenTogether_data()
    {
        // fault is the step that fails; spared is how many of that step succeed before the failing
        // one; hadColumnFile says whether a column file exists beforehand.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("spared");
        QTest::addColumn<bool>("hadColumnFile");
        QTest::newRow("column file fails") << int(safe_write::Fault::Write) << 0 << true;
        // One Sync is spared, so the column file's sync succeeds and the master's fails. The
        // column file must still end up with its old contents.
        QTest::newRow("master fails after the column file") << int(safe_write::Fault::Sync) << 1 << true;
        // The first Write, the column file's, succeeds and the master's fails. The new column file
        // must not remain, since none existed before.
        QTest::newRow("master fails, no column file yet") << int(safe_write::Fault::Write) << 1 << false;
        QTest::newRow("renaming fails") << int(safe_write::Fault::Rename) << 0 << true;
        QTest::newRow("both written") << int(safe_write::Fault::None) << 0 << true;
    }

    void masterAndColumnFileAreWrittenTogether()
    {
        QFETCH(int, fault);
        QFETCH(int, spared);
        QFETCH(bool, hadColumnFile);
        QTemporaryDir dir;
        const QString masterPath = dir.filePath(QStringLiteral("十姉妹.csv"));
        // The column file lies in a folder named after the master, beside it.
        const QString columnPath = dir.filePath(QStringLiteral("十姉妹/columList.ini"));
        QVERIFY(writeBytes(masterPath, "old master"));
        if (hadColumnFile)
            QVERIFY(writeBytes(columnPath, "old columns"));
        else
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("十姉妹"))));
        CellTable table;
        table.reset(
            {{QStringLiteral(" No"), QStringLiteral("品種名")}, {QStringLiteral("1"), QStringLiteral("十姉妹")}}, 2);
        ColumnDefs columns = buildDefaultColumns(96).mid(0, 2);
        safe_write::setFault(safe_write::Fault(fault), spared);
        const MasterSave saved = writeMasterAndColumnFiles(masterPath, table, columnPath, columns, 279);
        safe_write::setFault(safe_write::Fault::None);
        // With no fault both files are replaced: the master gets one CSV line per row, each ending
        // in a comma and CRLF.
        if (fault == int(safe_write::Fault::None)) {
            QVERIFY(saved.ok);
            QCOMPARE(readBytes(masterPath), sjis(QStringLiteral(" No,品種名,\r\n1,十姉妹,\r\n")));
            QVERIFY(readColumnFile(columnPath, QString(), 96).columns == columns);
            return;
        }
        QVERIFY(!saved.ok);
        QVERIFY(!saved.error.isEmpty());
        QCOMPARE(readBytes(masterPath), QByteArray("old master"));
        if (hadColumnFile)
            QCOMPARE(readBytes(columnPath), QByteArray("old columns"));
        else
            QVERIFY(!QFile::exists(columnPath));
        // The top folder holds only the master, so the writer removed any temporary file it made
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
    }

    // A failure at any step of the two-file write, the folder syncs included, leaves both old files.
    void masterAndColumnFileFailAtAnyStep()
    {
        QTemporaryDir dir;
        const QString masterPath = dir.filePath(QStringLiteral("十姉妹.csv"));
        const QString columnPath = dir.filePath(QStringLiteral("十姉妹/columList.ini"));
        CellTable table;
        table.reset(
            {{QStringLiteral(" No"), QStringLiteral("品種名")}, {QStringLiteral("1"), QStringLiteral("十姉妹")}}, 2);
        const ColumnDefs columns = buildDefaultColumns(96).mid(0, 2);
        // k is the step that fails. It grows until the writer finishes in fewer than k steps, so
        // every step is failed once, folder syncs included.
        for (int k = 1;; ++k) {
            // Both old files are written afresh each round, because a completed round would have
            // replaced them.
            QVERIFY(writeBytes(masterPath, "old master"));
            QVERIFY(writeBytes(columnPath, "old columns"));
            int n = 0;
            // The hook counts each step and returns EIO on the k-th, and 0 on the others.
            safe_write::setStepHook([&n, k] { return ++n == k ? EIO : 0; });
            const MasterSave saved = writeMasterAndColumnFiles(masterPath, table, columnPath, columns, 279);
            safe_write::setStepHook({});
            if (n < k) { // the fault was never reached: the write is complete
                QVERIFY(saved.ok);
                // A complete two-file save takes more than six steps, so fewer would mean steps
                // were not counted.
                QVERIFY(k > 6);
                break;
            }
            QVERIFY2(!saved.ok, qPrintable(QString::number(k)));
            QCOMPARE(readBytes(masterPath), QByteArray("old master"));
            QCOMPARE(readBytes(columnPath), QByteArray("old columns"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
            // The subfolder must hold only the old column file, with no temporary copy left beside
            // it.
            const QStringList left = QDir(dir.filePath(QStringLiteral("十姉妹"))).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(left == QStringList{QStringLiteral("columList.ini")}, qPrintable(left.join(u' ')));
        }
    }

    void masterRoundTripsAsStored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("十姉妹.csv"));
        QVERIFY(writeBytes(path, readBytes(fixturePath(QStringLiteral("master/short_rows.csv")))));
        CellTable table;
        // Date mode 0 leaves the fixture's dates as they are, so converted stays false and no
        // messages are raised.
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), 0, table);
        QVERIFY(load.found);
        QVERIFY(!load.converted);
        QCOMPARE(load.messages, QStringList());
        // maxMline is the last row holding data; the table is still padded to 7 rows.
        QCOMPARE(load.maxMline, 3);
        QCOMPARE(table.rows(), 7);
        QCOMPARE(table.columns(), 26);
        // Cells with commas and embedded line breaks come back whole, so quoting in the file is
        // undone on load.
        QCOMPARE(table.cell(1, 17), QStringLiteral("備考,カンマ"));
        QCOMPARE(table.cell(1, 21), QStringLiteral("1,500"));
        QCOMPARE(table.cell(3, 17), QStringLiteral("一行目\r\n二行目"));
        QCOMPARE(table.cell(2, 3), QStringLiteral("メス"));
        QCOMPARE(table.cell(2, 4), QString());
        // Padding rows are numbered by position in column 0.
        QCOMPARE(table.cell(6, 0), QStringLiteral("6"));
        QCOMPARE(writeMasterFile(path, table), QString());
        // The saved bytes are compared with a second fixture, not with the input, so the saved
        // form may differ from how the file was stored.
        QCOMPARE(readBytes(path), readBytes(fixturePath(QStringLiteral("master/short_rows.saved.csv"))));
    }

    void masterLoadMarksAndCounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        // Row numbers in the file are 9, 5, 7 and 8; the last row has no data beyond its number.
        QVERIFY(writeBytes(path, sjis(QStringLiteral(" No,品種名,個体コード,\r\n9,a,BA1-1,\r\n5,b,,\r\n7,c,PX1,\r\n8,,,\r\n"))));
        ColumnDefs cols = buildDefaultColumns(96).mid(0, 3);
        CellTable table;
        const MasterLoad load = loadMaster(path, cols, 0, table);
        // Row 4 holds only a number, so the last row with data is 3.
        QCOMPARE(load.maxMline, 3);
        QVERIFY(load.simulationMark);
        QCOMPARE(table.cell(1, 0), QStringLiteral("1")); // row numbers come from the position
        QCOMPARE(table.cell(3, 0), QStringLiteral("3"));
        // countMaxMline over the loaded table gives the same 3 as the load.
        QCOMPARE(countMaxMline(table, 2), 3);
    }

    void missingOrEmptyMasterGivesEmptyRows()
    {
        QTemporaryDir dir;
        CellTable table;
        // A missing file gives found false and a table of 7 numbered empty rows.
        MasterLoad load = loadMaster(dir.filePath(QStringLiteral("none.csv")), buildDefaultColumns(96), 0, table);
        QVERIFY(!load.found);
        QCOMPARE(table.rows(), 7);
        QCOMPARE(table.cell(6, 0), QStringLiteral("6"));
        QCOMPARE(load.maxMline, 0);

        const QString path = dir.filePath(QStringLiteral("captions.csv"));
        // A file with only the caption line gives the same 7 empty rows.
        QVERIFY(writeBytes(path, sjis(QStringLiteral(" No,品種名,\r\n"))));
        load = loadMaster(path, buildDefaultColumns(96), 0, table);
        QCOMPARE(table.rows(), 7);
        QCOMPARE(table.cell(1, 1), QString());
    }

    void dateColumnsFollowTheClassDateForm_data()
    {
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QStringList>("birthDates");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("converted");
        // Mode 0 is the Western class form: era dates are rewritten as Western and converted is
        // set. An empty date stays empty.
        QTest::newRow("era in a Western class")
            << 0 << QStringList{QString(), QStringLiteral("H07.03.03"), QStringLiteral("R01.05.01")}
            << QStringList{QString(), QStringLiteral("1995.03.03"), QStringLiteral("2019.05.01")} << true;
        QTest::newRow("Western in an era class")
            << 1 << QStringList{QStringLiteral("2019.04.30"), QStringLiteral("2019.05.01"), QStringLiteral("1995.03.03")}
            << QStringList{QStringLiteral("H31.04.30"), QStringLiteral("R01.05.01"), QStringLiteral("H07.03.03")} << true;
        // Dates already in the class form are left alone and converted is false.
        QTest::newRow("Western stays Western")
            << 0 << QStringList{QStringLiteral("2024.05.01")} << QStringList{QStringLiteral("2024.05.01")} << false;
        QTest::newRow("era stays era") << 1 << QStringList{QStringLiteral("R06.05.01")}
                                       << QStringList{QStringLiteral("R06.05.01")} << false;
    }

    void dateColumnsFollowTheClassDateForm()
    {
        QFETCH(int, dateMode);
        QFETCH(QStringList, birthDates);
        QFETCH(QStringList, expected);
        QFETCH(bool, converted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        // The first line is taken as the caption row, so data starts at row 1. The date lands in
        // column 5, a date column in the defaults.
        QString text = QStringLiteral("caption\r\n");
        for (int i = 0; i < birthDates.size(); ++i)
            text += QStringLiteral("%1,十姉妹,BA1-%1,,,%2,\r\n").arg(i + 1).arg(birthDates[i]);
        QVERIFY(writeBytes(path, sjis(text)));
        CellTable table;
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), dateMode, table);
        QCOMPARE(load.converted, converted);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(table.cell(i + 1, 5), expected[i]);
        QCOMPARE(load.messages, QStringList());
    }

    void eraClassWithoutLettersIsWarned()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        // An era-mode class whose date has no leading era letter.
        QVERIFY(writeBytes(path, sjis(QStringLiteral("c\r\n1,a,BA1-1,,,06.05.01,\r\n"))));
        CellTable table;
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), 1, table);
        QCOMPARE(load.messages,
                 QStringList{QStringLiteral("和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。")});
        // The warning is raised and the cell is kept unchanged.
        QCOMPARE(table.cell(1, 5), QStringLiteral("06.05.01"));
    }

    void westernToEraAndBack_data()
    {
        QTest::addColumn<QString>("western");
        QTest::addColumn<QString>("era");
        QTest::newRow("last Heisei day") << QStringLiteral("2019.04.30") << QStringLiteral("H31.04.30");
        QTest::newRow("first Reiwa day") << QStringLiteral("2019.05.01") << QStringLiteral("R01.05.01");
        QTest::newRow("Heisei 7") << QStringLiteral("1995.03.03") << QStringLiteral("H07.03.03");
        QTest::newRow("slashes") << QStringLiteral("2024/06/12") << QStringLiteral("R06.06.12");
    }

    void westernToEraAndBack()
    {
        QFETCH(QString, western);
        QFETCH(QString, era);
        // The era on either side of 2019.05.01 is chosen by the date: 2019.04.30 gives H31 and
        // 2019.05.01 gives R01.
        QCOMPARE(dates::westernToEra(western, 2018), era);
        QString w = western;
        // Slashes are accepted on input, but the result always uses dots, so the expected Western
        // form is rewritten with dots.
        w.replace(u'/', u'.');
        QCOMPARE(dates::eraToWestern(era, 2018), w);
        // A value that is not a date gives an empty string.
        QCOMPARE(dates::westernToEra(QStringLiteral("0"), 2018), QString());
        // This letter still converts, giving the same year as R06.
        QCOMPARE(dates::eraToWestern(QStringLiteral("K06.01.02"), 2018), QStringLiteral("2024.01.02"));
        // Without a leading letter the text comes back unchanged.
        QCOMPARE(dates::eraToWestern(QStringLiteral("06.01.02"), 2018), QStringLiteral("06.01.02"));
    }

    // Rows wider than the table (a file whose line ends were lost, or not a master at all) make the
    // master unreadable, naming the line; cells up to the limit get plain extra columns.
    void masterWidth_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The expected text follows the name line of the load error; a %1 in it stands for a cell
        // count the test does not fix.
        QTest::addColumn<QString>("error"); // after the file's name line; empty: read
        QTest::addColumn<int>("extraColumns");

        QByteArray wide = sjis(QStringLiteral(" No,品種名,個体コード,\r\n1,a,BA1-1,"));
        for (int c = 3; c < 34; ++c)
            wide += "x,";
        QTest::newRow("34 cells") << wide + "\r\n"
                                  << QStringLiteral("2行目にセルが34個有り、表の列の上限（33列）を超えています。") << 0;
        QByteArray widest = sjis(QStringLiteral(" No,品種名,個体コード,\r\n1,a,BA1-1,"));
        for (int c = 3; c < 33; ++c)
            widest += "x,";
        // 33 cells fit: the 30 beyond the three defined columns become extra columns.
        QTest::newRow("33 cells") << widest + "\r\n" << QString() << 30;
        QByteArray trailing =
            sjis(QStringLiteral(" No,品種名,個体コード,\r\n1,a,BA1-1,")) + QByteArray(100, ',') + "\r\n";
        QTest::newRow("empty cells beyond the limit") << trailing << QString() << 0;
        // 1 MB with its line ends lost: the rows are one line.
        QByteArray oneLine = sjis(QStringLiteral(" No,品種名,個体コード,"));
        for (int r = 1; oneLine.size() < 1024 * 1024; ++r)
            oneLine += QByteArray::number(r) + ",十姉妹,BA1-" + QByteArray::number(r) + ",\r";
        QTest::newRow("one line of 1 MB")
            << oneLine + "\r\n"
            << QStringLiteral("1行目にセルが%1個有り、表の列の上限（33列）を超えています。") << 0;
    }

    void masterWidth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, extraColumns);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeBytes(path, bytes));
        // Three defined columns, so the table has 3 plus any extra columns.
        const ColumnDefs cols = buildDefaultColumns(96).mid(0, 3);
        CellTable table;
        const MasterLoad load = loadMaster(path, cols, 0, table);
        QVERIFY(load.found);
        QCOMPARE(load.extraColumns, extraColumns);
        if (error.isEmpty()) {
            QCOMPARE(load.error, QString());
            QCOMPARE(table.columns(), 3 + extraColumns);
            QCOMPARE(load.maxMline, 1);
            return;
        }
        // Each load error starts with the path in a fixed sentence, then a CR, then the reason.
        const QString head = QStringLiteral("個体マスターファイル（") + path + QStringLiteral("）が読み込めません。\r");
        QVERIFY2(load.error.startsWith(head), qPrintable(load.error));
        const QString why = load.error.mid(head.size());
        // With a placeholder, only the text before and after the number is checked.
        if (error.contains(QStringLiteral("%1")))
            QVERIFY2(why.startsWith(error.section(u'%', 0, 0)) && why.endsWith(error.section(QStringLiteral("%1"), 1)),
                     qPrintable(why));
        else
            QCOMPARE(why, error);
        // A refused load leaves no data rows counted and no columns added.
        QCOMPARE(load.maxMline, 0);
        QCOMPARE(table.columns(), 3);
    }

    // Columns for extra cells are plain text columns, never a sibling-code column, even when the
    // definitions have none: those cells are not sibling codes.
    void extraColumnsArePlainText()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        cols.removeAt(16); // no sibling-code column
        // Three extra columns after the 25 that remain.
        appendExtraColumns(cols, 3);
        QCOMPARE(cols.size(), 28);
        QCOMPARE(findColumnPositions(cols).wfco(), -1);
        // The extra kinds are not numbered in sequence: the first is tempK0, the next two are
        // tempK3 and tempK4.
        QCOMPARE(cols[25].kind, QStringLiteral("tempK0"));
        QCOMPARE(cols[25].caption, QStringLiteral("項目0"));
        QCOMPARE(cols[26].kind, QStringLiteral("tempK3"));
        QCOMPARE(cols[27].kind, QStringLiteral("tempK4"));
        // Extra columns are neither numeric nor dates, so their cells load as plain text.
        for (int c = 25; c < 28; ++c) {
            QVERIFY(!cols[c].isNumeric(c));
            QCOMPARE(cols[c].dateCell, 0);
        }
    }

    void masterRowLimit_data()
    {
        QTest::addColumn<bool>("lastFilled");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty rows past the limit are dropped") << false << QString();
        QTest::newRow("a filled row past the limit")
            << true << QStringLiteral("10002行目：個体マスターの行数の上限（9999行）を超えています。");
    }

    void masterRowLimit()
    {
        QFETCH(bool, lastFilled);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QByteArray bytes = sjis(QStringLiteral(" No,品種名,個体コード,\r\n"));
        // The header and kMaxMasterRows filled rows, so row r is on line r + 1.
        for (int r = 1; r <= kMaxMasterRows; ++r)
            bytes += QByteArray::number(r) + ",a,BA1-" + QByteArray::number(r) + ",\r\n";
        // Row 10000 has only its number and is past the limit; such rows are dropped.
        bytes += "10000,,,\r\n";
        bytes += lastFilled ? "10001,a,,\r\n" : "10001,,,\r\n";
        QVERIFY(writeBytes(path, bytes));
        CellTable table;
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96).mid(0, 3), 0, table);
        if (error.isEmpty()) {
            QCOMPARE(load.error, QString());
            // With both trailing rows empty, the table holds the header plus kMaxMasterRows rows.
            QCOMPARE(table.rows(), kMaxMasterRows + 1);
            QCOMPARE(load.maxMline, kMaxMasterRows);
        } else {
            QVERIFY2(load.error.endsWith(u'\r' + error), qPrintable(load.error));
        }
    }

    // Only regular files are read, and none larger than the program's limit: a pipe would block and a
    // device would never end.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("通常のファイルではありません。");
        QTest::newRow("link to an endless device")
            << QStringLiteral("zero") << QStringLiteral("通常のファイルではありません。");
        QTest::newRow("folder") << QStringLiteral("dir") << QStringLiteral("通常のファイルではありません。");
        QTest::newRow("too large") << QStringLiteral("large") << QStringLiteral("ファイルが大きすぎます（上限64MB）。");
        QTest::newRow("dangling link") << QStringLiteral("dangling") << QStringLiteral("No such file or directory");
        QTest::newRow("link loop") << QStringLiteral("loop") << QStringLiteral("Too many levels of symbolic links");
    }

    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        // Each kind builds a different non-regular or oversized target at the master's path.
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == u"dir") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(text_file::kMaxReadBytes + 1)); // sparse: costs no disk
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.csv")), path));
        } else {
            // Two links pointing at each other form a loop, so resolving the path never ends.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("other.csv")), path));
            QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("other.csv"))));
        }
        // readLines refuses each case with the error text listed in the data rows.
        const text_file::ReadResult read = text_file::readLines(path);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, error);
        CellTable table;
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), 0, table);
        QVERIFY(load.found); // there, but unreadable: never saved over
        QCOMPARE(load.error,
                 QStringLiteral("個体マスターファイル（") + path + QStringLiteral("）が読み込めません。\r") + error);
    }

    void failedMasterWriteKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeBytes(path, "old\r\n"));
        CellTable table;
        table.reset({{QStringLiteral(" No")}, {QStringLiteral("1")}}, 1);
        // The Rename fault lets the temporary file be written and fails the step that replaces the
        // master.
        safe_write::setFault(safe_write::Fault::Rename);
        QVERIFY(!writeMasterFile(path, table).isEmpty());
        safe_write::setFault(safe_write::Fault::None);
        // The old master is kept whole.
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }
};

// Runs the cases without a GUI application; the moc include below is needed because the class with
// Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestMasterFile)
#include "test_master_file.moc"
