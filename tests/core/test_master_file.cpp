/*
 * Tests the column definitions: their defaults, their kind positions, and the column file format
 * of a version line followed by fifteen lines per column, with its fallbacks. It also covers
 * loading and saving the master CSV and converting dates between Western and era forms.
 * safe_write::setFault makes a chosen stage of later writes fail, optionally after a number of
 * spared writes. Each test that sets a fault resets it to None before asserting, so later writes
 * and tests run normally.
 */
#include "core/dates.h"
#include "core/master_file.h"
#include "core/safe_write.h"
#include "core/text_file.h"
#include "grid/cell_table.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

class TestMasterFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultColumns()
    {
        // Widths scale with the argument over 96: 160 × 144/96 = 240, and 91 × 120/96 = 113.75,
        // which rounds to 114.
        const ColumnDefs cols = buildDefaultColumns(96);
        QCOMPARE(cols.size(), 26);
        QCOMPARE(cols[0].caption, QStringLiteral(" No"));
        QCOMPARE(cols[25].kind, QStringLiteral("wnrb"));
        QCOMPARE(cols[1].width, 160);
        QCOMPARE(buildDefaultColumns(144)[1].width, 240);
        QCOMPARE(buildDefaultColumns(120)[4].width, 114); // 91 * 1.25 rounded
        // isNumeric and hasComma take the column's index as well as the definition.
        QVERIFY(cols[21].isNumeric(21) && cols[21].hasComma(21)); // 購入金額
        QVERIFY(cols[6].isNumeric(6) && !cols[6].hasComma(6));    // 兄弟数
        QVERIFY(!cols[2].isNumeric(2));
        QCOMPARE(cols[5].dateCell, 1);
        QCOMPARE(cols[20].dateCell, 1);
        QCOMPARE(cols[23].dateCell, 1);
        QCOMPARE(cols[2].inputWidth, 0);
        QCOMPARE(cols[1].inputWidth, 1);
        QCOMPARE(cols[3].memoryBox, 1);
        QCOMPARE(cols[2].memoryBox, 0);
        for (const ColumnDef& c : cols) {
            QCOMPARE(c.print, QStringLiteral("1"));
            QCOMPARE(c.colour, QStringLiteral("clWhite"));
            QCOMPARE(c.decimals + c.minus + c.showZero + c.saleDate, 0);
        }
        // findColumnPositions maps each kind name to its column index, and of() looks up any kind
        // by name.
        const ColumnPositions pos = findColumnPositions(cols);
        QCOMPARE(pos.whin(), 1);
        QCOMPARE(pos.wcod(), 2);
        QCOMPARE(pos.wfco(), 16);
        QCOMPARE(pos.wnrb(), 25);
        QCOMPARE(pos.of(QStringLiteral("whsk")), 22);
    }

    void positionsIgnoreColumnZeroAndMissingKinds()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        cols[0].kind = QStringLiteral("wcod");
        cols.removeAt(16); // no sibling-code column
        const ColumnPositions pos = findColumnPositions(cols);
        QCOMPARE(pos.wcod(), 2);
        QCOMPARE(pos.wfco(), -1);
        QCOMPARE(pos.wbik(), 16);
    }

    void orderColumnIsAppended()
    {
        ColumnDefs cols = buildDefaultColumns(96);
        // ensureOrderColumn returns false and changes nothing while a wnrb column exists.
        // Otherwise it appends one using the given scale, 192 here.
        QVERIFY(!ensureOrderColumn(cols, 96));
        cols.removeLast();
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
        ColumnDefs cols = buildDefaultColumns(96);
        cols[3].caption = QStringLiteral("性 別");
        cols[9].decimals = 2;
        cols[9].minus = 9;
        cols[9].showZero = 1;
        cols[22].saleDate = 1;
        cols[11].colour = QStringLiteral("$00FF00");
        const QString path = dir.filePath(QStringLiteral("s/columList.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("s")));
        // An empty returned string means the write succeeded. 279 is written into the first line
        // as "Ver279".
        QCOMPARE(writeColumnFile(path, cols, 279), QString());
        const QStringList lines = text_file::readLines(path).lines;
        // One version line plus 15 lines for each of the 26 columns gives 391 lines. The first
        // column's 15 lines are listed next.
        QCOMPARE(lines.size(), 1 + 26 * 15);
        QCOMPARE(lines[0], QStringLiteral("Ver279"));
        QCOMPARE(lines.mid(1, 15), (QStringList{QStringLiteral("46"), QStringLiteral("wnum"), QStringLiteral(" No"),
                                                QStringLiteral("1"), QStringLiteral("clWhite"), QStringLiteral("clWhite"),
                                                QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
        // The second path is the fallback file, which is not used here because the first file
        // exists.
        const ColumnFileResult r = readColumnFile(path, dir.filePath(QStringLiteral("columList.ini")), 96);
        QCOMPARE(r.rc, 0);
        QVERIFY(!r.defaults && !r.fromMidClass);
        QVERIFY(r.columns == cols);
        const QByteArray bytes = readBytes(path);
        // Writing what was read gives back the very same bytes, so read and write are exact
        // inverses for this format.
        QCOMPARE(writeColumnFile(path, r.columns, 279), QString());
        QCOMPARE(readBytes(path), bytes);
    }

    void oldColumnFileIsReadAndWrittenNew()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        // The fixture is in an older layout. Reading it fills in dateCell, inputWidth and the
        // numeric flags, and writing it produces the current 15-line format.
        QVERIFY(writeBytes(path, readBytes(fixturePath(QStringLiteral("master/columList_old.ini")))));
        const ColumnFileResult r = readColumnFile(path, QString(), 96);
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.columns.size(), 5);
        QCOMPARE(r.columns[3].kind, QStringLiteral("wymd"));
        QCOMPARE(r.columns[3].dateCell, 1);
        QCOMPARE(r.columns[1].inputWidth, 1);
        QVERIFY(r.columns[4].isNumeric(4));
        QCOMPARE(r.columns[4].saleDate, 0);
        QCOMPARE(writeColumnFile(path, r.columns, 279), QString());
        const QStringList lines = text_file::readLines(path).lines;
        QCOMPARE(lines.size(), 1 + 5 * 15);
        QCOMPARE(lines[0], QStringLiteral("Ver279"));
        QVERIFY(readColumnFile(path, QString(), 96).columns == r.columns);
    }

    void columnFileFallbacks()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("mid/small/columList.ini"));
        const QString mid = dir.filePath(QStringLiteral("mid/columList.ini"));
        // With neither file present, the 26 default columns are used and defaults is set.
        ColumnFileResult none = readColumnFile(small, mid, 96);
        QVERIFY(none.defaults);
        QCOMPARE(none.columns.size(), 26);

        ColumnDefs five = buildDefaultColumns(96).mid(0, 5);
        QDir().mkpath(dir.filePath(QStringLiteral("mid/small")));
        QCOMPARE(writeColumnFile(mid, five, 279), QString());
        // A missing first file falls back to the second, and fromMidClass is set.
        const ColumnFileResult fromMid = readColumnFile(small, mid, 96);
        QVERIFY(fromMid.fromMidClass);
        QVERIFY(fromMid.columns == five);

        QVERIFY(writeBytes(small, sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n1\r\nclWhite\r\nclWhite\r\nx\r\n"))));
        // A first file that exists but cannot be parsed does not fall back. It gives rc 1 and the
        // read-failure message.
        const ColumnFileResult bad = readColumnFile(small, mid, 96);
        QCOMPARE(bad.rc, 1);
        QCOMPARE(bad.message, QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
    }

    void failedColumnWriteKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("columList.ini"));
        QVERIFY(writeBytes(path, "old"));
        // A failure at the sync stage returns the save-failure message and leaves the old bytes in
        // place.
        safe_write::setFault(safe_write::Fault::Sync);
        const QString message = writeColumnFile(path, buildDefaultColumns(96), 279);
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(message, QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
        QCOMPARE(readBytes(path), QByteArray("old"));
    }

    void masterAndColumnFileAreWrittenTogether_data()
    {
        QTest::addColumn<int>("fault");
        // spared is the number of writes allowed to succeed before the fault hits. As the row
        // names say, the column file is written before the master.
        QTest::addColumn<int>("spared");
        QTest::addColumn<bool>("hadColumnFile");
        QTest::newRow("column file fails") << int(safe_write::Fault::Write) << 0 << true;
        QTest::newRow("master fails after the column file") << int(safe_write::Fault::Sync) << 1 << true;
        // Here the column file itself is written successfully, yet afterwards it must not exist,
        // because a failed master save leaves no new column file either.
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
        // Only the fault-free row checks new content. The master is stored with a trailing comma
        // on each row and CRLF line ends.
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
        // The column file sits in a subdirectory, so the master should be the only file at the top
        // level, with no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
    }

    void masterRoundTripsAsStored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("十姉妹.csv"));
        QVERIFY(writeBytes(path, readBytes(fixturePath(QStringLiteral("master/short_rows.csv")))));
        CellTable table;
        // The third argument is the date mode, where 0 keeps dates in Western form.
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), 0, table);
        QVERIFY(load.found);
        QVERIFY(!load.converted);
        QCOMPARE(load.messages, QStringList());
        QCOMPARE(load.maxMline, 3);
        // Short rows are padded to the 26 columns, and the table holds at least 7 rows.
        QCOMPARE(table.rows(), 7);
        QCOMPARE(table.columns(), 26);
        QCOMPARE(table.cell(1, 17), QStringLiteral("備考,カンマ"));
        QCOMPARE(table.cell(1, 21), QStringLiteral("1,500"));
        // Quoted cells keep their commas and their embedded CRLF.
        QCOMPARE(table.cell(3, 17), QStringLiteral("一行目\r\n二行目"));
        QCOMPARE(table.cell(2, 3), QStringLiteral("メス"));
        QCOMPARE(table.cell(2, 4), QString());
        QCOMPARE(table.cell(6, 0), QStringLiteral("6"));
        QCOMPARE(writeMasterFile(path, table), QString());
        // The saved bytes are compared with a second fixture, not with the input, since saving
        // rewrites the short rows in full.
        QCOMPARE(readBytes(path), readBytes(fixturePath(QStringLiteral("master/short_rows.saved.csv"))));
    }

    void masterLoadMarksAndCounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeBytes(path, sjis(QStringLiteral(" No,品種名,個体コード,\r\n9,a,BA1-1,\r\n5,b,,\r\n7,c,PX1,\r\n8,,,\r\n"))));
        ColumnDefs cols = buildDefaultColumns(96).mid(0, 3);
        CellTable table;
        const MasterLoad load = loadMaster(path, cols, 0, table);
        // Row numbers are ignored and rebuilt from position, so 9, 5, 7 and 8 become 1 to 4. Both
        // the load and countMaxMline over column 2 give 3 for these rows.
        QCOMPARE(load.maxMline, 3);
        QVERIFY(load.simulationMark);
        QCOMPARE(table.cell(1, 0), QStringLiteral("1")); // row numbers come from the position
        QCOMPARE(table.cell(3, 0), QStringLiteral("3"));
        QCOMPARE(countMaxMline(table, 2), 3);
    }

    void missingOrEmptyMasterGivesEmptyRows()
    {
        QTemporaryDir dir;
        CellTable table;
        // A missing master still gives a table of 7 numbered rows and clears found.
        MasterLoad load = loadMaster(dir.filePath(QStringLiteral("none.csv")), buildDefaultColumns(96), 0, table);
        QVERIFY(!load.found);
        QCOMPARE(table.rows(), 7);
        QCOMPARE(table.cell(6, 0), QStringLiteral("6"));
        QCOMPARE(load.maxMline, 0);

        const QString path = dir.filePath(QStringLiteral("captions.csv"));
        // A file with only the caption line also gives 7 rows, all of them empty.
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
        // Mode 0 is Western and mode 1 is era. The birth date is column 5 of each generated row,
        // and an empty date stays empty.
        QTest::newRow("era in a Western class")
            << 0 << QStringList{QString(), QStringLiteral("H07.03.03"), QStringLiteral("R01.05.01")}
            << QStringList{QString(), QStringLiteral("1995.03.03"), QStringLiteral("2019.05.01")} << true;
        QTest::newRow("Western in an era class")
            << 1 << QStringList{QStringLiteral("2019.04.30"), QStringLiteral("2019.05.01"), QStringLiteral("1995.03.03")}
            << QStringList{QStringLiteral("H31.04.30"), QStringLiteral("R01.05.01"), QStringLiteral("H07.03.03")} << true;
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
        QString text = QStringLiteral("caption\r\n");
        for (int i = 0; i < birthDates.size(); ++i)
            text += QStringLiteral("%1,十姉妹,BA1-%1,,,%2,\r\n").arg(i + 1).arg(birthDates[i]);
        QVERIFY(writeBytes(path, sjis(text)));
        CellTable table;
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), dateMode, table);
        // converted is true only when at least one date had to change form.
        QCOMPARE(load.converted, converted);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(table.cell(i + 1, 5), expected[i]);
        QCOMPARE(load.messages, QStringList());
    }

    void eraClassWithoutLettersIsWarned()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeBytes(path, sjis(QStringLiteral("c\r\n1,a,BA1-1,,,06.05.01,\r\n"))));
        CellTable table;
        // In era mode, a date with no era letter is left as it is and a warning is returned.
        const MasterLoad load = loadMaster(path, buildDefaultColumns(96), 1, table);
        QCOMPARE(load.messages,
                 QStringList{QStringLiteral("和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。")});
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
        // The era changes on 2019.05.01, so 2019.04.30 is H31 and the next day is R01. Slashes are
        // accepted, but the Western form given back always uses dots.
        QCOMPARE(dates::westernToEra(western, 2018), era);
        QString w = western;
        w.replace(u'/', u'.');
        QCOMPARE(dates::eraToWestern(era, 2018), w);
        // The second argument works as a base year for the era number. An unknown letter K gives
        // 2018 + 6 = 2024, the same as R06, while a date with no letter is returned unchanged and
        // "0" gives an empty string.
        QCOMPARE(dates::westernToEra(QStringLiteral("0"), 2018), QString());
        QCOMPARE(dates::eraToWestern(QStringLiteral("K06.01.02"), 2018), QStringLiteral("2024.01.02"));
        QCOMPARE(dates::eraToWestern(QStringLiteral("06.01.02"), 2018), QStringLiteral("06.01.02"));
    }

    void failedMasterWriteKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeBytes(path, "old\r\n"));
        CellTable table;
        table.reset({{QStringLiteral(" No")}, {QStringLiteral("1")}}, 1);
        // If the rename fails, writeMasterFile returns a non-empty message and the old bytes stay
        // in the file.
        safe_write::setFault(safe_write::Fault::Rename);
        QVERIFY(!writeMasterFile(path, table).isEmpty());
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestMasterFile)
#include "test_master_file.moc"
