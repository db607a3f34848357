/*
 * Tests the data checks that look for what the readers would lose or misread, both in single files
 * and across a whole data root. Each case writes bytes into a temporary folder, runs one
 * data_check function and compares the path, line and message of each finding. writeFinchRoot
 * builds a healthy root from the root_finch fixture: settings, a master with a simulation row, a
 * pair index, its page, and folders that no list names. The root cases then apply a Changes map
 * and expect at most one finding, whose file must also be the report's only damaged file.
 */
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/master/data_check.h"
#include "model/master/master_file.h"
#include "model/pairing/pair_page.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using test_support::sjis;

namespace {

// Files by their path in the data root; "-" removes the file.
using Changes = QMap<QString, QByteArray>;

// Relative to the data root, the same form the Changes keys and the reported paths use.
const QString kMaster = QStringLiteral("鳥類/フィンチ/十姉妹.csv");

// A provisional copy of a breeding-house simulation, its own pair code naming its page.
QString simulationRow(const QString& code, const QString& pairCode)
{
    // Cells are placed at the positions found in the default columns, so the row lines up with the
    // master's columns; every other cell stays empty.
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions pos = findColumnPositions(columns);
    QStringList cells(columns.size());
    cells[0] = QStringLiteral("7");
    cells[pos.whin()] = QStringLiteral("十姉妹");
    cells[pos.wcod()] = code;
    cells[pos.wmco()] = pairCode;
    return line_codec::joinCells(cells);
}

// The master of the finch root with the simulation copy of BB1-2 on line 8, its page BBP1-1 there.
QStringList masterLines()
{
    QStringList lines = text_file::readLines(test_support::fixturePath(QStringLiteral("root_finch/") + kMaster)).lines;
    lines.append(simulationRow(QStringLiteral("BB1-2PX"), QStringLiteral("BBP1-1")));
    return lines;
}

QByteArray bytesOf(const QStringList& lines)
{
    // Lines are joined with CRLF and one more CRLF is added, so the last line ends like the others
    // before sjis encodes the text.
    return sjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A copy of the finch root with its settings. 十姉妹 has its pairing records: Pair.idx and the page BBP1-1,
// whose brood BB1-1 is from. 文鳥 is listed without a master and was opened once (its minCom.ini). Beside
// them the folders the program keeps itself, a hidden one and empty ones, none of which a list names.
void writeFinchRoot(const QString& root)
{
    // An empty result from each writer or reader is taken as success here.
    QVERIFY(file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), root).isEmpty());
    PetComSettings pet;
    pet.dataVersion = kRunningVersion;
    pet.midClassIndex = 1;
    QVERIFY(writePetCom(root, pet).isEmpty());
    SubComSettings sub;
    QVERIFY(readSubCom(root, pet, sub).isEmpty());
    sub.smallClassName = QStringLiteral("文鳥");
    MinComSettings min;
    QVERIFY(readMinCom(root, pet, sub, min).isEmpty()); // as opening the class writes it

    // The master is rewritten with the simulation row, so even the healthy root holds a row whose
    // page BBP1-1 exists.
    QVERIFY(test_support::writeBytes(root + u'/' + kMaster, bytesOf(masterLines())));
    const QString small = root + QStringLiteral("/鳥類/フィンチ/十姉妹");
    // Pair 1 carries the code BBP1-1 that names the page written next; row 2 is left empty.
    QVERIFY(test_support::writeBytes(small + QStringLiteral("/Pair.idx"),
                                     bytesOf({QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                                              QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,,,,,,")})));
    pairing::PairPage page;
    // A caption row of 11 cells and one result row, numbered 1 and dated.
    page.results = {QStringList(11, QStringLiteral("題")), QStringList(11)};
    page.results[1][0] = QStringLiteral("1");
    page.results[1][1] = QStringLiteral("2024.04.01");
    QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-1.Txt"), page));

    // Each folder gets a file so it is not empty. These folders and the two empty ones below must
    // give no finding in the healthy case.
    for (const char* folder : {"鳥類/未登録", "鳥類/フィンチ/無題", "鳥類/フィンチ/MemoryBox", "鳥類/フィンチ/.trash"})
        QVERIFY(test_support::writeBytes(root + u'/' + QString::fromUtf8(folder) + QStringLiteral("/memo.txt"), "x"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/鳥類/空き")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/鳥類/フィンチ/空き")));
}

} // namespace

// The checks of single files: what the readers would lose or misread is found, what they read whole is not.
class TestDataCheck : public QObject
{
    Q_OBJECT

private slots:
    void checksFile_data()
    {
        // Each row names the file by its base name. checksFile picks the check from that name, and
        // the expected text may hold %1 for the file's path.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("lines"); // lines of the findings, in order
        QTest::addColumn<QString>("what");     // text of the first finding

        // The column file comes from writeColumnFile itself, built from the first three default
        // columns, so the whole case holds exactly what the writer produces.
        QByteArray columns;
        {
            QTemporaryDir dir;
            const QString p = dir.filePath(QStringLiteral("c.ini"));
            writeColumnFile(p, buildDefaultColumns(96).mid(0, 3), kRunningVersion);
            columns = test_support::readBytes(p);
        }
        QTest::newRow("column file whole") << QStringLiteral("columList.ini") << columns << QList<int>{} << QString();
        // The search starts three bytes before the end, so it skips the final CRLF. The cut
        // therefore keeps everything up to the line break before the last line and drops that
        // line, leaving the last definition short.
        QTest::newRow("column file cut off")
            << QStringLiteral("columList.ini") << columns.left(columns.lastIndexOf("\r\n", columns.size() - 3) + 2)
            << QList<int>{45} << QStringLiteral("最後の列の定義が途中で切れています。");
        QTest::newRow("column file number")
            << QStringLiteral("columList.ini")
            << QByteArray("Ver279\r\n46\r\nwnum\r\n No\r\n1\r\nclWhite\r\nclWhite\r\nx\r\n") << QList<int>{0}
            << QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。");
        // checkMaster is given 3 columns. Row 1's empty cells beyond them are not reported.
        QTest::newRow("master empty cells beyond the columns")
            << QStringLiteral("master.csv") << sjis(QStringLiteral(" No,a,b,\r\n1,x,y,,,\r\n")) << QList<int>{}
            << QString();
        QTest::newRow("master whose line ends were lost")
            << QStringLiteral("master.csv") << sjis(QStringLiteral(" No,a,b,\r1,x,y,\r")) << QList<int>{1}
            << QStringLiteral("個体マスターファイル（%1）が読み込めません。\r改行が失われ、全体が1行になっています。");
        QTest::newRow("master with NUL bytes in a line")
            << QStringLiteral("master.csv") << QByteArray(" No,a,b,\r\n1,x,y,\r\n") + QByteArray(4, '\0') + "\r\n"
            << QList<int>{3} << QStringLiteral("NULバイトが有ります（書き込みの途中で止まったファイルです）。");
        QTest::newRow("master wider than a table")
            << QStringLiteral("master.csv")
            << QByteArray(" No,a,b,\r\n1,x,y,\r\n2,") + QByteArray(40, 'z').replace("z", "z,") << QList<int>{3}
            << QStringLiteral("個体マスターファイル（%"
                              "1）が読み込めません。\r3行目にセルが41個有り、表の列の上限（33列）を超えています。");
        QTest::newRow("kind file line without code")
            << QStringLiteral("Bird.Text") << sjis(QStringLiteral("1,インコ,BA,済,\r\n2,フィンチ,,済,\r\n3,,,,\r\n"))
            << QList<int>{2} << QStringLiteral("登録済みの中分類に名前かコードが有りません。");
        // checksFile runs this case against default-constructed PetCom and SubCom settings.
        QTest::newRow("minCom.ini switches")
            << QStringLiteral("minCom.ini") << QByteArray("\r\n") << QList<int>{1}
            << QStringLiteral("1行目のスイッチが空です。このファイルは初期値で作り直されます。");
    }

    void checksFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, lines);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(test_support::writeBytes(path, bytes));
        QList<data_check::Finding> found;
        // Any name other than these three, here only minCom.ini, goes to checkMinCom.
        if (name == u"columList.ini")
            data_check::checkColumnFile(path, found);
        else if (name == u"master.csv")
            data_check::checkMaster(path, 3, found);
        else if (name == u"Bird.Text")
            data_check::checkKindFile(path, found);
        else
            data_check::checkMinCom(path, PetComSettings(), SubComSettings(), found);

        QList<int> foundLines;
        // Every finding must point at the written file. The lines of all findings are compared as
        // a list, but the text only of the first.
        for (const data_check::Finding& f : std::as_const(found)) {
            QCOMPARE(f.path, path);
            foundLines.append(f.line);
        }
        QCOMPARE(foundLines, lines);
        if (!found.isEmpty())
            QCOMPARE(found.first().what, what.contains(QStringLiteral("%1")) ? what.arg(path) : what);
    }

    // Date cells are checked as the program holds them after loading, in the form of their class.
    void checksDates_data()
    {
        // The expected message shows which mode is which: 1 is the era column and 0 the Western
        // one.
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<int>>("lines"); // file lines of the cells reported

        QTest::newRow("Western") << 0 << QStringList{QStringLiteral("2024.05.01"), QStringLiteral("2024.02.30"),
                                                     QStringLiteral("2024.5.1"),   QStringLiteral("R06.05.01"),
                                                     QStringLiteral("2024.02.29"), QStringLiteral("45")}
                                 << QList<int>{3, 4, 5, 7};
        QTest::newRow("era") << 1 << QStringList{QStringLiteral("R06.05.01"),  QStringLiteral("H31.04.30"),
                                                 QStringLiteral("06.05.01"),   QStringLiteral("R06.02.30"),
                                                 QStringLiteral("1980.01.01"), QStringLiteral("R00.01.01"),
                                                 QStringLiteral("2024.05.01"), QStringLiteral("R6.5.1")}
                             << QList<int>{5, 7, 8, 9};
    }

    void checksDates()
    {
        QFETCH(int, dateMode);
        QFETCH(QStringList, cells);
        QFETCH(QList<int>, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QString text = QStringLiteral(" No,品種名,生年月日,\r\n");
        for (int i = 0; i < cells.size(); ++i)
            text += QStringLiteral("%1,十姉妹,%2,\r\n").arg(i + 1).arg(cells[i]);
        QVERIFY(test_support::writeBytes(path, sjis(text)));
        // Default column 5 becomes the third column, the date column that each third cell is
        // checked against.
        ColumnDefs columns = buildDefaultColumns(96).mid(0, 2);
        columns.append(buildDefaultColumns(96)[5]);
        QList<data_check::Finding> found;
        data_check::checkMaster(path, columns, dateMode, 2018, found);
        QList<int> foundLines;
        for (const data_check::Finding& f : std::as_const(found))
            foundLines.append(f.line);
        QCOMPARE(foundLines, lines);
        if (!found.isEmpty())
            QCOMPARE(found.first().what,
                     QStringLiteral("「生年月日」の「%1」は正しい年月日では有りません（%2）。")
                         .arg(cells[lines.first() - 2],
                              dateMode == 1 ? QStringLiteral("和暦の列") : QStringLiteral("西暦の列")));
    }

    // What a change of several files cut off can leave: files that no longer agree with each other, and
    // class folders that no list names.
    void findsWhatFilesSayOfEachOther_data()
    {
        QTest::addColumn<Changes>("changes"); // made to the healthy root
        QTest::addColumn<QString>("path");    // of the one finding, in the root; empty for none
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("what");

        // Every case starts from the same master lines. withCaptions replaces only the caption
        // line and rewrites the whole master.
        const QStringList master = masterLines();
        auto withCaptions = [&master](const QString& captions) {
            QStringList lines = master;
            lines[0] = captions;
            return Changes{{kMaster, bytesOf(lines)}};
        };
        const QString captions = master.first();
        const QString folder =
            QStringLiteral("どの一覧にも載っていないフォルダーです。データは残っていますが、プログラムからは開けません。");

        QTest::newRow("healthy") << Changes{} << QString() << 0 << QString();
        // A trailing empty cell beyond the 26 columns is tolerated, as in the single-file master
        // case.
        QTest::newRow("caption line with an empty cell after the columns")
            << withCaptions(captions + u',') << QString() << 0 << QString();
        // Chopping the length of 並び順, from the end removes the last caption, leaving 25 cells
        // against the column file's 26.
        QTest::newRow("caption line a cell short")
            << withCaptions(captions.chopped(QStringLiteral("並び順,").size())) << kMaster << 1
            << QStringLiteral("見出しのセルが25個有り、列ファイルの列の数（26）と違います。");
        // 項目0 plus an empty cell counts as 27. The trailing empty cell is not counted, but the
        // named one is.
        QTest::newRow("caption line a cell over")
            << withCaptions(captions + QStringLiteral("項目0,,")) << kMaster << 1
            << QStringLiteral("見出しのセルが27個有り、列ファイルの列の数（26）と違います。");
        QTest::newRow("master gone, its folder holding records")
            << Changes{{kMaster, "-"}} << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << 2
            << QStringLiteral("小分類「十姉妹」の個体マスター（十姉妹.csv）が有りません。");
        QTest::newRow("small class folder no list names")
            << Changes{{QStringLiteral("鳥類/フィンチ/桜文鳥/minCom.ini"), "x"}}
            << QStringLiteral("鳥類/フィンチ/桜文鳥") << 0 << folder;
        QTest::newRow("mid class folder no list names")
            << Changes{{QStringLiteral("鳥類/カナリア/カナリア.idx"), "x"}} << QStringLiteral("鳥類/カナリア") << 0
            << folder;
        // Folders holding only pictures give no finding, whether they sit among the small classes
        // or the mid classes.
        QTest::newRow("a folder of the user's own pictures")
            << Changes{{QStringLiteral("鳥類/フィンチ/写真/1.jpg"), "x"}, {QStringLiteral("鳥類/写真/2.jpg"), "x"}}
            << QString() << 0 << QString();
        // With フィンチ.idx filled with NUL bytes, only the index is reported; the unlisted 桜文鳥 beside
        // it is not.
        QTest::newRow("folder beside a class index that cannot be read")
            << Changes{{QStringLiteral("鳥類/フィンチ/桜文鳥/minCom.ini"), "x"},
                       {QStringLiteral("鳥類/フィンチ/フィンチ.idx"), QByteArray(8192, '\0')}}
            << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << 0
            << QStringLiteral("ファイルがNULバイトで埋まっています（書き込みの途中で止まったファイルです）。");
        QTest::newRow("simulation row of a page that is gone")
            << Changes{{kMaster, bytesOf(master + QStringList{simulationRow(QStringLiteral("BB1-3PX"),
                                                                            QStringLiteral("BBP1-2"))})}}
            << kMaster << 9
            << QStringLiteral("シミュレーションの行がページ（BBP1-2.Txt）を指していますが、そのページが有りません。");
        // A row with an empty pair code points at no page and is not reported.
        QTest::newRow("simulation row naming no page")
            << Changes{{kMaster, bytesOf(master + QStringList{simulationRow(QStringLiteral("BB1-3PX"), QString())})}}
            << QString() << 0 << QString();
    }

    void findsWhatFilesSayOfEachOther()
    {
        QFETCH(Changes, changes);
        QFETCH(QString, path);
        QFETCH(int, line);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("data"));
        writeFinchRoot(root);
        // A failed QVERIFY inside writeFinchRoot only returns from that helper, so the test has to
        // stop here itself rather than check a half-written root.
        if (QTest::currentTestFailed())
            return;
        // "-" removes the file. Any other value is written as the file's bytes, and the cases rely
        // on this creating new folders.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const QString file = root + u'/' + it.key();
            if (it.value() == "-")
                QVERIFY(QFile::remove(file));
            else
                QVERIFY(test_support::writeBytes(file, it.value()));
        }

        const data_check::Report report = data_check::checkDataRoot(root);
        QStringList found;
        // Dropping the root and its slash makes the paths relative, so they compare with the
        // table's paths.
        for (const data_check::Finding& f : report.findings)
            found.append(QStringLiteral("%1:%2: %3").arg(f.path.mid(root.size() + 1)).arg(f.line).arg(f.what));
        QStringList expected;
        QStringList damaged;
        // At most one finding is expected, and its file must be the only damaged one. An empty
        // path means neither.
        if (!path.isEmpty()) {
            expected.append(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what));
            damaged.append(root + u'/' + path);
        }
        QCOMPARE(found, expected);
        QCOMPARE(report.damagedFiles, damaged); // what makes verify fail

    }

    void pairIndexNeedsItsCodeColumn()
    {
        QTemporaryDir dir;
        // The column file names only wnum and whin, with no wcod column.
        QVERIFY(test_support::writeBytes(
            dir.filePath(QStringLiteral("xColumList.ini")),
            sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\nNo\r\n160\r\nwhin\r\nペア名称\r\n"))));
        QVERIFY(test_support::writeBytes(dir.filePath(QStringLiteral("Pair.idx")),
                                         sjis(QStringLiteral("No,ペア名称,\r\n1,一番,\r\n2,二番,x,\r\n"))));
        QList<data_check::Finding> found;
        data_check::checkPairIndex(dir.path(), found);
        // The column file's finding comes before the index's.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].path, dir.filePath(QStringLiteral("xColumList.ini")));
        QCOMPARE(found[0].what,
                 QStringLiteral("ペアコードの列（wcod）が有りません。ペアリングが見つからなくなります。"));
        QCOMPARE(found[1].path, dir.filePath(QStringLiteral("Pair.idx")));
        QCOMPARE(found[1].line, 3);
    }
};

QTEST_GUILESS_MAIN(TestDataCheck)
#include "test_data_check.moc"
