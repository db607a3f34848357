/*
 * Runs the command-line program built at KORVENA_CLI as a separate process and checks the exact
 * output, error text and exit status of its lineage and inbreeding commands. initTestCase builds
 * one shared data root from the finch fixture and writes the test pedigree into it. Each test then
 * goes through run, which always passes --data-root before the command's own arguments. Tests that
 * damage a page or index file read its bytes first and write them back before their comparisons,
 * so the tests after them see the pedigree intact. The long-chain test builds a separate root of
 * its own.
 */
#include "model/core/file_utils.h"
#include "model/core/settings_files.h"
#include "pedigree_root.h"
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// korvena-cli lineage and inbreeding, run as processes on the five-generation pedigree.
class TestCliLineage : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the process does not finish in time or ends abnormally, so no expected
        // exit code can match it.
        int status = -1;
        QString out;
        QString err;
    };

    // Holds the shared root under "data" and the home and runtime folders handed to the program;
    // all of it is removed with the test object.
    QTemporaryDir m_dir;
    QString root() const { return m_dir.filePath(QStringLiteral("data")); }

    // An empty dataRoot selects the shared root. Both streams are decoded as UTF-8. A process
    // still running after 120 seconds yields a Run with status -1 and empty text.
    Run run(const QStringList& args, const QString& dataRoot = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_RUNTIME_DIR point inside the temporary directory, so whatever the program
        // writes under them stays there.
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVENA_CLI),
                QStringList{QStringLiteral("--data-root"), dataRoot.isEmpty() ? root() : dataRoot} + args);
        Run r;
        if (!p.waitForFinished(120000))
            return r;
        // A crash is turned into -1 rather than the exit code Qt reports for it.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The class path passed to every lineage and inbreeding command below.
    static QString finches() { return QStringLiteral("鳥類/フィンチ/十姉妹"); }

    // Appended to each index-failure message expected in unreadableIndexEndsTheWalk.
    static QString restoreHint() { return QStringLiteral("今すぐ「ファイル．．．システム復元」を行って下さい。\n"); }

    // A copy of the finch root with PetCom.ini, for a class of its own.
    static bool makeRoot(const QString& dataRoot)
    {
        // Returns true only when the fixture copy and the PetCom.ini write both return an empty
        // error string.
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        return file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), dataRoot)
                   .isEmpty() &&
               writePetCom(dataRoot, pet).isEmpty();
    }

private slots:
    void initTestCase()
    {
        // Both steps must succeed, because every later test reads this root and the pairings
        // pedigree::write adds to it.
        QVERIFY(makeRoot(root()));
        QVERIFY(pedigree::write(root()));
    }

    void lineageFigure()
    {
        // In this plain figure each generation is indented two more spaces, and the father comes
        // before the mother: BB1-13 and BB1-14 are the male and female of the full-sibling row in
        // inbreedingCheck. BB1-13 and BB1-14 share the parents BB1-9 and BB1-12, so that pair's
        // ancestry is spelled out once under BB1-13 only.
        const Run r = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // The second pairing of BBP1-5 on the mother's side is a leaf.
        QCOMPARE(r.out, QStringLiteral("十姉妹(BB1-15)\n"
                                       "  十姉妹(BB1-13)\n"
                                       "    十姉妹(BB1-9)\n"
                                       "      十姉妹(BB1-5)\n"
                                       "        十姉妹(BB1-1)\n"
                                       "        十姉妹(BB1-2)\n"
                                       "      十姉妹(BB1-8)\n"
                                       "        十姉妹(BB1-3)\n"
                                       "        十姉妹(BB1-4)\n"
                                       "    十姉妹(BB1-12)\n"
                                       "      十姉妹(BB1-7)\n"
                                       "        十姉妹(BB1-3)\n"
                                       "        十姉妹(BB1-4)\n"
                                       "      十姉妹(BB1-6)\n"
                                       "        十姉妹(BB1-1)\n"
                                       "        十姉妹(BB1-2)\n"
                                       "  十姉妹(BB1-14)\n"
                                       "    十姉妹(BB1-9)\n"
                                       "    十姉妹(BB1-12)\n"));

        // The blood-relation figure with the own siblings: BB1-16 first, and each parent's full sibling
        // before it.
        const Run blood = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15"), QStringLiteral("--blood"),
                               QStringLiteral("--own-siblings")});
        QCOMPARE(blood.status, 0);
        // Only the start of the output is compared. In this figure BB1-14 comes before BB1-13 and
        // BB1-10 before BB1-9, the reverse of their order in the plain figure.
        QVERIFY(blood.out.startsWith(QStringLiteral("十姉妹(BB1-16)\n十姉妹(BB1-15)\n  十姉妹(BB1-14)\n  十姉妹(BB1-13)\n"
                                                    "    十姉妹(BB1-10)\n    十姉妹(BB1-9)\n")));
    }

    void lineageRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("err");
        // BB1-1 is a founder whose row has no parent pair code; BB1-99 does not exist in the
        // class.
        QTest::newRow("no parent pair code") << QStringLiteral("BB1-1")
                                             << QStringLiteral("1行目には「親ﾍﾟｱｺｰﾄﾞ」が登録されていません。中止します。\n");
        QTest::newRow("unknown code") << QStringLiteral("BB1-99") << QStringLiteral("個体コード「BB1-99」は有りません。\n");
    }

    void lineageRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, err);
        const Run r = run({QStringLiteral("lineage"), finches(), code});
        // A refusal exits with 1 and writes only to stderr.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, QString());
    }

    void inbreedingCheck_data()
    {
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("female");
        QTest::addColumn<QString>("out");
        // In each row the degree is the male's generation count plus the female's: 1+1=2 for
        // siblings, 2+2=4 for cousins, 0+1=1 for father and daughter.
        QTest::newRow("full siblings") << QStringLiteral("BB1-13") << QStringLiteral("BB1-14")
                                       << QStringLiteral("オスが1代前、メスが1代前でクロスしました。\ndegree: 2\n");
        QTest::newRow("cousins") << QStringLiteral("BB1-9") << QStringLiteral("BB1-12")
                                 << QStringLiteral("オスが2代前、メスが2代前でクロスしました。\ndegree: 4\n");
        QTest::newRow("father and daughter") << QStringLiteral("BB1-13") << QStringLiteral("BB1-16")
                                             << QStringLiteral("オスが0代前、メスが1代前でクロスしました。\ndegree: 1\n");
        // Founders have no recorded parents, so the search stops one generation up on each side
        // and reports no crossing.
        QTest::newRow("unrelated founders") << QStringLiteral("BB1-1") << QStringLiteral("BB1-4")
                                            << QStringLiteral("オス：1代、メス：1代まで探索。近親交配は有りません。\n");
    }

    void inbreedingCheck()
    {
        QFETCH(QString, male);
        QFETCH(QString, female);
        QFETCH(QString, out);
        const Run r = run({QStringLiteral("inbreeding"), finches(), male, female});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        // Exit status 0 whether or not any inbreeding was found.
        QCOMPARE(r.status, 0);
    }

    void damagedPageEndsTheCheck()
    {
        // Pairing 6's page is one that the check of BB1-15 with BB1-16 has to read, since the
        // error below names it.
        const QString page = DataRoot(root()).pageFile(pedigree::finches(), pedigree::pairCode(6));
        const QByteArray kept = test_support::readBytes(page);
        QVERIFY(QFile::remove(page));
        QVERIFY(QDir().mkpath(page)); // a folder where the page should be: cannot be read
        const Run r = run({QStringLiteral("inbreeding"), finches(), QStringLiteral("BB1-15"), QStringLiteral("BB1-16")});
        // The page is restored before any comparison, so a failed comparison cannot leave it
        // damaged for the tests after it.
        QVERIFY(QDir(page).removeRecursively());
        QVERIFY(test_support::writeBytes(page, kept));
        QCOMPARE(r.status, 1);
        // The message starts with the unreadable page's path instead of reporting missing parents.
        QVERIFY(r.err.startsWith(page));
        QCOMPARE(r.out, QString());
    }

    void hugeRowCountOnAPage()
    {
        // A page whose table row count runs past the end of the numbers: the page names no parents.
        const QString page = DataRoot(root()).pageFile(pedigree::finches(), pedigree::pairCode(6));
        const QByteArray kept = test_support::readBytes(page);
        QByteArray damaged = kept;
        // Only the first byte is replaced, so the page's leading number, its row count, now reads
        // as 2147483647, the largest 32-bit int.
        damaged.replace(0, 1, "2147483647");
        QVERIFY(test_support::writeBytes(page, damaged));
        const Run r = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15")});
        QVERIFY(test_support::writeBytes(page, kept));
        // The lineage of BB1-15 then fails with the not-found message and exit 1, not with a crash
        // or a timeout.
        QCOMPARE(r.err, QStringLiteral("見つかりませんでした。\n「親ﾍﾟｱｺｰﾄﾞ」が正しいかどうか確認下さい。\n"));
        QCOMPARE(r.status, 1);
    }

    // An index that is there but cannot be read ends the check and the figure with its message, rather
    // than finding no parents; a missing index means the parents are unknown.
    void unreadableIndexEndsTheWalk_data()
    {
        QTest::addColumn<QString>("file"); // in the small class folder
        // "cr": its line ends made CR only; "link": a link to nothing; "empty": no bytes; empty: removed
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("err"); // empty: the index is missing
        const QString index = QStringLiteral("ペアリング記録の「%1/Pair.idx」読込に失敗しました。\n");
        const QString columns = QStringLiteral("カラムデータの「%1/xColumList.ini」読込に失敗しました。\n");
        // "cr" turns each CRLF into a lone CR, which joins the whole index into one line.
        QTest::newRow("index line ends lost")
            << QStringLiteral("Pair.idx") << QByteArray("cr")
            << index + QStringLiteral("改行が失われ、全体が1行になっています。\n") + restoreHint();
        QTest::newRow("index a link to nothing")
            << QStringLiteral("Pair.idx") << QByteArray("link") << index + restoreHint();
        QTest::newRow("index columns empty")
            << QStringLiteral("xColumList.ini") << QByteArray("empty") << columns + restoreHint();
        // A width field holding the word "ninety" where the earlier width field holds the number
        // 160.
        QTest::newRow("index column width not a number")
            << QStringLiteral("xColumList.ini")
            << QByteArray("Ver279\r\n46\r\nwnum\r\nNo\r\n160\r\nwhin\r\nname\r\nninety\r\nwcod\r\ncode\r\n")
            << columns + restoreHint();
        // Empty bytes leave the file removed, and an empty err selects the missing-index checks.
        QTest::newRow("index missing") << QStringLiteral("Pair.idx") << QByteArray() << QString();
    }

    void unreadableIndexEndsTheWalk()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, err);
        const QString folder = DataRoot(root()).pairingFolder(pedigree::finches());
        const QString path = folder + u'/' + file;
        const QByteArray kept = test_support::readBytes(path);
        // The file is removed first so that a link or new bytes can take its place.
        QFile::remove(path);
        if (bytes == "cr")
            QVERIFY(test_support::writeBytes(path, QByteArray(kept).replace("\r\n", "\r")));
        else if (bytes == "link")
            QVERIFY(QFile::link(folder + QStringLiteral("/gone.idx"), path));
        else if (bytes == "empty")
            QVERIFY(test_support::writeBytes(path, QByteArray()));
        else if (!bytes.isEmpty())
            QVERIFY(test_support::writeBytes(path, bytes));
        // Both commands run against the same damaged file before it is put back.
        const Run check =
            run({QStringLiteral("inbreeding"), finches(), QStringLiteral("BB1-9"), QStringLiteral("BB1-12")});
        const Run figure = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15")});
        QFile::remove(path);
        // When the kept bytes are empty, nothing is written back and the file stays removed.
        if (!kept.isEmpty())
            QVERIFY(test_support::writeBytes(path, kept));
        if (err.isEmpty()) {
            // With the index missing, the check finds no parents one generation up and so reports
            // no crossing, while the figure for BB1-15 cannot find its parent pair.
            QCOMPARE(check.out, QStringLiteral("オス：1代、メス：1代まで探索。近親交配は有りません。\n"));
            QCOMPARE(check.status, 0);
            QCOMPARE(figure.err, QStringLiteral("見つかりませんでした。\n「親ﾍﾟｱｺｰﾄﾞ」が正しいかどうか確認下さい。\n"));
            QCOMPARE(figure.status, 1);
            return;
        }
        for (const Run& r : {check, figure}) {
            // The expected message holds %1 in place of the pairing folder's path.
            QCOMPARE(r.err, err.arg(folder));
            QCOMPARE(r.out, QString());
            QCOMPARE(r.status, 1);
        }
    }

    // Generations from the fortieth on are numbered rather than indented ever further.
    void longLineOfDescent()
    {
        // A root of its own, so the 45-generation chain does not disturb the shared pedigree.
        QTemporaryDir dir;
        const QString chainRoot = dir.filePath(QStringLiteral("data"));
        QVERIFY(makeRoot(chainRoot));
        QVERIFY(pedigree::writeChain(chainRoot, 45));
        const Run r = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-45")}, chainRoot);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(u'\n');
        // 45 generations give one line each, plus the empty string after the final newline.
        QCOMPARE(lines.size(), 46); // the last one empty
        QCOMPARE(lines[0], QStringLiteral("十姉妹(BB1-45)"));
        QCOMPARE(lines[39], QString(78, u' ') + QStringLiteral("十姉妹(BB1-6)"));
        QCOMPARE(lines[40], QStringLiteral("[40] 十姉妹(BB1-5)"));
        QCOMPARE(lines[44], QStringLiteral("[44] 十姉妹(BB1-1)"));
    }

    void wrongUse()
    {
        // Exit status 2 marks wrong use: inbreeding given only one code, and --own-siblings given
        // without --blood.
        QCOMPARE(run({QStringLiteral("inbreeding"), finches(), QStringLiteral("BB1-1")}).status, 2);
        QCOMPARE(run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15"), QStringLiteral("--own-siblings")})
                     .status,
                 2);
    }
};

QTEST_MAIN(TestCliLineage)
#include "test_cli_lineage.moc"
