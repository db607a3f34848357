/*
 * Tests the command-line tool by running it as a separate process against a fresh data root for
 * each test, then comparing its exit status, standard output and standard error with exact
 * expected texts. init() copies the finch fixture into a new temporary folder and writes the
 * settings files that select 鳥類/フィンチ/十姉妹. run() starts the tool with an environment that keeps
 * home, config and runtime folders inside that temporary folder. Most tests first damage or
 * reshape one file, then run a command and check its report. snapshot() compares whole folder
 * trees to prove that commands which only read leave every byte and folder as it was.
 */
#include "model/backup/backup.h"
#include "model/core/journal.h"
#include "model/setup/first_run_setup.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/settings_files.h"
#include "model/master/master_file.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_page.h"
#include "model/core/single_instance.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using test_support::sjis;
using test_support::writeBytes;

// Runs korvena-cli as a process on data roots made here: the finch root (鳥類 / フィンチ / 十姉妹,
// 3 animals) with its settings, changed per test.
class TestCli : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the process did not finish within run()'s wait or ended by a crash, so any
        // comparison with a real exit code fails.
        int status = -1;
        QString out;
        QString err;
    };

    // Held by pointer so init() can replace it before each test; the temporary folder of the
    // previous test goes away with its object.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& rel) const { return m_dir->filePath(rel); }
    // The data root every command gets through --data-root unless a test passes its own.
    QString root() const { return path(QStringLiteral("data")); }
    QString inRoot(const QString& rel) const { return root() + u'/' + rel; }
    QString finchDir() const { return inRoot(QStringLiteral("鳥類/フィンチ")); }
    // The master of the small class lies beside the folder of the same name, in the mid class
    // folder.
    QString masterPath() const { return finchDir() + QStringLiteral("/十姉妹.csv"); }

    // Used by every command test; withRoot is false only when the arguments already carry their
    // own --data-root.
    Run run(const QStringList& args, bool withRoot = true) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME, the config folder and the runtime folder all point into the temporary folder, so
        // backups, settings and lock files never touch the real user's files.
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        // Removed so a value set in the calling shell cannot choose a different data root; only
        // --data-root does.
        env.remove(QStringLiteral("KORVENA_DATA_ROOT"));
        p.setProcessEnvironment(env);
        QStringList all = args;
        if (withRoot)
            all = QStringList{QStringLiteral("--data-root"), root()} + args;
        p.start(QStringLiteral(KORVENA_CLI), all);
        Run r;
        // After two minutes the test gets the default Run: status -1 and empty texts.
        if (!p.waitForFinished(120000))
            return r;
        // A normal exit gives the tool's own code; a crash is reported as -1, like a timeout.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Every file and folder below dir with the bytes of the files.
    static QMap<QString, QByteArray> snapshot(const QString& dir)
    {
        QMap<QString, QByteArray> files;
        // Hidden and system entries are included so that dot files made by a command, such as
        // journals or markers, show up as a difference.
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QFileInfo info = it.fileInfo();
            // Keys are relative to dir, so snapshots of the same tree taken at different times
            // compare equal when nothing changed.
            files.insert(QDir(dir).relativeFilePath(p),
                         info.isDir() ? QByteArrayLiteral("<dir>") : test_support::readBytes(p));
        }
        return files;
    }

    void writeLines(const QString& file, const QStringList& lines)
    {
        // Every line, the last one included, ends in CR LF, and the whole text goes through sjis()
        // before it is written.
        QVERIFY(writeBytes(file, sjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
    }

    // The master with fewer columns, to keep the expected texts short.
    void useShortColumns(const QStringList& kinds)
    {
        ColumnDefs columns;
        // Keeps the default column definitions whose kind is listed, in their default order,
        // whatever order kinds is given in.
        for (const ColumnDef& d : buildDefaultColumns(96))
            if (kinds.contains(d.kind))
                columns.append(d);
        // The column file lives in the small class folder, which the fixture may not have yet.
        QVERIFY(QDir().mkpath(finchDir() + QStringLiteral("/十姉妹")));
        QVERIFY(
            writeColumnFile(finchDir() + QStringLiteral("/十姉妹/columList.ini"), columns, kRunningVersion).isEmpty());
    }

    // A page with one brood, its rows as wide as the default results table of a bird class.
    static pairing::PairPage brooded()
    {
        pairing::PairPage page;
        // Row 0 holds 11 caption cells and row 1 holds 11 cells, so the page has one brood row;
        // the 11 matches the width that the brood-row test later breaks by adding a 12th cell.
        page.results = {QStringList(11, QStringLiteral("題")), QStringList(11)};
        // Brood number 1; the master's young that name this page use sibling codes built on it.
        page.results[1][0] = QStringLiteral("1");
        page.results[1][1] = QStringLiteral("2024.04.01");
        return page;
    }

private slots:
    // Runs before each test, so every test starts from an untouched copy of the fixture.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), root()).isEmpty());
        QVERIFY(QDir().mkpath(path(QStringLiteral("home"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("run"))));
        // The runtime folder is made owner-only, as a runtime folder is expected to be.
        QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PetCom.ini is written first because readSubCom needs the pet settings to find
        // subCom.ini.
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        // Selects the mid class at index 1 and points the master path at 十姉妹.csv.
        pet.midClassIndex = 1;
        pet.masterPath = masterPath();
        QVERIFY(writePetCom(root(), pet).isEmpty());
        SubComSettings sub;
        // Reads whatever subCom.ini holds, then only the small class name is changed before it is
        // written back.
        QVERIFY(readSubCom(root(), pet, sub).isEmpty());
        sub.smallClassName = QStringLiteral("十姉妹");
        QVERIFY(writeSubCom(root(), pet, sub).isEmpty());
    }

    void classesListsTheTree()
    {
        // One line per class: its path, a tab and its code; small classes add a tab and their
        // number, as in 鳥類/フィンチ/十姉妹 with BB1 and 1.
        const QString expected =
            QStringLiteral("魚類\tF\n犬\tD\n猫\tC\n昆虫類\tI\n爬虫類・両生類\tR\n小動物\tS\n鳥類\tB\n"
                           "鳥類/インコ\tBA\n鳥類/フィンチ\tBB\n鳥類/フィンチ/十姉妹\tBB1\t1\n"
                           "鳥類/フィンチ/文鳥\tBB2\t2\n大型哺乳類\tL\nその他\tO\n");
        const Run r = run({QStringLiteral("classes")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);

        // The data root from the environment.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVENA_DATA_ROOT"), root());
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVENA_CLI), {QStringLiteral("classes")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), expected);
    }

    void masterExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // CSV quotes a cell only when it holds a comma, a quote or a line break, and doubles inner
        // quotes; a tab stays bare, as in row 4.
        QTest::newRow("csv") << QStringLiteral("csv")
                             << QStringLiteral(" No,品種名,個体コード,備考\r\n"
                                               "1,十姉妹,BB1-1,\"a,b\"\r\n"
                                               "2,十姉妹,BB1-2,\"say \"\"hi\"\"\"\r\n"
                                               "3,十姉妹,BB1-3,\"上\r\n下\"\r\n"
                                               "4,,,tab\there\r\n");
        // TSV quotes the cells holding a tab, a quote or a line break, while the comma cell of row
        // 1 is left bare.
        QTest::newRow("tsv") << QStringLiteral("tsv")
                             << QStringLiteral(" No\t品種名\t個体コード\t備考\n"
                                               "1\t十姉妹\tBB1-1\ta,b\n"
                                               "2\t十姉妹\tBB1-2\t\"say \"\"hi\"\"\"\n"
                                               "3\t十姉妹\tBB1-3\t\"上\n下\"\n"
                                               "4\t\t\t\"tab\there\"\n");
    }

    void masterExport()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        useShortColumns(
            {QStringLiteral("wnum"), QStringLiteral("whin"), QStringLiteral("wcod"), QStringLiteral("wbik")});
        // Master lines end in a comma, and the empty rows 5 and 6 are not exported, so the output
        // has four data rows.
        writeLines(masterPath(),
                   {QStringLiteral(" No,品種名,個体コード,備考,"), QStringLiteral("1,十姉妹,BB1-1,\"a,b\","),
                    QStringLiteral("2,十姉妹,BB1-2,say \"hi\","), QStringLiteral("3,十姉妹,BB1-3,上&下,"),
                    QStringLiteral("4,,,tab\there,"), QStringLiteral("5,,,,"), QStringLiteral("6,,,,")});
        const Run r =
            run({QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹"), QStringLiteral("--format"), format});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);
    }

    void checkRunsTheCodeCheck_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("pairIndex");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status");
        const QString header = QStringLiteral(" No,品種名,個体コード,性別,自ﾍﾟｱｺｰﾄﾞ,親ﾍﾟｱｺｰﾄﾞ,兄弟ｺｰﾄﾞ,");
        // A pair code used by a male and a female as their own pair, and by a young as its parent
        // pair, passes with exit 0.
        QTest::newRow("passes") << QStringList{header, QStringLiteral("1,十姉妹,BB1-1,オス,BBP1-1,,,"),
                                               QStringLiteral("2,十姉妹,BB1-2,メス,BBP1-1,,,"),
                                               QStringLiteral("3,十姉妹,BB1-3,メス,,BBP1-1,1R-1,")}
                                << true << QStringLiteral("「自ﾍﾟｱｺｰﾄﾞ」と「親ﾍﾟｱｺｰﾄﾞ」は正常でした。\n") << 0;
        // The number after the dash of BB1-012 starts with zero; the report names the second data
        // line and exits 1.
        QTest::newRow("leading zero") << QStringList{header, QStringLiteral("1,十姉妹,BB1-1,オス,,,,"),
                                                     QStringLiteral("2,十姉妹,BB1-012,メス,,,,")}
                                      << true
                                      << QStringLiteral("2行目の「個体コード」数字部先頭がゼロとなっております。\n"
                                                        "先頭にゼロは使わないで下さい。\n")
                                      << 1;
        // The pair code is checked against Pair.idx, which this row leaves unwritten.
        QTest::newRow("pair not in the index")
            << QStringList{header, QStringLiteral("1,十姉妹,BB1-1,オス,BBP1-1,,,")} << false
            << QStringLiteral("1行目の「自ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。\n") << 1;
        // Two rows with the same own pair code and the same sex are reported as a duplicate,
        // naming both lines.
        QTest::newRow("same own pair and sex")
            << QStringList{header, QStringLiteral("1,十姉妹,BB1-1,オス,BBP1-1,,,"),
                           QStringLiteral("2,十姉妹,BB1-2,オス,BBP1-1,,,")}
            << true
            << QStringLiteral("1行目と2行目の「自ﾍﾟｱｺｰﾄﾞ」が重複しています。\n同時に性別が正しいかも確認下さい。\n")
            << 1;
        // A row with no codes at all is not an error: the message says there is nothing to check
        // and the status stays 0.
        QTest::newRow("no codes") << QStringList{header, QStringLiteral("1,,,,,,,")} << true
                                  << QStringLiteral("チェックするデータが有りません。\n") << 0;
    }

    void checkRunsTheCodeCheck()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, pairIndex);
        QFETCH(QString, expected);
        QFETCH(int, status);
        useShortColumns({QStringLiteral("wnum"), QStringLiteral("whin"), QStringLiteral("wcod"), QStringLiteral("wsex"),
                         QStringLiteral("wmco"), QStringLiteral("wpco"), QStringLiteral("wfco")});
        writeLines(masterPath(), rows);
        // The pairing index registers only BBP1-1.
        if (pairIndex)
            writeLines(finchDir() + QStringLiteral("/十姉妹/Pair.idx"),
                       {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                        QStringLiteral("1,一番,BBP1-1,2024.01.01,,,")});
        // Standard error must stay empty even when findings make the status 1; findings go to
        // standard output.
        const Run r = run({QStringLiteral("check"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, expected);
        QCOMPARE(r.status, status);
    }

    void verifyFindsDamagedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // the report's lines before the summary

        // 27 cells against the master's 26 columns: the number 4 in the first cell and text in the
        // 27th.
        QStringList extra(27);
        extra[0] = QStringLiteral("4");
        extra[26] = QStringLiteral("はみ出し");
        const QByteArray finch =
            test_support::readBytes(test_support::fixturePath(QStringLiteral("root_finch/鳥類/フィンチ/十姉妹.csv")));

        QTest::newRow("master cell beyond the columns")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv")
            << finch + sjis(line_codec::joinCells(extra) + QStringLiteral("\r\n"))
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:8: "
                              "セルが27個有り、列の数（26）を超えています。超えた分は「項目」列として読み込まれます。\n");
        // An appended row holding a byte pair that the report calls unreadable as CP932.
        QTest::newRow("master bytes not CP932")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << finch + QByteArray("4,\x81\x7f,\r\n")
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:8: CP932の文字として読めないバイトがあります。\n");
        QString capped;
        for (int line = 8; line < 28; ++line)
            capped += QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:") + QString::number(line) +
                      QStringLiteral(": CP932の文字として読めないバイトがあります。\n");
        QTest::newRow("master in another encoding")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv")
            << finch + QByteArray(25 * 4, 'x').replace("xxxx", "\x81\x7f\r\n")
            << capped + QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv: 他に5件あります。\n");
        // A word where PetCom.ini needs a number makes the whole file unreadable, with the message
        // the program shows.
        QTest::newRow("PetCom.ini number")
            << QStringLiteral("PetCom.ini") << QByteArray("279\r\nsix\r\n")
            << QStringLiteral("%1/PetCom.ini: 重大エラー！　コマンドファイルが読み込みできません。\n"
                              "〔ファイル．．．初期設定に戻す〕を行って下さい。\n");
        // An empty first line leaves the switch line of subCom.ini empty.
        QTest::newRow("subCom.ini switches")
            << QStringLiteral("鳥類/フィンチ/subCom.ini") << QByteArray("\r\n\r\n")
            << QStringLiteral(
                   "%1/鳥類/フィンチ/subCom.ini:1: 1行目のスイッチが空です。このファイルは初期値で作り直されます。\n");
        // The first row has five cells, so it lacks the file number; the report warns that later
        // small classes are not read.
        QTest::newRow("class index short line")
            << QStringLiteral("鳥類/フィンチ/フィンチ.idx")
            << sjis(QStringLiteral(" No,種別,分類ｺｰﾄﾞ,年月日,行数,fNo,\r\n  1,十姉妹,BB1,2024.01.01,済,\r\n  "
                                   "2,文鳥,BB2,2024.01.02,済,2,\r\n"))
            << QStringLiteral(
                   "%1/鳥類/フィンチ/フィンチ.idx:2: セルが5個しか有りません（6個必要です）。ファイル番号が無く、"
                   "この行より後の小分類は読み込まれません。\n");
        // One damaged line gives two findings: its cell count and the page file that its pair code
        // names but no one wrote.
        QTest::newRow("pairing index line")
            << QStringLiteral("鳥類/フィンチ/十姉妹/Pair.idx")
            << sjis(
                   QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n1,一番,BBP1-1,2024.01.01,\r\n"))
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹/Pair.idx:2: "
                              "セルが4個有ります（列は6個）。この行はペアリングの検索で読み飛ばされます。\n"
                              "%1/鳥類/フィンチ/十姉妹/Pair.idx:2: ペアコード BBP1-1 "
                              "のページファイル（BBP1-1.Txt）が有りません。\n");
    }

    void verifyFindsDamagedFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);

        // The untouched fixture root passes with five files checked and exit 0.
        Run r = run({QStringLiteral("verify")});
        QCOMPARE(r.out, QStringLiteral("5個のファイルを検査しました。破損したファイルは有りません。\n"));
        QCOMPARE(r.status, 0);

        // Overwrites or creates the damaged file; its folder is inside the root already copied by
        // init().
        QVERIFY(writeBytes(inRoot(file), bytes));
        r = run({QStringLiteral("verify")});
        // Writing Pair.idx adds a file to check, so the count goes from 5 to 6 in that row only.
        const int checked = file.endsWith(QStringLiteral("Pair.idx")) ? 6 : 5;
        // Each %1 in the expected lines becomes the data root path.
        QCOMPARE(r.out, expected.arg(root()) +
                            QStringLiteral("%1個のファイルを検査しました。破損したファイル: 1個\n").arg(checked));
        QCOMPARE(r.status, 1);
    }

    void pagesExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // The page number follows the number after the dash in the pair code, 12 for BBP1-12, not
        // the row's No, which is 3.
        QTest::newRow("csv") << QStringLiteral("csv")
                             << QStringLiteral("ページ番号,ペアコード,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo\r\n"
                                               "1,BBP1-1,一番,BBP1-1,2024.01.01,,\r\n"
                                               "12,BBP1-12,\"赤,白\",BBP1-12,2024.02.01,2024.03.01,\r\n");
        // TSV leaves 赤,白 unquoted because it holds no tab.
        QTest::newRow("tsv") << QStringLiteral("tsv")
                             << QStringLiteral(
                                    "ページ番号\tペアコード\tペア名称\tペアコード\tペア結成日\tペア解散日\tfNo\n"
                                    "1\tBBP1-1\t一番\tBBP1-1\t2024.01.01\t\t\n"
                                    "12\tBBP1-12\t赤,白\tBBP1-12\t2024.02.01\t2024.03.01\t\n");
    }

    // The pairing index, one line per page; free rows are left out, the working fNo column is empty.
    void pagesExport()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Rows 2 and 4 are free rows with no pair code and are not listed.
        writeLines(finchDir() + QStringLiteral("/十姉妹/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,2024.01.01,,3,"), QStringLiteral("2,,,,,,"),
                    QStringLiteral("3,\"赤,白\",BBP1-12,2024.02.01,2024.03.01,,"), QStringLiteral("4,,,,,,")});
        const Run r =
            run({QStringLiteral("pages"), QStringLiteral("鳥類/フィンチ/十姉妹"), QStringLiteral("--format"), format});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);

        // A folder at the index definition's path makes it unreadable, so pages fails with exit 1
        // and the file's message on standard error.
        QVERIFY(QDir().mkpath(finchDir() + QStringLiteral("/十姉妹/xColumList.ini")));
        const Run broken = run({QStringLiteral("pages"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        QCOMPARE(broken.status, 1);
        QCOMPARE(
            broken.err,
            QStringLiteral("カラムデータの「") + finchDir() +
                QStringLiteral(
                    "/十姉妹/"
                    "xColumList.ini」読込に失敗しました。\n今すぐ「ファイル．．．システム復元」を行って下さい。\n"));
    }

    // Pages, pColumList.ini and pEditList.ini are read with the program's readers; page files and index
    // rows must name each other.
    void verifyChecksPairingFiles_data()
    {
        QTest::addColumn<QString>("file");
        // The text "-" in bytes removes the file instead; see the branches in
        // verifyChecksPairingFiles.
        QTest::addColumn<QByteArray>("bytes"); // empty: the file is removed
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("checked");
        // A page file replaced by two short lines fails the page reader; the file count stays 8.
        QTest::newRow("damaged page")
            << QStringLiteral("十姉妹/BBP1-2.Txt") << QByteArray("3\r\n0\r\n")
            << QStringLiteral("%1/十姉妹/BBP1-2.Txt: ペアリングファイルの読込に失敗しました。終了して下さい。\n") << 8;
        // An empty bytes value writes a well-formed page under a code that no index row names,
        // adding a ninth file.
        QTest::newRow("orphan page")
            << QStringLiteral("十姉妹/BBP1-3.Txt") << QByteArray()
            << QStringLiteral(
                   "%1/十姉妹/BBP1-3.Txt: どのインデックス行にも属さないページファイル（所属無しファイル）です。\n")
            << 9;
        QTest::newRow("missing page")
            << QStringLiteral("十姉妹/BBP1-2.Txt") << QByteArray("-")
            << QStringLiteral("%1/十姉妹/Pair.idx:3: ペアコード BBP1-2 のページファイル（BBP1-2.Txt）が有りません。\n")
            << 7;
        // A slot text on two lines moved every later slot, the drop-down boxes and the memo down a line.
        QStringList twoLines = pairing::pageLines(brooded());
        // One extra line inserted at position 2 + 2 + 25 + 12 = 41 makes the page 58 lines long
        // against the 57 the page shape needs.
        twoLines.insert(2 + 2 + 25 + 12, QStringLiteral("二行目"));
        QTest::newRow("slot text on two lines")
            << QStringLiteral("十姉妹/BBP1-2.Txt")
            << sjis(twoLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << QStringLiteral("%1/十姉妹/BBP1-2.Txt: ページの行数（58行）がページの形（57行）に合いません。"
                              "枠の文字が2行に分かれ、後の枠、リストとメモの値がずれています。\n")
            << 8;
        pairing::PairPage wide = brooded();
        wide.results[1].append(QStringLiteral("2024.06.01"));
        QTest::newRow("brood row of another width")
            << QStringLiteral("十姉妹/BBP1-2.Txt")
            << sjis(pairing::pageLines(wide).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << QStringLiteral("%1/十姉妹/BBP1-2.Txt:4: "
                              "セルが12個有ります（繁殖成績表の列は11個）。セルが別の列の下に読まれます。\n")
            << 8;
        // BB1-3 is a young of BBP1-1 whose sibling code names a brood the page does not have.
        const QByteArray finch =
            test_support::readBytes(test_support::fixturePath(QStringLiteral("root_finch/鳥類/フィンチ/十姉妹.csv")));
        // The fixture master's row for BB1-3 is rewritten to name BBP1-1 as parent pair with
        // sibling code 2R-1, while brooded() has only brood 1.
        QTest::newRow("young of no brood")
            << QStringLiteral("十姉妹.csv")
            << QByteArray(finch).replace(
                   sjis(QStringLiteral("3,十姉妹,BB1-3,メス,自家生,2024.05.01,,,,,,,,,,,,")),
                   sjis(QStringLiteral("3,十姉妹,BB1-3,メス,自家生,2024.05.01,,,,,,,,,,BBP1-1,2R-1,")))
            << QStringLiteral("%1/十姉妹.csv:4: 兄弟コード「2R-1」の行は BBP1-1 の繁殖成績表に有りません。\n") << 8;
        // A pColumList.ini whose second line is a word fails its reader; the new file makes 9
        // checked.
        QTest::newRow("pColumList.ini")
            << QStringLiteral("pColumList.ini") << QByteArray("279\r\nx\r\n")
            << QStringLiteral("%1/pColumList.ini: カラムデータ読込に失敗しました。画面の配置を初期値に戻します。\n")
            << 9;
        // Counts whose sum wraps round to one record, followed by a file of that shape.
        QStringList wrapped = pairing::pairColumnLines(pairing::defaultPairColumnFile(6, false));
        wrapped = wrapped.mid(0, 1) +
                  QStringList{QStringLiteral("2147483647"), QStringLiteral("2147483647"), QStringLiteral("2"),
                              QStringLiteral("0"),          QStringLiteral("0"),          QStringLiteral("0")} +
                  wrapped.mid(7, 5) + wrapped.mid(7 + 5 * 57);
        QTest::newRow("pColumList.ini counts beyond a number")
            << QStringLiteral("pColumList.ini") << sjis(wrapped.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << QStringLiteral("%1/pColumList.ini: カラムデータ読込に失敗しました。画面の配置を初期値に戻します。\n")
            << 9;
        // A link line with only two parts joined by &, where the report asks for three.
        QTest::newRow("pEditList.ini")
            << QStringLiteral("十姉妹/pEditList.ini") << QByteArray("eblEdit4&pLabel3\r\n")
            << QStringLiteral("%1/十姉妹/pEditList.ini:1: "
                              "リンクは「コードの入力ボックス&項目名&入力ボックス」の形ではありません。\n")
            << 9;
    }

    void verifyChecksPairingFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(int, checked);
        const QString small = finchDir() + QStringLiteral("/十姉妹");
        // Two named pages and one free row; the free row needs no page file.
        writeLines(small + QStringLiteral("/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,二番,BBP1-2,,,,"),
                    QStringLiteral("3,,,,,,")});
        // BB1-1 of the master is the young of brood 1 of BBP1-1.
        const pairing::PairPage page = brooded();
        // Both pages are the same one-brood page, so the master's BB1-1 can be the young of brood
        // 1.
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-1.Txt"), page));
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-2.Txt"), page));
        Run r = run({QStringLiteral("verify")});
        // The healthy layout checks 8 files: the fixture's five, Pair.idx and the two pages.
        QCOMPARE(r.out, QStringLiteral("8個のファイルを検査しました。破損したファイルは有りません。\n"));

        const QString target = finchDir() + u'/' + file;
        // Three cases: remove the file, write a proper page where none belongs, or write the given
        // bytes.
        if (bytes == "-")
            QVERIFY(QFile::remove(target));
        else if (bytes.isEmpty())
            QVERIFY(pairing::writePage(target, page));
        else
            QVERIFY(writeBytes(target, bytes));
        r = run({QStringLiteral("verify")});
        // Paths in these rows are relative to the mid class folder, so %1 is finchDir(), not the
        // data root.
        QCOMPARE(r.out, expected.arg(finchDir()) +
                            QStringLiteral("%1個のファイルを検査しました。破損したファイル: 1個\n").arg(checked));
        QCOMPARE(r.status, 1);
    }

    // An index that is there but cannot be read, with the reader every command uses: pages fails with its
    // message, and verify names that file and no page because of it.
    void unreadableIndexIsNamed_data()
    {
        QTest::addColumn<QString>("file");     // in the small class folder
        QTest::addColumn<QByteArray>("bytes"); // "cr": its line ends made CR only; "link": a link to nothing
        QTest::addColumn<QString>("pagesErr");
        QTest::addColumn<QString>("verifyOut"); // before the summary
        QTest::addColumn<int>("checked");
        // Closing line shared by every message of a file that cannot be read.
        const QString hint = QStringLiteral("今すぐ「ファイル．．．システム復元」を行って下さい。\n");
        // %1 is later filled with the mid class folder path by arg().
        const QString index = QStringLiteral("ペアリング記録の「%1/十姉妹/Pair.idx」読込に失敗しました。\n");
        const QString columns =
            QStringLiteral("カラムデータの「%1/十姉妹/xColumList.ini」読込に失敗しました。\n") + hint;
        // Lost line ends get their own line in the message before the closing hint.
        const QString lost = index + QStringLiteral("改行が失われ、全体が1行になっています。\n") + hint;
        QTest::newRow("index line ends lost") << QStringLiteral("Pair.idx") << QByteArray("cr") << lost
                                              << QStringLiteral("%1/十姉妹/Pair.idx:1: ") + lost << 8;
        // Only the first line end lost: the rows after it are strung onto the titles.
        QTest::newRow("index first line end lost") << QStringLiteral("Pair.idx") << QByteArray("cr1") << lost
                                                   << QStringLiteral("%1/十姉妹/Pair.idx:1: ") + lost << 8;
        // A link to a missing file gives the plain read failure without a reason line.
        QTest::newRow("index a link to nothing") << QStringLiteral("Pair.idx") << QByteArray("link") << index + hint
                                                 << QStringLiteral("%1/十姉妹/Pair.idx: ") + index + hint << 8;
        // Each line ends with a comma, so 40 commas make a third line of 40 cells, above the
        // 33-column limit the message names.
        QByteArray wide = "No,a,b,c,d,fNo,\r\n1,x,BBP1-1,,,,\r\n";
        wide += QByteArray(40, ',') + "\r\n2,y,BBP1-2,,,,\r\n";
        const QString tooWide =
            index + QStringLiteral("3行目にセルが40個有り、表の列の上限（33列）を超えています。\n") + hint;
        QTest::newRow("index row wider than a table")
            << QStringLiteral("Pair.idx") << wide << tooWide << QStringLiteral("%1/十姉妹/Pair.idx:3: ") + tooWide << 8;
        // The word ninety stands where the row name says a column width is expected; the new
        // column file makes 9 checked.
        QTest::newRow("index column width not a number")
            << QStringLiteral("xColumList.ini")
            << QByteArray("Ver279\r\n46\r\nwnum\r\nNo\r\n160\r\nwhin\r\nname\r\nninety\r\nwcod\r\ncode\r\n") << columns
            << QStringLiteral("%1/十姉妹/xColumList.ini: ") + columns << 9;
        // An empty column file is accepted by pages as a read failure, while verify names the
        // missing pair-code column instead.
        QTest::newRow("index columns empty")
            << QStringLiteral("xColumList.ini") << QByteArray() << columns
            << QStringLiteral("%1/十姉妹/xColumList.ini: ペアコードの列（wcod）が有りません。"
                              "ペアリングが見つからなくなります。\n")
            << 9;
    }

    void unreadableIndexIsNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pagesErr);
        QFETCH(QString, verifyOut);
        QFETCH(int, checked);
        const QString small = finchDir() + QStringLiteral("/十姉妹");
        writeLines(small + QStringLiteral("/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,二番,BBP1-2,,,,"),
                    QStringLiteral("3,,,,,,")});
        // Same layout as verifyChecksPairingFiles, so the healthy count would be 8.
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-1.Txt"), brooded()));
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-2.Txt"), brooded()));
        const QString path = small + u'/' + file;
        // cr1 turns only the first CR LF into CR, joining the title line and the first row.
        if (bytes == "cr1") {
            QByteArray b = test_support::readBytes(path);
            b.replace(b.indexOf("\r\n"), 2, "\r");
            QVERIFY(writeBytes(path, b));
        } else if (bytes == "cr") {
            QVERIFY(writeBytes(path, test_support::readBytes(path).replace("\r\n", "\r")));
        } else if (bytes == "link") {
            // The index is replaced by a link whose target, gone.idx, is never made.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(small + QStringLiteral("/gone.idx"), path));
        } else {
            QVERIFY(writeBytes(path, bytes));
        }
        const Run pages = run({QStringLiteral("pages"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        // pages must fail with the reader's message and print nothing on standard output.
        QCOMPARE(pages.err, pagesErr.arg(finchDir()));
        QCOMPARE(pages.out, QString());
        QCOMPARE(pages.status, 1);
        const Run r = run({QStringLiteral("verify")});
        QCOMPARE(r.out, verifyOut.arg(finchDir()) +
                            QStringLiteral("%1個のファイルを検査しました。破損したファイル: 1個\n").arg(checked));
        QCOMPARE(r.status, 1);
    }

    // Findings come sorted by path, then line, whatever order the folders list their files in.
    void verifyListsFindingsInOrder()
    {
        const QString small = finchDir() + QStringLiteral("/十姉妹");
        // Only pages 1 and 6 are named by rows, so 6 is the highest page number in the index.
        writeLines(small + QStringLiteral("/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,六番,BBP1-6,,,,"),
                    QStringLiteral("3,,,,,,")});
        QString expected;
        // Writes pages BBP1-1 to BBP1-8, building the expected report in path order as it goes.
        for (int page = 1; page <= 8; ++page) {
            const QString code = QStringLiteral("BBP1-%1").arg(page);
            QVERIFY(pairing::writePage(small + u'/' + code + QStringLiteral(".Txt"), brooded()));
            // The consistency check removes the files no row names up to the highest page number only.
            if (page != 1 && page != 6)
                expected += small + u'/' + code +
                            QStringLiteral(".Txt: どのインデックス行にも属さないページファイル（所属無しファイル）です。") +
                            (page < 6 ? QStringLiteral("ペアリング記録の整合性チェックで削除されます。") : QString()) +
                            u'\n';
        }
        const Run r = run({QStringLiteral("verify")});
        // 14 files checked: the fixture's five, Pair.idx and eight pages; the six unlisted pages
        // are the six damaged files.
        QCOMPARE(r.out, expected + QStringLiteral("14個のファイルを検査しました。破損したファイル: 6個\n"));
    }

    // A class list whose line ends were lost is one line: it would offer one class, or none, and hide the
    // others.
    void classListWithLostLineEnds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("firstOnly"); // only the first line end lost
        // Each list is tested with every line end lost and with only the first one lost, giving
        // four rows.
        for (const bool first : {false, true}) {
            const char* tag = first ? ", first line end only" : "";
            QTest::addRow("class index%s", tag)
                << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << QStringLiteral("小分類ファイル") << first;
            QTest::addRow("kind file%s", tag)
                << QStringLiteral("PetKind/Bird.Text") << QStringLiteral("中分類ファイル") << first;
        }
    }

    void classListWithLostLineEnds()
    {
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(bool, firstOnly);
        QByteArray bytes = test_support::readBytes(inRoot(file));
        if (firstOnly)
            bytes.replace(bytes.indexOf("\r\n"), 2, "\r");
        else
            bytes.replace("\r\n", "\r");
        QVERIFY(writeBytes(inRoot(file), bytes));
        // The message names the kind of list and its full path, and gives the one-line reason.
        const QString message = what + QStringLiteral("（") + inRoot(file) +
                                QStringLiteral("）が読み込めません。\n改行が失われ、全体が1行になっています。\n");
        const Run classes = run({QStringLiteral("classes")});
        QCOMPARE(classes.err, message);
        QCOMPARE(classes.status, 1);
        const Run r = run({QStringLiteral("verify")});
        // verify prefixes the same message with the path and a colon.
        QVERIFY2(r.out.startsWith(inRoot(file) + QStringLiteral(": ") + message), qPrintable(r.out));
        QVERIFY2(r.out.endsWith(QStringLiteral("破損したファイル: 1個\n")), qPrintable(r.out));
        QCOMPARE(r.status, 1);
    }

    // An index definition without its pair-code column cannot be read: pages refuses it, and verify names
    // it rather than calling every page an orphan.
    void indexDefinitionWithoutPairCodes()
    {
        const QString small = finchDir() + QStringLiteral("/十姉妹");
        // One named pair and one free row, with the page of BBP1-1 present.
        writeLines(small + QStringLiteral("/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,,,,,,")});
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-1.Txt"), brooded()));
        // A definition with only the wnum and whin columns; no wcod column for pair codes.
        writeLines(small + QStringLiteral("/xColumList.ini"),
                   {QStringLiteral("Ver279"), QStringLiteral("46"), QStringLiteral("wnum"), QStringLiteral(" No"),
                    QStringLiteral("160"), QStringLiteral("whin"), QStringLiteral("   ペア名称")});
        const Run pages = run({QStringLiteral("pages"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        QCOMPARE(pages.status, 1);
        QCOMPARE(pages.out, QString());
        // pages reports the definition file, not the index, as the file it cannot read.
        QCOMPARE(pages.err, QStringLiteral("カラムデータの「") + small +
                                QStringLiteral("/xColumList.ini」読込に失敗しました。\n"
                                               "今すぐ「ファイル．．．システム復元」を行って下さい。\n"));
        const Run r = run({QStringLiteral("verify")});
        QCOMPARE(r.status, 1);
        // Sorted by path: the index rows that the definition does not fit come before it.
        QVERIFY2(r.out.startsWith(small + QStringLiteral("/Pair.idx:2: セルが6個有ります（列は2個）。")),
                 qPrintable(r.out));
        QVERIFY2(
            r.out.contains(u'\n' + small + QStringLiteral("/xColumList.ini: ペアコードの列（wcod）が有りません。")),
            qPrintable(r.out));
        // The page is not called an orphan, because without a pair-code column the index rows
        // cannot name any page.
        QVERIFY2(!r.out.contains(QStringLiteral("所属無しファイル")), qPrintable(r.out));
    }

    // Pages already converted while their small class is still at an older level (a conversion that was
    // cut off): the lineage walks read them at the wrong lines until the conversion ends.
    void convertedPageOfAnOlderLevel()
    {
        const QString small = finchDir() + QStringLiteral("/十姉妹");
        writeLines(small + QStringLiteral("/Pair.idx"),
                   {QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                    QStringLiteral("1,一番,BBP1-1,,,,"), QStringLiteral("2,,,,,,")});
        QVERIFY(pairing::writePage(small + QStringLiteral("/BBP1-1.Txt"), brooded()));
        PetComSettings pet;
        // Loads the settings that init() wrote, so subCom.ini and minCom.ini are found for the
        // same classes.
        QVERIFY(loadPetCom(inRoot(QStringLiteral("PetCom.ini")), pet).error.isEmpty());
        SubComSettings sub;
        QVERIFY(readSubCom(root(), pet, sub).isEmpty());
        MinComSettings min;
        // Sets the small class's pair data level flag to 2 while the page on disk is written by
        // the running code.
        setFlag(min.minFlags, flag_pos::pairDataLevel, u'2');
        // minCom.ini is created empty before writeMinCom writes its settings into it.
        QVERIFY(writeBytes(small + QStringLiteral("/minCom.ini"), {}));
        QVERIFY(writeMinCom(root(), pet, sub, min).isEmpty());
        const Run r = run({QStringLiteral("verify")});
        QCOMPARE(r.status, 1);
        // The finding must open the report, with the page's path and the level it still has.
        QVERIFY2(
            r.out.startsWith(small + QStringLiteral("/BBP1-1.Txt: 変換済みのページですが、小分類のデータレベルは2の"
                                                    "ままです。ペアリング記録を開くと変換が終わります。\n")),
            qPrintable(r.out));
    }

    // The damage a crash or a disk fault leaves: each file is named with what is wrong, and only it.
    void verifySeesCrashDamage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("link");     // instead of bytes: the file becomes a link to this
        QTest::addColumn<QString>("expected"); // the report's lines before the summary
        QTest::addColumn<int>("checked");

        // Shared tail of every NUL finding; each row adds the path before it.
        const QString nul =
            QStringLiteral(": ファイルがNULバイトで埋まっています（書き込みの途中で止まったファイルです）。\n");
        // 8192 NUL bytes stand for a file whose contents never reached the disk.
        const QByteArray zeros(8192, '\0');
        QTest::newRow("master of NUL bytes") << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << zeros << QString()
                                             << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv") + nul << 5;
        QTest::newRow("kind file of NUL bytes") << QStringLiteral("PetKind/Bird.Text") << zeros << QString()
                                                << QStringLiteral("%1/PetKind/Bird.Text") + nul << 5;
        // Its small classes are then unknown, so their masters are not reached.
        QTest::newRow("class index of NUL bytes") << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << zeros << QString()
                                                  << QStringLiteral("%1/鳥類/フィンチ/フィンチ.idx") + nul << 4;
        // Writing Pair.idx adds it to the checked files, making 6.
        QTest::newRow("pairing index of NUL bytes")
            << QStringLiteral("鳥類/フィンチ/十姉妹/Pair.idx") << zeros << QString()
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹/Pair.idx") + nul << 6;
        QTest::newRow("PetCom.ini of NUL bytes, subCom.ini healthy")
            << QStringLiteral("PetCom.ini") << zeros << QString() << QStringLiteral("%1/PetCom.ini") + nul << 5;

        // Full PetCom.ini and subCom.ini files are made in a separate folder so they can be cut to
        // a given number of lines.
        QTemporaryDir settings;
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        QVERIFY(writePetCom(settings.path(), pet).isEmpty());
        SubComSettings sub;
        QVERIFY(readSubCom(settings.path(), pet, sub).isEmpty());
        const QByteArray petCom = test_support::readBytes(settings.filePath(QStringLiteral("PetCom.ini")));
        const QByteArray subCom = test_support::readBytes(subComPath(settings.path(), pet));
        // Moves past one CR LF per turn; for n = 100 the result ends after the 100th line end.
        auto firstLines = [](const QByteArray& bytes, int n) {
            qsizetype at = 0;
            for (int i = 0; i < n; ++i)
                at = bytes.indexOf("\r\n", at) + 2;
            return bytes.left(at);
        };
        QTest::newRow("PetCom.ini cut short")
            << QStringLiteral("PetCom.ini") << firstLines(petCom, 100) << QString()
            << QStringLiteral("%1/PetCom.ini:100: ファイルが途中で切れています（100行、246行必要です）。"
                              "無い値は0か空として読まれます。\n")
            << 5;
        // A subCom.ini of 300 lines against the 647 it needs.
        QTest::newRow("subCom.ini cut short")
            << QStringLiteral("鳥類/フィンチ/subCom.ini") << firstLines(subCom, 300) << QString()
            << QStringLiteral("%1/鳥類/フィンチ/subCom.ini:300: ファイルが途中で切れています（300行、647行必要です）。"
                              "無い値は0か空として読まれます。\n")
            << 5;

        // A link to gone.csv, which does not exist, reported with the system's error text.
        QTest::newRow("master is a dangling link")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << QByteArray() << QStringLiteral("gone.csv")
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv: 読み込みできません（No such file or directory）。\n") << 5;
        // The marker <fifo> makes the master a named pipe; it is refused as not a regular file
        // rather than read.
        QTest::newRow("master is a named pipe")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << QByteArray() << QStringLiteral("<fifo>")
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv: 読み込みできません（通常のファイルではありません。）。\n") << 5;
        // A link to an endless device gets the same refusal, so verify never reads it.
        QTest::newRow("master is a link to an endless device")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << QByteArray() << QStringLiteral("/dev/zero")
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv: 読み込みできません（通常のファイルではありません。）。\n") << 5;
        // The link is named 十姉妹.csv and points to itself, since a relative target resolves in the
        // link's own folder.
        QTest::newRow("master is a link loop")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << QByteArray() << QStringLiteral("十姉妹.csv")
            << QStringLiteral(
                   "%1/鳥類/フィンチ/十姉妹.csv: 読み込みできません（Too many levels of symbolic links）。\n")
            << 5;

        QByteArray finch =
            test_support::readBytes(test_support::fixturePath(QStringLiteral("root_finch/鳥類/フィンチ/十姉妹.csv")));
        // With every CR LF made a lone CR, the whole master is one line.
        const QByteArray oneLine = QByteArray(finch).replace("\r\n", "\r");
        // The expected cell count is computed from the same bytes, so it follows the fixture's
        // size.
        const qsizetype cells = line_codec::splitCells(QString::fromLatin1(oneLine)).size();
        QTest::newRow("master became one line")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv") << oneLine << QString()
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:1: 個体マスターファイル（%1/鳥類/フィンチ/十姉妹.csv）"
                              "が読み込めません。\n1行目にセルが") +
                   QString::number(cells) + QStringLiteral("個有り、表の列の上限（33列）を超えています。\n")
            << 5;
        QTest::newRow("master date that does not exist")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv")
            << finch + sjis(QStringLiteral("7,十姉妹,BB1-7,オス,,2024.02.30,\r\n8,十姉妹,BB1-8,メス,,R06.05.01,\r\n"))
            << QString()
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:8: "
                              "「生年月日」の「2024.02.30」は正しい年月日では有りません（西暦の列）。\n"
                              "%1/鳥類/フィンチ/十姉妹.csv:9: "
                              "「生年月日」の「R06.05.01」は正しい年月日では有りません（西暦の列）。\n")
            << 5;
        // A crash between the column file and its master, and a class folder that its list lost.
        QTest::newRow("master captions of another column file")
            << QStringLiteral("鳥類/フィンチ/十姉妹.csv")
            << QByteArray(finch).replace(sjis(QStringLiteral("販売金額,並び順,\r\n")), sjis(QStringLiteral("販売金額,\r\n")))
            << QString()
            << QStringLiteral("%1/鳥類/フィンチ/十姉妹.csv:1: 見出しのセルが25個有り、列ファイルの列の数（26）と違います。\n")
            << 5;
        QTest::newRow("class folder no list names")
            << QStringLiteral("鳥類/フィンチ/桜文鳥/桜文鳥予約.csv") << QByteArray("x") << QString()
            << QStringLiteral("%1/鳥類/フィンチ/桜文鳥: どの一覧にも載っていないフォルダーです。"
                              "データは残っていますが、プログラムからは開けません。\n")
            << 5;
    }

    void verifySeesCrashDamage()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QFETCH(int, checked);
        // Empty link means plain bytes; <fifo> makes a named pipe with owner-only access; any
        // other value makes a symbolic link.
        if (link.isEmpty()) {
            QVERIFY(writeBytes(inRoot(file), bytes));
        } else if (link == u"<fifo>") {
            QFile::remove(inRoot(file));
            QCOMPARE(::mkfifo(QFile::encodeName(inRoot(file)).constData(), 0600), 0);
        } else {
            QFile::remove(inRoot(file));
            QVERIFY(QFile::link(link, inRoot(file)));
        }
        const Run r = run({QStringLiteral("verify")});
        // Paths in these rows start at the data root, so %1 is root().
        QCOMPARE(r.out, expected.arg(root()) +
                            QStringLiteral("%1個のファイルを検査しました。破損したファイル: 1個\n").arg(checked));
        QCOMPARE(r.status, 1);
    }

    // A class list that cannot be read is named, and the command fails rather than leave classes out.
    void classesSaysWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        // The 鳥類 lines still printed before the listing goes on to later big classes.
        QTest::addColumn<QString>("out"); // the lines of 鳥類
        QTest::newRow("kind file") << QStringLiteral("PetKind/Bird.Text") << QStringLiteral("中分類ファイル")
                                   << QStringLiteral("鳥類\tB\n");
        // With the class index unreadable, its mid classes are still listed but none of its small
        // classes.
        QTest::newRow("class index") << QStringLiteral("鳥類/フィンチ/フィンチ.idx") << QStringLiteral("小分類ファイル")
                                     << QStringLiteral("鳥類\tB\n鳥類/インコ\tBA\n鳥類/フィンチ\tBB\n");
    }

    void classesSaysWhatItCannotRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(QString, out);
        QVERIFY(QFile::remove(inRoot(file)));
        QVERIFY(QDir().mkpath(inRoot(file))); // a folder where the file should be
        const Run r = run({QStringLiteral("classes")});
        // The reason line is the same one given for a named pipe or a device.
        QCOMPARE(r.err, what + QStringLiteral("（") + inRoot(file) + QStringLiteral("）が読み込めません。\n") +
                            QStringLiteral("通常のファイルではありません。\n"));
        // Output goes on to 大型哺乳類, so classes after the failure are still listed even though the
        // status is 1.
        QVERIFY2(r.out.contains(out + QStringLiteral("大型哺乳類")), qPrintable(r.out));
        QCOMPARE(r.status, 1);
        // The class itself is not called unregistered.
        const Run m = run({QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        // The master command fails on the same unreadable list rather than reporting the class as
        // not registered.
        QVERIFY2(m.err.startsWith(what), qPrintable(m.err));
        QCOMPARE(m.status, 1);
    }

    // Cells beyond the column definitions get plain text columns (never a sibling-code column); a row
    // wider than the table makes the master unreadable for every command.
    void extraCellsOfTheMaster_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("error");
        // Five cells against three columns: the two extra cells get captions 項目0 and 項目1.
        QTest::newRow("two extra cells") << 5 << QStringLiteral(" No,品種名,個体コード,項目0,項目1\r\n") << QString();
        QTest::newRow("one long line") << 20000 << QString()
                                       << QStringLiteral(
                                              "2行目にセルが20000個有り、表の列の上限（33列）を超えています。");
    }

    void extraCellsOfTheMaster()
    {
        QFETCH(int, cells);
        QFETCH(QString, captions);
        QFETCH(QString, error);
        useShortColumns({QStringLiteral("wnum"), QStringLiteral("whin"), QStringLiteral("wcod")});
        // The row has three cells for the defined columns, then one x-1 cell per turn until it has
        // cells cells; for 5 that adds two.
        QByteArray row = "1,a,BB1-1,";
        for (int c = 3; c < cells; ++c)
            row += "x-1,";
        QVERIFY(writeBytes(masterPath(), sjis(QStringLiteral(" No,品種名,個体コード,\r\n")) + row + "\r\n"));
        // Both commands read the master with the same reader, so both must agree.
        for (const QString& command : {QStringLiteral("master"), QStringLiteral("check")}) {
            const Run r = run({command, QStringLiteral("鳥類/フィンチ/十姉妹")});
            if (error.isEmpty()) {
                QCOMPARE(r.err, QString());
                if (command == u"master")
                    QVERIFY2(r.out.startsWith(captions + QStringLiteral("1,a,BB1-1,x-1,x-1\r\n")), qPrintable(r.out));
            } else {
                QCOMPARE(r.err, QStringLiteral("個体マスターファイル（") + masterPath() +
                                    QStringLiteral("）が読み込めません。\n") + error + u'\n');
                QCOMPARE(r.status, 1);
            }
        }
    }

    void verifyReportsUnreadableFile()
    {
        QVERIFY(QFile::remove(masterPath()));
        // A folder at the master's path cannot be read as a file.
        QVERIFY(QDir().mkpath(masterPath())); // a folder where the file should be
        const Run r = run({QStringLiteral("verify")});
        // The reason in brackets comes from the system and is not compared.
        QVERIFY2(r.out.startsWith(masterPath() + QStringLiteral(": 読み込みできません（")), qPrintable(r.out));
        QVERIFY(r.out.endsWith(QStringLiteral("破損したファイル: 1個\n")));
        QCOMPARE(r.status, 1);
    }

    // A change of several files cut off is finished before any command and named on standard error; one
    // that cannot be finished, and a setup cut off, are named by verify.
    void cutOffChangesAreFinishedOrNamed()
    {
        const QByteArray master = test_support::readBytes(masterPath());
        // A temporary file beside the master holds the master's bytes plus one CR LF, as a cut-off
        // save would leave it.
        const QString temp = finchDir() + QStringLiteral("/.十姉妹.csv.tmp-Ab12Cd");
        QVERIFY(writeBytes(temp, master + "\r\n"));
        const QString journalFile = journal::path(root());
        // The journal records that the temporary file was to replace the master.
        QVERIFY(writeBytes(journalFile, journal::encode(root(), {{temp, masterPath()}})));
        Run r = run({QStringLiteral("classes")});
        QCOMPARE(r.status, 0);
        // The finished save is announced on standard error with the master's path, and the command
        // still runs with status 0.
        QCOMPARE(r.err, QStringLiteral("前回中断された保存を完了しました。\n") + masterPath() + u'\n');
        // The master now holds the temporary file's bytes, and both the journal and the temporary
        // file are gone.
        QCOMPARE(test_support::readBytes(masterPath()), master + "\r\n");
        QVERIFY(!QFileInfo::exists(journalFile) && !QFileInfo::exists(temp));

        // A journal that cannot be decoded cannot be finished; verify names it along with a setup
        // marker left behind.
        QVERIFY(writeBytes(journalFile, "not a journal"));
        QVERIFY(writeBytes(first_run_setup::setupMarkerPath(DataRoot(root())), "petKind\n"));
        r = run({QStringLiteral("verify")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("中断された保存を完了できません。")), qPrintable(r.err));
        QVERIFY2(r.out.contains(journalFile + QStringLiteral(": 中断された保存の記録です。")), qPrintable(r.out));
        QVERIFY2(r.out.contains(root() + QStringLiteral("/.korvena-setup: 中断された初期設定の記録です。")),
                 qPrintable(r.out));
    }

    void readOnlyCommandsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("settings");
        const QString cls = QStringLiteral("鳥類/フィンチ/十姉妹");
        // Every read-only command runs once on the full root and once without PetCom.ini and
        // subCom.ini, plus a master request for a big class that does not exist.
        for (bool settings : {true, false}) {
            const char* tag = settings ? "" : " without settings";
            QTest::addRow("classes%s", tag) << QStringList{QStringLiteral("classes")} << settings;
            QTest::addRow("master%s", tag) << QStringList{QStringLiteral("master"), cls} << settings;
            QTest::addRow("check%s", tag) << QStringList{QStringLiteral("check"), cls} << settings;
            QTest::addRow("pages%s", tag) << QStringList{QStringLiteral("pages"), cls} << settings;
            QTest::addRow("verify%s", tag) << QStringList{QStringLiteral("verify")} << settings;
        }
        QTest::newRow("unknown big class") << QStringList{QStringLiteral("master"), QStringLiteral("犬/柴/赤")} << true;
    }

    void readOnlyCommandsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, settings);
        if (!settings) { // a data root the program never opened: nothing may be created in it
            QVERIFY(QFile::remove(inRoot(QStringLiteral("PetCom.ini"))));
            QVERIFY(QFile::remove(finchDir() + QStringLiteral("/subCom.ini")));
        }
        // Covers the whole temporary folder, home and runtime folders included, so a file written
        // anywhere outside the root counts too.
        const QMap<QString, QByteArray> before = snapshot(m_dir->path());
        // The outcome of the command does not matter here; only that nothing on disk changed.
        run(args);
        QCOMPARE(snapshot(m_dir->path()), before);
    }

    void backupKeepsFiveGenerations()
    {
        const QString backups = path(QStringLiteral("home/Documents/PetKV7Backup"));
        // Restoring before any backup exists fails with status 1 and names the folder searched.
        Run r = run({QStringLiteral("restore"), QStringLiteral("0")});
        QCOMPARE(r.err,
                 backups + QStringLiteral(
                               "の中を捜しましたがバックアップファイルは見つかりませんでした。復元を中止します。\n"));
        QCOMPARE(r.status, 1);

        const QString stamp = inRoot(QStringLiteral("stamp.txt"));
        // Six backups, each after a new stamp value, so every generation can be told apart.
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(writeBytes(stamp, QByteArray::number(i)));
            r = run({QStringLiteral("backup")});
            QCOMPARE(r.err, QString());
            QCOMPARE(r.out, QStringLiteral("完了しました。\n"));
            QCOMPARE(r.status, 0);
        }
        // Only five generations remain: Korvening is the newest and Korvening4 the oldest.
        QCOMPARE(QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Korvening"), QStringLiteral("Korvening1"), QStringLiteral("Korvening2"),
                              QStringLiteral("Korvening3"), QStringLiteral("Korvening4")}));
        // g = 0 holds stamp 6 and g = 4 holds stamp 2, so the first backup, stamp 1, was dropped.
        for (int g = 0; g < 5; ++g) {
            const QString gen = backups + QStringLiteral("/Korvening") + (g ? QString::number(g) : QString());
            QCOMPARE(test_support::readBytes(gen + QStringLiteral("/stamp.txt")), QByteArray::number(6 - g));
        }

        QVERIFY(writeBytes(masterPath(), "changed"));
        // Generation 2 holds stamp 4 and the fixture master, undoing the changed master.
        r = run({QStringLiteral("restore"), QStringLiteral("2")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("システム復元を完了しました。一旦終了します。\n"));
        QCOMPARE(r.status, 0);
        QCOMPARE(test_support::readBytes(stamp), QByteArray("4"));
        QCOMPARE(test_support::readBytes(masterPath()), test_support::readBytes(test_support::fixturePath(
                                                            QStringLiteral("root_finch/鳥類/フィンチ/十姉妹.csv"))));
        // Restoring leaves the backup generations as they were.
        QCOMPARE(test_support::readBytes(backups + QStringLiteral("/Korvening2/stamp.txt")), QByteArray("4"));
        QCOMPARE(test_support::readBytes(backups + QStringLiteral("/Korvening/stamp.txt")), QByteArray("6"));
        // A restore leaves its marker file in the Documents folder.
        QVERIFY(QFileInfo::exists(path(QStringLiteral("home/Documents/tempRestore.txt"))));

        // Status 2, the status of a usage error, for a generation number beyond the five kept.
        r = run({QStringLiteral("restore"), QStringLiteral("5")});
        QCOMPARE(r.status, 2);
    }

    // The master's table pages in a PDF file: the title and the rows as the print window prints them; a
    // range outside the pages and a missing --pdf are refused.
    void printMasterToPdf()
    {
        const QString pdf = path(QStringLiteral("master.pdf"));
        Run r = run({QStringLiteral("print"), QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹"),
                     QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.endsWith(QStringLiteral("に書き出しました。\n")), qPrintable(r.out + r.err));
        // The PDF text is checked only when the extractor is installed; otherwise the test relies
        // on the status and message.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {pdf, QStringLiteral("-")});
            QVERIFY(p.waitForFinished());
            const QString text =
                QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
            QVERIFY2(text.contains(QStringLiteral("鳥類 ---> フィンチ ---> 十姉妹")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("BB1-1")) && text.contains(QStringLiteral("Page: 1")), qPrintable(text));
        }
        r = run({QStringLiteral("print"), QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹"),
                 QStringLiteral("--pdf"), path(QStringLiteral("late.pdf")), QStringLiteral("--pages"), QStringLiteral("5-6")});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.startsWith(QStringLiteral("印刷ページ範囲が正しくありません．")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("late.pdf"))));
        // Without --pdf the call is a usage error, status 2.
        r = run({QStringLiteral("print"), QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹")});
        QCOMPARE(r.status, 2);
    }

    // A backup records its time and the restore captions as the program does; a restore brings back no
    // other data root's generation, keeps files made since, and says when its marker cannot be written.
    void backupAndRestoreRecordThemselves()
    {
        const QString backups = path(QStringLiteral("home/Documents/PetKV7Backup"));
        // One second earlier, so a backup time stored with coarser precision still compares as not
        // before the start.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        Run r = run({QStringLiteral("backup")});
        QCOMPARE(r.status, 0);
        PetComSettings pet;
        QVERIFY(loadPetCom(petComPath(root()), pet).error.isEmpty());
        // The backup time is stored as a day number and must fall between the start of the test
        // and now.
        QVERIFY(backup::fromDayNumber(pet.lastBackupTime) >= started);
        QVERIFY(backup::fromDayNumber(pet.lastBackupTime) <= QDateTime::currentDateTime());
        QCOMPARE(
            pet.restoreCaptions[0],
            backup::restoreCaption(QFileInfo(backups + QStringLiteral("/Korvening/PetCom.ini")).lastModified(), 0));
        QCOMPARE(pet.restoreCaptions[1], QStringLiteral("復元無し"));

        // Another data root with the same backup folder.
        const QString other = path(QStringLiteral("other"));
        // The copy has the same content but another path, so its backups are not its own.
        QVERIFY(file_utils::copyFolderTree(root(), other).isEmpty());
        const QMap<QString, QByteArray> otherBefore = snapshot(other);
        r = run({QStringLiteral("--data-root"), other, QStringLiteral("restore"), QStringLiteral("0")}, false);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, backups + QStringLiteral("/Korveningは別のデータフォルダー（") +
                            QFileInfo(root()).canonicalFilePath() +
                            QStringLiteral("）のバックアップです。\nこのデータフォルダー（") +
                            QFileInfo(other).canonicalFilePath() +
                            QStringLiteral("）には復元できません。復元を中止します。\n"
                                           "別のデータフォルダーのバックアップを復元するには --other-root を付けて下さい。\n"));
        // The refused restore leaves the other root byte for byte as it was.
        QCOMPARE(snapshot(other), otherBefore);
        // Asked for by name, it is restored.
        r = run({QStringLiteral("--data-root"), other, QStringLiteral("restore"), QStringLiteral("0"),
                 QStringLiteral("--other-root")},
                false);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("システム復元を完了しました。一旦終了します。\n"));
        // The marker is removed so the later failed write of it is not confused with this one.
        QVERIFY(QFile::remove(path(QStringLiteral("home/Documents/tempRestore.txt"))));

        // A file made after the backup stays; the marker cannot be written where a folder has its name.
        QVERIFY(writeBytes(finchDir() + QStringLiteral("/新しい.csv"), "made later"));
        // A folder with a subfolder stands where the marker file must go.
        QVERIFY(QDir().mkpath(path(QStringLiteral("home/Documents/tempRestore.txt/x"))));
        r = run({QStringLiteral("restore"), QStringLiteral("0")});
        QCOMPARE(r.out, QStringLiteral("システム復元を完了しました。一旦終了します。\n"));
        // The restore itself completes and says so, but the failed marker write goes to standard
        // error and makes the status 1.
        QVERIFY(r.err.startsWith(path(QStringLiteral("home/Documents/tempRestore.txt")) +
                                 QStringLiteral("の書き込みに失敗しました。")));
        QCOMPARE(r.status, 1);
        // A file made after the backup is kept by the restore.
        QCOMPARE(test_support::readBytes(finchDir() + QStringLiteral("/新しい.csv")), QByteArray("made later"));
    }

    // A restore cut off between its two renames is undone by the next command, which then runs.
    void interruptedRestoreIsRecovered()
    {
        // Moving the root aside leaves the state of a restore stopped after its first rename.
        QVERIFY(QDir().rename(root(), root() + QStringLiteral(".restore-old")));
        const Run r = run({QStringLiteral("backup")});
        // The next command, here backup, first moves the old data back, reports it on standard
        // error and then runs with status 0.
        QCOMPARE(r.err, QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。\n"));
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo::exists(masterPath()));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral(".restore-old")));
    }

    void backupRefusedWhileProgramRuns()
    {
        // Holds the program's runtime lock as a running program would; tryLock(0) does not wait.
        QLockFile lock(path(QStringLiteral("run/myKorvener.lock")));
        QVERIFY(lock.tryLock(0));
        // Both writing commands are refused with the same message and status 1.
        for (const char* command : {"backup", "restore"}) {
            QStringList args{QString::fromLatin1(command)};
            if (args[0] == QStringLiteral("restore"))
                args << QStringLiteral("0");
            const Run r = run(args);
            QCOMPARE(r.err, QStringLiteral("コルベナは起動しています。終了してから行って下さい。\n"));
            QCOMPARE(r.status, 1);
        }
        // The refused backup did not even create the backup folder.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/Documents/PetKV7Backup"))));
        lock.unlock();
        QCOMPARE(run({QStringLiteral("backup")}).status, 0);
        // Taking the lock again after the tool ran shows it released the lock when it finished.
        QVERIFY(lock.tryLock(0)); // the tool held the lock only while it ran
    }

    // The program running on this data root with another runtime folder (cron, ssh, sudo) still stops
    // the writing commands; a lock file left empty by a crash stops nothing.
    void writingCommandsSeeTheDataRootsLock()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
        {
            // Locks the data root from another runtime folder; the lock is released when program
            // leaves the block.
            SingleInstance program(path(QStringLiteral("elsewhere/myKorvener.lock")), root());
            QVERIFY(program.tryLock());
            for (const QStringList& args : {QStringList{QStringLiteral("backup")},
                                            QStringList{QStringLiteral("restore"), QStringLiteral("0")}}) {
                const Run r = run(args);
                QCOMPARE(r.err, QStringLiteral("コルベナは起動しています。終了してから行って下さい。\n"));
                QCOMPARE(r.status, 1);
            }
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/Documents/PetKV7Backup"))));
        }
        // Empty lock files in both places stand for a crash just after the files were made.
        QVERIFY(test_support::writeBytes(path(QStringLiteral("run/myKorvener.lock")), QByteArray()));
        QVERIFY(test_support::writeBytes(inRoot(QStringLiteral("myKorvener.lock")), QByteArray()));
        const Run r = run({QStringLiteral("backup")});
        QCOMPARE(r.status, 0);
        // The lock is no data: the backup holds none.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/Documents/PetKV7Backup/Korvening/myKorvener.lock"))));
    }

    void wrongUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Status 2 marks wrong use of the command line, status 1 a class that cannot be found.
        QTest::newRow("no command") << QStringList{} << 2 << QStringLiteral("コマンドを指定して下さい。");
        QTest::newRow("unknown") << QStringList{QStringLiteral("list")} << 2
                                 << QStringLiteral("不明なコマンドです: list");
        QTest::newRow("format") << QStringList{QStringLiteral("master"), QStringLiteral("鳥類/フィンチ/十姉妹"),
                                               QStringLiteral("--format"), QStringLiteral("xls")}
                                << 2 << QStringLiteral("形式は csv か tsv です: xls");
        QTest::newRow("class path") << QStringList{QStringLiteral("check"), QStringLiteral("十姉妹")} << 1
                                    << QStringLiteral("分類は「大分類/中分類/小分類」の形で指定して下さい（十姉妹）。");
        QTest::newRow("small class") << QStringList{QStringLiteral("check"), QStringLiteral("鳥類/フィンチ/雀")} << 1
                                     << QStringLiteral("小分類「鳥類/フィンチ/雀」は登録されていません。");
        QTest::newRow("pending mid class") << QStringList{QStringLiteral("master"), QStringLiteral("鳥類/保留中/雀")}
                                           << 1 << QStringLiteral("中分類「鳥類/保留中」は登録されていません。");
    }

    void wrongUse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Run r = run(args);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QString());
        // Only the first line of standard error is compared; any help text after it is ignored.
        QCOMPARE(r.err.section(u'\n', 0, 0), error);
    }

    void missingDataRoot()
    {
        const QString gone = path(QStringLiteral("nowhere"));
        // A data root path that does not exist is refused with status 1.
        const Run r = run({QStringLiteral("--data-root"), gone, QStringLiteral("verify")}, false);
        QCOMPARE(r.err, QStringLiteral("データフォルダ（") + gone + QStringLiteral("）が有りません。\n"));
        QCOMPARE(r.status, 1);
        // The tool does not create the missing root.
        QVERIFY(!QFileInfo::exists(gone));
    }

    void linksNoWidgets()
    {
        QProcess ldd;
        // ldd lists the shared libraries the tool loads.
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(KORVENA_CLI)});
        QVERIFY(ldd.waitForFinished(60000));
        const QString libs = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY2(libs.contains(QStringLiteral("libQt6Core")), qPrintable(libs));
        // The tool loads Qt Core but not Qt Widgets.
        QVERIFY2(!libs.contains(QStringLiteral("libQt6Widgets")), qPrintable(libs));
    }
};

// The tests run under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
