#include "model/core/single_instance.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the program itself: only one copy may run at a time, and a killed copy does not block the next.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QProcess* start(QObject* parent)
    {
        auto* p = new QProcess(parent);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVENA_AUTO_ANSWER"), QStringLiteral("1"));
        env.remove(QStringLiteral("KORVENA_DATA_ROOT"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(KORVENA_BINARY),
                 {QStringLiteral("--data-root"), m_dir.filePath(QStringLiteral("data"))});
        return p;
    }

    bool lockTaken() const { return QFile::exists(m_dir.filePath(QStringLiteral("run/myKorvener.lock"))); }

    // The process that holds the lock, as the lock file names it.
    qint64 lockOwner() const
    {
        QFile f(m_dir.filePath(QStringLiteral("run/myKorvener.lock")));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return f.readLine().trimmed().toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("data/PetKind")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondStartIsRefused()
    {
        QProcess* first = start(this);
        QVERIFY(first->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), first->processId(), 30000);
        QTest::qWait(500);
        QCOMPARE(first->state(), QProcess::Running);

        QProcess* second = start(this);
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second->readAllStandardOutput()).trimmed(), QStringLiteral("コルベナは起動しています。"));
        QCOMPARE(first->state(), QProcess::Running);

        // A killed copy leaves its lock behind; the next start takes it over.
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(lockTaken());
        QProcess* third = start(this);
        QVERIFY(third->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), third->processId(), 30000);
        QVERIFY(!third->waitForFinished(1000));
        QVERIFY(!QString::fromUtf8(third->readAllStandardOutput()).contains(QStringLiteral("起動しています")));
        third->kill();
        third->waitForFinished(10000);
    }

    // A lock file that cannot be made is not taken for a running copy: the message says what failed.
    void lockFileThatCannotBeMade()
    {
        QVERIFY(test_support::writeBytes(m_dir.filePath(QStringLiteral("file")), "a file, not a folder"));
        const QString path = m_dir.filePath(QStringLiteral("file/myKorvener.lock"));
        SingleInstance blocked(path);
        QVERIFY(!blocked.tryLock());
        QCOMPARE(blocked.failure(), QStringLiteral("起動の確認に使うファイル（") + path +
                                        QStringLiteral("）を作成できませんでした。\rNot a directory"));

        const QString good = m_dir.filePath(QStringLiteral("run/own.lock"));
        SingleInstance first(good), second(good);
        QVERIFY(first.tryLock());
        QVERIFY(!second.tryLock());
        QCOMPARE(second.failure(), QString());
    }

    // The data root is locked as well: a copy started with another runtime folder is stopped by it, and
    // the lock goes with its owner.
    void dataRootIsLockedToo()
    {
        const QString root = m_dir.filePath(QStringLiteral("data"));
        {
            SingleInstance program(m_dir.filePath(QStringLiteral("run/a.lock")), root);
            QVERIFY(program.tryLock());
            QVERIFY(QFile::exists(SingleInstance::rootLockPath(root)));
            SingleInstance elsewhere(m_dir.filePath(QStringLiteral("other-run/b.lock")), root);
            QDir().mkpath(m_dir.filePath(QStringLiteral("other-run")));
            QVERIFY(!elsewhere.tryLock());
            QCOMPARE(elsewhere.failure(), QString());
        }
        QVERIFY(!QFile::exists(SingleInstance::rootLockPath(root)));
        SingleInstance next(m_dir.filePath(QStringLiteral("other-run/b.lock")), root);
        QVERIFY(next.tryLock());
    }

    // A lock file left behind by a crash, even one left empty right after it was made, does not stop the
    // next start.
    void lockFileLeftByACrash_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("runtime, empty") << QStringLiteral("run/c.lock") << QByteArray();
        QTest::newRow("data root, empty") << QStringLiteral("data/myKorvener.lock") << QByteArray();
        QTest::newRow("data root, owner gone") << QStringLiteral("data/myKorvener.lock")
                                               << QByteArray("999999999\nkorvena\nhost\n");
    }
    void lockFileLeftByACrash()
    {
        QFETCH(QString, leftover);
        QFETCH(QByteArray, bytes);
        QVERIFY(test_support::writeBytes(m_dir.filePath(leftover), bytes));
        SingleInstance next(m_dir.filePath(QStringLiteral("run/c.lock")), m_dir.filePath(QStringLiteral("data")));
        QVERIFY(next.tryLock());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
