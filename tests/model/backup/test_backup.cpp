#include "model/backup/backup.h"
#include "cli/cli_commands.h"
#include "model/core/journal.h"
#include "model/core/safe_write.h"
#include "model/core/single_instance.h"
#include "model/core/settings_files.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;

namespace {

// Every folder (with a trailing "/") and file below root, with the files' bytes.
using Tree = QMap<QString, QByteArray>;

Tree treeOf(const QString& root)
{
    Tree tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = base.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            tree.insert(rel + u'/', {});
        else
            tree.insert(rel, readBytes(it.filePath()));
    }
    return tree;
}

const QDateTime kBase(QDate(2024, 5, 1), QTime(12, 0, 0));

void setModified(const QString& path, const QDateTime& time)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// A small data root whose content and PetCom.ini date tell version v apart.
void writeRoot(const QString& root, int v)
{
    const QByteArray tag = QByteArray::number(v);
    QVERIFY(writeBytes(root + QStringLiteral("/PetCom.ini"), "PetCom " + tag));
    QVERIFY(writeBytes(root + QStringLiteral("/PetKind/PetKind7.Text"), sjis(QStringLiteral("フィンチ"))));
    QVERIFY(writeBytes(root + QStringLiteral("/鳥類/フィンチ/十姉妹.csv"), "BB1-" + tag + ",\r\n"));
    QVERIFY(writeBytes(root + QStringLiteral("/鳥類/フィンチ/十姉妹/Pair.idx"), QByteArray(3000, char('a' + v % 20))));
    QVERIFY(writeBytes(root + QStringLiteral("/Readme.txt"), "readme " + tag));
    QVERIFY(writeBytes(root + QStringLiteral("/prog.bin"), "program " + tag));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/tempBox")));
    setModified(root + QStringLiteral("/PetCom.ini"), kBase.addSecs(3600 * v));
}

// Copies a tree with the files' modification times (the restore captions show them).
bool copyAll(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        QFile copy(target);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target) ||
            !copy.open(QIODevice::ReadWrite) ||
            !copy.setFileTime(it.fileInfo().lastModified(), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

struct Setup
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("data"));
    QString folder = dir.filePath(QStringLiteral("backup"));
    QString docs = dir.filePath(QStringLiteral("docs"));
    PetComSettings pet;

    // Versions 1..n backed up in turn; the data root is left at version n.
    bool backUpVersions(int n)
    {
        for (int v = 1; v <= n; ++v) {
            writeRoot(root, v);
            if (!backup::backUp(root, folder, pet, kBase.addDays(v)).ok)
                return false;
        }
        return true;
    }
    QString gen(int g) const { return backup::generationPath(folder, g); }
    QStringList besideRoot() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime; // the single-instance lock of these runs, apart from a running program's

private slots:
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit()); }

    void interruptedRestoreIsRolledBack()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Korvening"));
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-old/PetCom.ini"), "279\r\n"));
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-new/PetCom.ini"), "250\r\n"));
        QCOMPARE(backup::recoverInterruptedRestore(root),
                 QStringList{QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。")});
        QCOMPARE(test_support::readBytes(root + QStringLiteral("/PetCom.ini")), QByteArray("279\r\n"));
        // With the data root in place there is nothing to do.
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-old/x"), "x"));
        QCOMPARE(backup::recoverInterruptedRestore(root), QStringList());
        QVERIFY(QFile::exists(root + QStringLiteral("/PetCom.ini")));
        // What the cut-off restore left beside the data root is gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Korvening")});
    }

    // A data root made anew while a cut-off restore waits (by a start that could not put the old one back)
    // is neither the old nor the restored one: the old data is never deleted then.
    void restoreCutOffWithARootMadeAnewKeepsTheOldData()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Korvening"));
        QVERIFY(writeBytes(root + QStringLiteral(".restore-old/PetCom.ini"), "old"));
        QVERIFY(writeBytes(root + QStringLiteral(".restore-new/PetCom.ini"), "restored"));
        QVERIFY(writeBytes(root + QStringLiteral(".restore-journal"), "restore\n\n\n"));
        QVERIFY(QDir().mkpath(root));
        const QStringList messages = backup::recoverInterruptedRestore(root);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(root + QStringLiteral(".restore-old")));
        QCOMPARE(readBytes(root + QStringLiteral(".restore-old/PetCom.ini")), QByteArray("old"));
    }

    // A restore through a linked data root swaps the folder the link leads to: that is where a cut-off
    // one is found and put back.
    void restoreCutOffBehindALinkIsPutBack()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real"));
        const QString link = dir.filePath(QStringLiteral("Korvening"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(writeBytes(real + QStringLiteral(".restore-old/PetCom.ini"), "old"));
        QVERIFY(writeBytes(real + QStringLiteral(".restore-new/PetCom.ini"), "restored"));
        QVERIFY(writeBytes(real + QStringLiteral(".restore-journal"), "restore\n\n\n"));
        QCOMPARE(backup::recoverInterruptedRestore(link),
                 QStringList{QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。")});
        QCOMPARE(readBytes(link + QStringLiteral("/PetCom.ini")), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 (QStringList{QStringLiteral("Korvening"), QStringLiteral("real")}));
    }

    void cleanup() { safe_write::setStepHook({}); }

    void sixBackupsKeepFiveGenerations()
    {
        Setup s;
        QVERIFY(s.backUpVersions(6));
        QCOMPARE(QDir(s.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({QStringLiteral("Korvening"), QStringLiteral("Korvening.dataroot"),
                              QStringLiteral("Korvening1"), QStringLiteral("Korvening1.dataroot"),
                              QStringLiteral("Korvening2"), QStringLiteral("Korvening2.dataroot"),
                              QStringLiteral("Korvening3"), QStringLiteral("Korvening3.dataroot"),
                              QStringLiteral("Korvening4"), QStringLiteral("Korvening4.dataroot")}));
        for (int g = 0; g < 5; ++g) {
            // Each generation is a whole copy of the version it was made from, the newest first.
            const int v = 6 - g;
            QTemporaryDir expected;
            writeRoot(expected.path(), v);
            QCOMPARE(treeOf(s.gen(g)), treeOf(expected.path()));
            QCOMPARE(s.pet.restoreCaptions[size_t(g)], backup::restoreCaption(kBase.addSecs(3600 * v), g));
        }
        QCOMPARE(s.pet.restoreCaptions[0], QStringLiteral("24.05.01 18:00:00を復元(&A)"));
        QCOMPARE(s.pet.lastBackupTime, backup::toDayNumber(kBase.addDays(6)));
        QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
    }

    void restoreGeneration_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("fast: the whole generation over the data root") << true;
        QTest::newRow("normal: folders, PetCom.ini and texts over the data root") << false;
    }
    void restoreGeneration()
    {
        QFETCH(bool, fast);
        Setup s;
        QVERIFY(s.backUpVersions(5));
        QVERIFY(writeBytes(s.root + QStringLiteral("/鳥類/新しい/x.csv"), "made after the backups"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/鳥類/フィンチ/新しい.csv"), "a master made later"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/Korvena.txt"), "a text made later"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/KorvenaOld.exe"), "old program"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/.十姉妹.csv.tmp-a1B2c3"), "cut off"));
        const Tree rootBefore = treeOf(s.root);
        Tree generations[5];
        for (int g = 0; g < 5; ++g)
            generations[g] = treeOf(s.gen(g));

        const backup::Outcome r = backup::restore(s.root, s.folder, 2, fast);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The class folder made since is kept, and named.
        QCOMPARE(r.warnings, QStringList{s.root + QStringLiteral("/鳥類/新しい\rバックアップに無い分類のフォルダーは消さずに"
                                                                  "残しました。復元した分類の一覧には載っていません。")});

        // The generation copied over the data root: what it does not hold stays.
        Tree expected = rootBefore;
        expected.remove(QStringLiteral("KorvenaOld.exe"));
        expected.remove(QStringLiteral(".十姉妹.csv.tmp-a1B2c3"));
        for (auto it = generations[2].cbegin(); it != generations[2].cend(); ++it) {
            const bool top = !it.key().chopped(1).contains(u'/');
            if (fast || !top || it.key().endsWith(u'/') || it.key() == QStringLiteral("PetCom.ini") ||
                it.key().contains(QStringLiteral(".txt")))
                expected[it.key()] = it.value();
        }
        QCOMPARE(treeOf(s.root), expected);
        QCOMPARE(treeOf(s.root)[QStringLiteral("prog.bin")], fast ? QByteArray("program 3") : QByteArray("program 5"));
        QCOMPARE(treeOf(s.root)[QStringLiteral("鳥類/フィンチ/十姉妹.csv")], QByteArray("BB1-3,\r\n"));
        for (int g = 0; g < 5; ++g)
            QCOMPARE(treeOf(s.gen(g)), generations[g]);
        QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
    }

    // A generation names the data root it was made from: another data root cannot restore it, and its
    // restore caption says so.
    void otherDataRootIsRefused()
    {
        Setup s;
        QVERIFY(s.backUpVersions(2));
        const QString other = s.dir.filePath(QStringLiteral("other"));
        writeRoot(other, 7);
        const Tree otherBefore = treeOf(other);
        const QString refusal =
            s.gen(1) + QStringLiteral("は別のデータフォルダー（") + QFileInfo(s.root).canonicalFilePath() +
            QStringLiteral("）のバックアップです。\rこのデータフォルダー（") + QFileInfo(other).canonicalFilePath() +
            QStringLiteral("）には復元できません。復元を中止します。");
        const backup::RestorePlan plan = backup::planRestore(s.folder, 1, other);
        QCOMPARE(plan.refusal, refusal);
        QCOMPARE(plan.otherRootQuestion,
                 s.gen(1) + QStringLiteral("は別のデータフォルダー（") + QFileInfo(s.root).canonicalFilePath() +
                     QStringLiteral("）のバックアップです。\rこのデータフォルダー（") +
                     QFileInfo(other).canonicalFilePath() + QStringLiteral("）に復元しますか？"));
        const backup::Outcome r = backup::restore(other, s.folder, 1, true);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, refusal);
        QCOMPARE(treeOf(other), otherBefore);
        QVERIFY(backup::planRestore(s.folder, 1, s.root).refusal.isEmpty());
        QVERIFY(backup::planRestore(s.folder, 1, s.root).otherRoot.isEmpty());

        const std::array<QString, 5> start = PetComSettings().restoreCaptions;
        const auto own = backup::captionsFor(s.folder, s.root, start);
        const auto foreign = backup::captionsFor(s.folder, other, start);
        QCOMPARE(own[1], backup::restoreCaption(kBase.addSecs(3600), 1));
        QCOMPARE(foreign[0], QStringLiteral("復元無し"));
        QCOMPARE(foreign[1], QStringLiteral("復元無し"));
        QCOMPARE(foreign[2], start[2]);

        // Once the user agreed to the question that names both, it is restored.
        const backup::Outcome agreed = backup::restore(other, s.folder, 1, true, {}, true);
        QVERIFY2(agreed.ok, qPrintable(agreed.message));
        QCOMPARE(readBytes(other + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 1"));

        // A data root moved since and reached through a link at its old path is the same one.
        const QString moved = s.dir.filePath(QStringLiteral("moved"));
        QVERIFY(QFile::rename(s.root, moved));
        QVERIFY(QFile::link(moved, s.root));
        QVERIFY(backup::planRestore(s.folder, 1, moved).refusal.isEmpty());
        QVERIFY(QFile::remove(s.root));
        QVERIFY(QFile::rename(moved, s.root));

        // A generation made before generations named their data root can still be restored.
        QVERIFY(QFile::remove(s.gen(1) + QStringLiteral(".dataroot")));
        QVERIFY(backup::planRestore(s.folder, 1, other).refusal.isEmpty());
        QCOMPARE(backup::captionsFor(s.folder, other, start)[1], backup::restoreCaption(kBase.addSecs(3600), 1));
    }

    void dailyBackupDue_data()
    {
        QTest::addColumn<QString>("dailyTime");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        const QDate today(2024, 5, 10);
        const QDate yesterday = today.addDays(-1);
        auto at = [](QDate d, int h, int m) { return QDateTime(d, QTime(h, m)); };
        const QString five = QStringLiteral("05:00");
        QTest::newRow("04:00, last yesterday 06:00") << five << at(yesterday, 6, 0) << at(today, 4, 0) << false;
        QTest::newRow("05:30, last yesterday 06:00") << five << at(yesterday, 6, 0) << at(today, 5, 30) << true;
        QTest::newRow("07:00, last today 05:30") << five << at(today, 5, 30) << at(today, 7, 0) << false;
        QTest::newRow("04:00, last a week ago") << five << at(today.addDays(-7), 9, 0) << at(today, 4, 0) << false;
        QTest::newRow("23:00, last yesterday 23:30") << five << at(yesterday, 23, 30) << at(today, 23, 0) << true;
        QTest::newRow("never backed up, 10:00") << five << backup::fromDayNumber(0) << at(today, 10, 0) << true;
        QTest::newRow("clock set back before the last backup") << five << at(today, 9, 0) << at(today, 8, 0) << true;
        QTest::newRow("own time 20:15, at 20:00")
            << QStringLiteral("20:15") << at(yesterday, 21, 0) << at(today, 20, 0) << false;
        QTest::newRow("own time 20:15, at 20:30")
            << QStringLiteral("20:15") << at(yesterday, 21, 0) << at(today, 20, 30) << true;
        QTest::newRow("unreadable time counts as 05:00")
            << QStringLiteral("xx") << at(yesterday, 6, 0) << at(today, 5, 30) << true;
    }
    void dailyBackupDue()
    {
        QFETCH(QString, dailyTime);
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(backup::dailyBackupDue(backup::toDayNumber(last), dailyTime, now), due);
    }

    void dayNumbers()
    {
        QCOMPARE(backup::fromDayNumber(45412.25), QDateTime(QDate(2024, 4, 30), QTime(6, 0)));
        QCOMPARE(backup::toDayNumber(QDateTime(QDate(2024, 4, 30), QTime(6, 0))), 45412.25);
        QCOMPARE(backup::fromDayNumber(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        const QDateTime t(QDate(2031, 12, 31), QTime(23, 59, 59, 999));
        QCOMPARE(backup::fromDayNumber(backup::toDayNumber(t)), t);
    }

    // A kill, a full disk or an I/O error at each file-changing call of a command in turn. After each,
    // and after the recovery that the next command or start runs: the data root is exactly as before or
    // as after the command, every generation is a whole earlier state under its own name, nothing else
    // is left behind, and the next command gives what it gives after the command ran or never ran.
    // Only a command that did its work reports success.
    void interruptions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        const QStringList commands{QStringLiteral("backup"), QStringLiteral("restore 0"), QStringLiteral("restore 2")};
        const QList<std::pair<const char*, int>> faults{{"kill", 0}, {"ENOSPC", ENOSPC}, {"EIO", EIO}};
        for (const QString& c : commands)
            for (const auto& [name, err] : faults)
                QTest::addRow("%s, %s", qPrintable(c), name) << c << err;
    }
    void interruptions()
    {
        QFETCH(QString, command);
        QFETCH(int, fault);
        // Five backups of a small data root, then a change that is not backed up yet. Each run starts from
        // a copy of it in the same place (the generations name the data root they were made from).
        // In memory where the system has it: the loop syncs the disk a few thousand times.
        const QString base =
            QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/") : QDir::tempPath() + u'/';
        QTemporaryDir work(base + QStringLiteral("korvena-XXXXXX")), templ(base + QStringLiteral("korvena-XXXXXX"));
        struct Copy
        {
            QString dir, root, docs, folder;
        };
        const Copy c{work.path(), work.filePath(QStringLiteral("data")), work.filePath(QStringLiteral("docs")),
                     work.filePath(QStringLiteral("docs/PetKV7Backup"))};
        PetComSettings pet;
        QVERIFY(QDir().mkpath(c.root));
        QVERIFY(writePetCom(c.root, pet).isEmpty());
        for (int v = 1; v <= 6; ++v) {
            QVERIFY(writeBytes(c.root + QStringLiteral("/stamp.txt"), QByteArray::number(v)));
            QVERIFY(writeBytes(c.root + QStringLiteral("/鳥類/フィンチ/十姉妹.csv"), "BB1-" + QByteArray::number(v)));
            QVERIFY(writeBytes(c.root + QStringLiteral("/pics/a.jpg"), QByteArray(100 + v, 'p')));
            if (v < 6)
                QCOMPARE(cli::backUp(c.root, c.docs, kBase.addDays(v)).status, 0);
        }
        QVERIFY(writeBytes(c.root + QStringLiteral("/鳥類/新しい.csv"), "made after the backups"));
        QVERIFY(writeBytes(c.root + QStringLiteral("/.stamp.txt.tmp-Xy12Zw"), "cut off"));
        QVERIFY(copyAll(work.path(), templ.path()));

        struct State
        {
            Tree root, folder;
            bool operator==(const State&) const = default;
        };
        // Cut-off writes are removed at the next start: the data root is compared without them.
        auto state = [&] {
            Tree root = treeOf(c.root);
            for (auto it = root.begin(); it != root.end();)
                it = safe_write::isTemporaryName(it.key().section(u'/', -1)) ? root.erase(it) : std::next(it);
            return State{root, treeOf(c.folder)};
        };
        // The restore captions carry the date of each generation's PetCom.ini: the one a command wrote
        // gets a fixed date, so that runs at different times compare.
        const QByteArray templateSettings = readBytes(c.root + QStringLiteral("/PetCom.ini"));
        auto pinTime = [&] {
            const QString ini = c.root + QStringLiteral("/PetCom.ini");
            if (readBytes(ini) != templateSettings)
                setModified(ini, kBase.addDays(20));
        };
        auto fresh = [&] {
            return QDir(c.root).removeRecursively() && QDir(c.docs).removeRecursively() &&
                   copyAll(templ.path(), work.path());
        };
        QString messages; // of the last command
        auto runCommand = [&](const QString& what) {
            const cli::Result r = what == QStringLiteral("backup")
                                      ? cli::backUp(c.root, c.docs, kBase.addDays(10))
                                      : cli::restore(c.root, c.docs, what.right(1).toInt());
            messages = r.err;
            return r.status == 0;
        };
        const QString next = command == QStringLiteral("backup") ? command : QStringLiteral("restore 0");
        // The command's results, and what the next command gives after it or instead of it.
        auto reference = [&](bool withCommand, State& after, State& afterNext) {
            QVERIFY(fresh());
            if (withCommand)
                QVERIFY(runCommand(command));
            pinTime();
            after = state();
            QVERIFY(runCommand(next));
            afterNext = state();
        };
        State before, beforeNext, done, doneNext;
        reference(false, before, beforeNext);
        reference(true, done, doneNext);
        QVERIFY(!(before == done));
        // A cut-off write of the data root is never copied into a backup.
        for (const State* st : {&done, &beforeNext, &doneNext})
            for (const QString& path : st->folder.keys())
                QVERIFY(!safe_write::isTemporaryName(path.section(u'/', -1)));
        // A backup records itself in PetCom.ini after its rotation, so a stop between the two leaves the
        // data root as it was and the generations as after: allowed, but only then.
        const bool isBackup = command == QStringLiteral("backup");
        auto withoutSettings = [](Tree t) {
            for (auto it = t.begin(); it != t.end();)
                it = it.key().endsWith(QStringLiteral("PetCom.ini")) ? t.erase(it) : std::next(it);
            return t;
        };
        auto generationsOnly = [](Tree t) {
            for (auto it = t.begin(); it != t.end();) {
                const QString top = it.key().section(u'/', 0, 0).remove(QStringLiteral(".dataroot"));
                const bool generation =
                    top == QStringLiteral("Korvening") ||
                    (top.size() == 10 && top.startsWith(QStringLiteral("Korvening")) && top.back().isDigit());
                it = generation ? std::next(it) : t.erase(it);
            }
            return t;
        };

        int k = 1;
        for (;; ++k) {
            QVERIFY(fresh());
            bool reached = false;
            bool ok = false;
            if (fault == 0) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    int n = 0;
                    safe_write::setStepHook([&n, k] {
                        if (++n == k)
                            ::_exit(99);
                        return 0;
                    });
                    ::_exit(runCommand(command) ? 0 : 1);
                }
                int status = 0;
                QCOMPARE(::waitpid(pid, &status, 0), pid);
                QVERIFY(WIFEXITED(status));
                reached = WEXITSTATUS(status) == 99;
                ok = WEXITSTATUS(status) == 0;
            } else {
                int n = 0;
                safe_write::setStepHook([&n, &reached, k, fault] {
                    if (++n != k)
                        return 0;
                    reached = true;
                    return fault;
                });
                ok = runCommand(command);
                safe_write::setStepHook({});
            }
            const QString where = QStringLiteral("at call %1").arg(k);
            if (!reached) {
                QVERIFY2(ok, qPrintable(where));
                QCOMPARE(state(), done);
                break;
            }
            if (ok) {
                // Success only when the work is done; a leftover it could not delete is named, and waits
                // for the next run.
                if (fault != 0)
                    QVERIFY2(messages.contains(QStringLiteral("の削除に失敗しました。次回に削除します。")),
                             qPrintable(where + messages));
                QCOMPARE(treeOf(c.root), done.root);
                QCOMPARE(generationsOnly(treeOf(c.folder)), generationsOnly(done.folder));
                if (!isBackup)
                    QVERIFY2(QFileInfo::exists(backup::restoreMarkerPath(c.docs)), qPrintable(where));
            }

            // What the next backup, restore or start does first: it takes over the lock a killed command
            // left in the data root, also in a data root put back (and removes it on its way out).
            {
                SingleInstance nextRun(SingleInstance::lockPath(), c.root);
                QVERIFY2(nextRun.tryLock(), qPrintable(where));
                backup::recoverInterruptedRestore(c.root);
                QVERIFY2(nextRun.lockDataRoot(), qPrintable(where));
            }
            QCOMPARE(safe_write::removeLeftovers(c.root), QStringList());
            pinTime();
            QVERIFY2(backup::recoverInterruptedBackup(c.folder).clear, qPrintable(where));
            const State now = state();
            const bool asBefore = now == before;
            const bool asDone = now == done;
            const bool rotatedOnly = isBackup && now.root == before.root && now.folder == done.folder;
            QVERIFY2(asBefore || asDone || rotatedOnly, qPrintable(where));
            QCOMPARE(QDir(c.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     (QStringList{QStringLiteral("data"), QStringLiteral("docs")}));

            QVERIFY2(runCommand(next), qPrintable(where));
            const State after = state();
            if (rotatedOnly)
                QVERIFY2(withoutSettings(after.root) == withoutSettings(doneNext.root) &&
                             withoutSettings(after.folder) == withoutSettings(doneNext.folder),
                         qPrintable(where));
            else
                QVERIFY2(after == (asBefore ? beforeNext : doneNext), qPrintable(where));
        }
        QVERIFY(k > 20);
    }

    // A data root that cannot be moved (a mount point, a parent folder without the right to write) is
    // restored into itself through its journal. Each call of such a restore is failed (EBUSY, as a
    // mount point answers) or cut off by a kill after the swap was refused: the data root is always the
    // old one or the restored one once the next opening finished the journal.
    void restoreIntoADataRootThatCannotBeMoved()
    {
        Setup s;
        QVERIFY(s.backUpVersions(3));
        QVERIFY(writeBytes(s.root + QStringLiteral("/鳥類/フィンチ/十姉妹/BAP1-9.txt"), "a page made later"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/鳥類/フィンチ/十姉妹/BAP1-10.Txt"), "another one"));
        const QString templ = s.dir.filePath(QStringLiteral("template"));
        QVERIFY(copyAll(s.root, templ));
        auto fresh = [&] { return QDir(s.root).removeRecursively() && copyAll(templ, s.root); };
        auto cleaned = [&] {
            backup::recoverInterruptedRestore(s.root);
            const journal::Recovery recovered = journal::recover(s.root);
            return recovered.error.isEmpty() && safe_write::removeLeftovers(s.root).isEmpty();
        };
        const Tree before = treeOf(s.root);
        QVERIFY(backup::restore(s.root, s.folder, 1, true).ok);
        const Tree done = treeOf(s.root);
        QVERIFY(done != before);

        // EBUSY at each call in turn: only the data root's own move turns the restore into one in place.
        int inPlaceCall = 0;
        for (int k = 1;; ++k) {
            QVERIFY(fresh());
            bool reached = false;
            int n = 0;
            safe_write::setStepHook([&] {
                if (++n != k)
                    return 0;
                reached = true;
                return EBUSY;
            });
            const backup::Outcome r = backup::restore(s.root, s.folder, 1, true);
            safe_write::setStepHook({});
            const QString where = QStringLiteral("EBUSY at call %1: ").arg(k) + r.message;
            if (!reached) {
                QVERIFY2(r.ok, qPrintable(where));
                break;
            }
            QVERIFY2(cleaned(), qPrintable(where));
            QCOMPARE(s.besideRoot(), (QStringList{QStringLiteral("backup"), QStringLiteral("data"),
                                                  QStringLiteral("template")}));
            if (r.ok) {
                QVERIFY2(treeOf(s.root) == done, qPrintable(where));
                if (inPlaceCall == 0)
                    inPlaceCall = k;
                // The pages the generation does not hold are kept, and named.
                QVERIFY2(r.warnings.join(u'\n').contains(QStringLiteral(
                             "バックアップに無いページファイル（2個: BAP1-10.Txt, BAP1-9.txt）は消さずに残しました。")),
                         qPrintable(r.warnings.join(u'\n')));
            } else {
                QVERIFY2(treeOf(s.root) == before, qPrintable(where));
            }
        }
        QVERIFY(inPlaceCall > 0);

        // A kill at each call of the restore in place.
        int kills = 0;
        for (int k = inPlaceCall + 1;; ++k) {
            QVERIFY(fresh());
            const pid_t pid = ::fork();
            if (pid == 0) {
                int n = 0;
                safe_write::setStepHook([&n, k, inPlaceCall] {
                    if (++n == inPlaceCall)
                        return EBUSY;
                    if (n == k)
                        ::_exit(99);
                    return 0;
                });
                ::_exit(backup::restore(s.root, s.folder, 1, true).ok ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status));
            if (WEXITSTATUS(status) != 99) {
                QCOMPARE(WEXITSTATUS(status), 0);
                break;
            }
            ++kills;
            const QString where = QStringLiteral("kill at call %1").arg(k);
            QVERIFY2(cleaned(), qPrintable(where));
            const Tree now = treeOf(s.root);
            // Folders the restore made before it was cut off may stay, empty.
            Tree files = now;
            for (auto it = files.begin(); it != files.end();)
                it = it.key().endsWith(u'/') && !before.contains(it.key()) ? files.erase(it) : std::next(it);
            QVERIFY2(files == before || now == done, qPrintable(where));
        }
        QVERIFY(kills > 3);
    }

    // A change of the data root cut off before (its journal) is finished before a backup copies the data
    // root or a restore replaces it; while it cannot be finished, neither runs.
    void pendingChangeFinishedFirst()
    {
        Setup s;
        QVERIFY(s.backUpVersions(1));
        const QString master = s.root + QStringLiteral("/鳥類/フィンチ/十姉妹.csv");
        const QString temp = s.root + QStringLiteral("/鳥類/フィンチ/.十姉妹.csv.tmp-Ab12Cd");
        QVERIFY(writeBytes(temp, "saved before the crash"));
        QVERIFY(writeBytes(journal::path(s.root), journal::encode(s.root, {{temp, master}})));
        backup::Outcome r = backup::backUp(s.root, s.folder, s.pet, kBase.addDays(3));
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.warnings.join(u'\n').startsWith(QStringLiteral("前回中断された保存を完了しました。")));
        QCOMPARE(readBytes(s.gen(0) + QStringLiteral("/鳥類/フィンチ/十姉妹.csv")), QByteArray("saved before the crash"));
        QVERIFY(!QFileInfo::exists(s.gen(0) + QStringLiteral("/.korvena-journal")));

        // A journal that cannot be finished: nothing is copied, nothing replaced.
        QVERIFY(writeBytes(journal::path(s.root), "garbage"));
        const Tree rootBefore = treeOf(s.root);
        const Tree folderBefore = treeOf(s.folder);
        r = backup::backUp(s.root, s.folder, s.pet, kBase.addDays(4));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("保存の記録として読めません")), qPrintable(r.message));
        r = backup::restore(s.root, s.folder, 1, true);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("保存の記録として読めません")), qPrintable(r.message));
        QCOMPARE(treeOf(s.root), rootBefore);
        QCOMPARE(treeOf(s.folder), folderBefore);
    }

    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("folderSetting");
        QTest::addColumn<int>("generation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no backup folder")
            << QStringLiteral("non") << 0
            << QStringLiteral("［オプション．．．基本設定．．．保存先］が設定されておりません。復元を中止します。");
        QTest::newRow("generation without PetCom.ini")
            << QString() << 1
            << QStringLiteral("の中を捜しましたがバックアップファイルは見つかりませんでした。復元を中止します。");
        QTest::newRow("generation never made")
            << QString() << 4
            << QStringLiteral("の中を捜しましたがバックアップファイルは見つかりませんでした。復元を中止します。");
    }
    void restoreRefusals()
    {
        QFETCH(QString, folderSetting);
        QFETCH(int, generation);
        QFETCH(QString, message);
        Setup s;
        QVERIFY(s.backUpVersions(2));
        QVERIFY(QFile::remove(s.gen(1) + QStringLiteral("/PetCom.ini")));
        const Tree rootBefore = treeOf(s.root);
        const QString folder = folderSetting.isEmpty() ? s.folder : folderSetting;
        const QString expected = folderSetting.isEmpty() ? s.folder + message : message;
        QCOMPARE(backup::planRestore(folder, generation, s.root).refusal, expected);
        const backup::Outcome r = backup::restore(s.root, folder, generation, true);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, expected);
        QCOMPARE(treeOf(s.root), rootBefore);
    }

    void restoreQuestion()
    {
        Setup s;
        QVERIFY(s.backUpVersions(1));
        QCOMPARE(backup::planRestore(s.folder, 0, s.root).question,
                 QStringLiteral("バックアップフォルダー(") + s.gen(0) +
                     QStringLiteral(")\rバックアップ年月日（2024/05/01 13:00:00）のシステム内容に戻します。\r"
                                    "現在の画面データは全て消失します。"));
    }

    // A backup folder inside the data root is neither copied into the backups nor lost by a restore.
    void backupFolderInsideTheDataRoot()
    {
        Setup s;
        s.folder = s.root + QStringLiteral("/backups");
        QVERIFY(s.backUpVersions(2));
        QVERIFY(!QFileInfo::exists(s.gen(0) + QStringLiteral("/backups")));
        const Tree folderBefore = treeOf(s.folder);
        const backup::Outcome r = backup::restore(s.root, s.folder, 1, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(treeOf(s.folder), folderBefore);
        QCOMPARE(readBytes(s.root + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 1"));
        // A backup folder that is the data root itself is refused, with the reason.
        const backup::Outcome same = backup::backUp(s.root, s.root, s.pet, kBase);
        QVERIFY(!same.ok);
        QVERIFY2(same.message.contains(QStringLiteral("が重なっています。")), qPrintable(same.message));
    }

    // The data root's own parent folder holds the generations beside the data root.
    void backupFolderIsTheDataRootsParent()
    {
        Setup s;
        s.folder = s.dir.path();
        QVERIFY(s.backUpVersions(2));
        QCOMPARE(readBytes(s.gen(1) + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 1"));
        const backup::Outcome r = backup::restore(s.root, s.folder, 1, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(readBytes(s.root + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 1"));
        QVERIFY(!QFileInfo::exists(s.root + QStringLiteral("/Korvening")));
    }

    void startUpCheck()
    {
        Setup s;
        const QDateTime now(QDate(2024, 5, 10), QTime(10, 0));
        s.pet.lastBackupTime = backup::toDayNumber(now.addDays(-2));
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::Due);

        // Right after a restore no backup is made, even when one is due.
        QCOMPARE(backup::writeRestoreMarker(s.docs), QString());
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::AfterRestore);
        QVERIFY(!QFileInfo::exists(backup::restoreMarkerPath(s.docs)));
        QCOMPARE(s.pet.lastBackupTime, backup::toDayNumber(now));
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now.addSecs(3600)), backup::StartupBackup::None);

        // Backing up at start-up can be switched off.
        s.pet.lastBackupTime = 0;
        setFlag(s.pet.optionFlags, 3, u'0');
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::None);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
