#include "model/master/data_check.h"
#include "model/master/master_file.h"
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
        if (name == u"columList.ini")
            data_check::checkColumnFile(path, found);
        else if (name == u"master.csv")
            data_check::checkMaster(path, 3, found);
        else if (name == u"Bird.Text")
            data_check::checkKindFile(path, found);
        else
            data_check::checkMinCom(path, PetComSettings(), SubComSettings(), found);

        QList<int> foundLines;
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

    void pairIndexNeedsItsCodeColumn()
    {
        QTemporaryDir dir;
        QVERIFY(test_support::writeBytes(
            dir.filePath(QStringLiteral("xColumList.ini")),
            sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\nNo\r\n160\r\nwhin\r\nペア名称\r\n"))));
        QVERIFY(test_support::writeBytes(dir.filePath(QStringLiteral("Pair.idx")),
                                         sjis(QStringLiteral("No,ペア名称,\r\n1,一番,\r\n2,二番,x,\r\n"))));
        QList<data_check::Finding> found;
        data_check::checkPairIndex(dir.path(), found);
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
