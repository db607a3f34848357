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
        int status = -1;
        QString out;
        QString err;
    };

    QTemporaryDir m_dir;
    QString root() const { return m_dir.filePath(QStringLiteral("data")); }

    Run run(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVENA_CLI), QStringList{QStringLiteral("--data-root"), root()} + args);
        Run r;
        if (!p.waitForFinished(120000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    static QString finches() { return QStringLiteral("鳥類/フィンチ/十姉妹"); }

private slots:
    void initTestCase()
    {
        QVERIFY(file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), root()).isEmpty());
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        QVERIFY(writePetCom(root(), pet).isEmpty());
        QVERIFY(pedigree::write(root()));
    }

    void lineageFigure()
    {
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
        QVERIFY(blood.out.startsWith(QStringLiteral("十姉妹(BB1-16)\n十姉妹(BB1-15)\n  十姉妹(BB1-14)\n  十姉妹(BB1-13)\n"
                                                    "    十姉妹(BB1-10)\n    十姉妹(BB1-9)\n")));
    }

    void lineageRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("err");
        QTest::newRow("no parent pair code") << QStringLiteral("BB1-1")
                                             << QStringLiteral("1行目には「親ﾍﾟｱｺｰﾄﾞ」が登録されていません。中止します。\n");
        QTest::newRow("unknown code") << QStringLiteral("BB1-99") << QStringLiteral("個体コード「BB1-99」は有りません。\n");
    }

    void lineageRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, err);
        const Run r = run({QStringLiteral("lineage"), finches(), code});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, QString());
    }

    void inbreedingCheck_data()
    {
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("female");
        QTest::addColumn<QString>("out");
        QTest::newRow("full siblings") << QStringLiteral("BB1-13") << QStringLiteral("BB1-14")
                                       << QStringLiteral("オスが1代前、メスが1代前でクロスしました。\ndegree: 2\n");
        QTest::newRow("cousins") << QStringLiteral("BB1-9") << QStringLiteral("BB1-12")
                                 << QStringLiteral("オスが2代前、メスが2代前でクロスしました。\ndegree: 4\n");
        QTest::newRow("father and daughter") << QStringLiteral("BB1-13") << QStringLiteral("BB1-16")
                                             << QStringLiteral("オスが0代前、メスが1代前でクロスしました。\ndegree: 1\n");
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
        QCOMPARE(r.status, 0);
    }

    void damagedPageEndsTheCheck()
    {
        const QString page = DataRoot(root()).pageFile(pedigree::finches(), pedigree::pairCode(6));
        const QByteArray kept = test_support::readBytes(page);
        QVERIFY(QFile::remove(page));
        QVERIFY(QDir().mkpath(page)); // a folder where the page should be: cannot be read
        const Run r = run({QStringLiteral("inbreeding"), finches(), QStringLiteral("BB1-15"), QStringLiteral("BB1-16")});
        QVERIFY(QDir(page).removeRecursively());
        QVERIFY(test_support::writeBytes(page, kept));
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.startsWith(page));
        QCOMPARE(r.out, QString());
    }

    void hugeRowCountOnAPage()
    {
        // A page whose table row count runs past the end of the numbers: the page names no parents.
        const QString page = DataRoot(root()).pageFile(pedigree::finches(), pedigree::pairCode(6));
        const QByteArray kept = test_support::readBytes(page);
        QByteArray damaged = kept;
        damaged.replace(0, 1, "2147483647");
        QVERIFY(test_support::writeBytes(page, damaged));
        const Run r = run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15")});
        QVERIFY(test_support::writeBytes(page, kept));
        QCOMPARE(r.err, QStringLiteral("見つかりませんでした。\n「親ﾍﾟｱｺｰﾄﾞ」が正しいかどうか確認下さい。\n"));
        QCOMPARE(r.status, 1);
    }

    void wrongUse()
    {
        QCOMPARE(run({QStringLiteral("inbreeding"), finches(), QStringLiteral("BB1-1")}).status, 2);
        QCOMPARE(run({QStringLiteral("lineage"), finches(), QStringLiteral("BB1-15"), QStringLiteral("--own-siblings")})
                     .status,
                 2);
    }
};

QTEST_MAIN(TestCliLineage)
#include "test_cli_lineage.moc"
