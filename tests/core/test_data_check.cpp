/*
 * Tests data_check's single-file checks: each data row's bytes go into a temporary file named as
 * the row says, and the file name alone picks which checker runs. The test then compares the line
 * of every finding, in order, and the text of the first finding. A separate test puts a column
 * file and Pair.idx in one directory and checks them together with checkPairIndex, which reports
 * on both files.
 */
#include "core/data_check.h"
#include "core/master_file.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

using test_support::sjis;

// The checks of single files: what the readers would lose or misread is found, what they read whole is not.
class TestDataCheck : public QObject
{
    Q_OBJECT

private slots:
    void checksFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("lines"); // lines of the findings, in order
        QTest::addColumn<QString>("what");     // text of the first finding

        // The column-file bytes come from writeColumnFile itself, with three default columns. The
        // inner scope removes the temporary directory as soon as the bytes are read.
        QByteArray columns;
        {
            QTemporaryDir dir;
            const QString p = dir.filePath(QStringLiteral("c.ini"));
            writeColumnFile(p, buildDefaultColumns(96).mid(0, 3), kRunningVersion);
            columns = test_support::readBytes(p);
        }
        QTest::newRow("column file whole") << QStringLiteral("columList.ini") << columns << QList<int>{} << QString();
        QTest::newRow("column file cut off")
            << QStringLiteral("columList.ini") << columns.left(columns.lastIndexOf("\r\n", columns.size() - 3) + 2)
            << QList<int>{45} << QStringLiteral("最後の列の定義が途中で切れています。");
        QTest::newRow("column file number")
            << QStringLiteral("columList.ini")
            << QByteArray("Ver279\r\n46\r\nwnum\r\n No\r\n1\r\nclWhite\r\nclWhite\r\nx\r\n") << QList<int>{0}
            << QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。");
        // Trailing empty cells past the three captioned columns are read as nothing and give no
        // finding.
        QTest::newRow("master empty cells beyond the columns")
            << QStringLiteral("master.csv") << sjis(QStringLiteral(" No,a,b,\r\n1,x,y,,,\r\n")) << QList<int>{}
            << QString();
        // Row 2 is marked 済 but has no code, so it is reported. Row 3 is empty throughout and is
        // not reported.
        QTest::newRow("kind file line without code")
            << QStringLiteral("Bird.Text") << sjis(QStringLiteral("1,インコ,BA,済,\r\n2,フィンチ,,済,\r\n3,,,,\r\n"))
            << QList<int>{2} << QStringLiteral("登録済みの中分類に名前かコードが有りません。");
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
        // Every name other than the three listed goes to checkMinCom with default settings. The
        // master is checked against three columns.
        if (name == u"columList.ini")
            data_check::checkColumnFile(path, found);
        else if (name == u"master.csv")
            data_check::checkMaster(path, 3, found);
        else if (name == u"Bird.Text")
            data_check::checkKindFile(path, found);
        else
            data_check::checkMinCom(path, PetComSettings(), SubComSettings(), found);

        QList<int> foundLines;
        // Every finding must carry the path of the file that was checked.
        for (const data_check::Finding& f : std::as_const(found)) {
            QCOMPARE(f.path, path);
            foundLines.append(f.line);
        }
        QCOMPARE(foundLines, lines);
        if (!found.isEmpty())
            QCOMPARE(found.first().what, what);
    }

    void pairIndexNeedsItsCodeColumn()
    {
        QTemporaryDir dir;
        // The column definitions here have no wcod kind, so the first finding is about the column
        // file rather than the index.
        QVERIFY(test_support::writeBytes(
            dir.filePath(QStringLiteral("xColumList.ini")),
            sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\nNo\r\n160\r\nwhin\r\nペア名称\r\n"))));
        QVERIFY(test_support::writeBytes(dir.filePath(QStringLiteral("Pair.idx")),
                                         sjis(QStringLiteral("No,ペア名称,\r\n1,一番,\r\n2,二番,x,\r\n"))));
        QList<data_check::Finding> found;
        data_check::checkPairIndex(dir.path(), found);
        // Row 3 of Pair.idx holds a non-empty cell past its two captioned columns and is the only
        // index row reported.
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
