/*
 * Calls the backup functions directly on temporary folders: making generations, restoring them,
 * recovering from an interrupted restore, planning and refusing a restore, and deciding when a
 * backup is due. Each test builds a fresh Setup, whose data, backup and docs folders share one
 * temporary directory. It backs up numbered versions written by writeRoot, so each generation's
 * content and PetCom.ini time show which version it came from. treeOf takes a snapshot of a
 * folder, letting whole trees be compared before and after an operation. The failure tests call
 * setFailAfter(n) for n = 0, 1, 2, … until a run succeeds, and cleanup sets it back to -1 after
 * every test function.
 */
#include "core/backup.h"
#include "core/settings_files.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

// Every folder (with a trailing "/") and file below root, with the files' bytes.
using Tree = QMap<QString, QByteArray>;

// Hidden and system entries are included. A folder maps to empty bytes under its path plus "/", so
// an empty folder such as tempBox still takes part in comparisons.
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

// The fixed base time from which PetCom.ini times and backup times are offset.
const QDateTime kBase(QDate(2024, 5, 1), QTime(12, 0, 0));

void setModified(const QString& path, const QDateTime& time)
{
    QFile f(path);
    // The file is opened because QFileDevice::setFileTime works only on an open file.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// A small data root whose content and PetCom.ini date tell version v apart.
void writeRoot(const QString& root, int v)
{
    // The version shows in PetCom.ini, the csv, Readme.txt and prog.bin contents, in the letter
    // filling the 3000-byte Pair.idx, and in PetCom.ini's modification time.
    const QByteArray tag = QByteArray::number(v);
    QVERIFY(writeBytes(root + QStringLiteral("/PetCom.ini"), "PetCom " + tag));
    QVERIFY(writeBytes(root + QStringLiteral("/PetKind/PetKind7.Text"), sjis(QStringLiteral("フィンチ"))));
    QVERIFY(writeBytes(root + QStringLiteral("/鳥類/フィンチ/十姉妹.csv"), "BB1-" + tag + ",\r\n"));
    QVERIFY(writeBytes(root + QStringLiteral("/鳥類/フィンチ/十姉妹/Pair.idx"), QByteArray(3000, char('a' + v % 20))));
    QVERIFY(writeBytes(root + QStringLiteral("/Readme.txt"), "readme " + tag));
    QVERIFY(writeBytes(root + QStringLiteral("/prog.bin"), "program " + tag));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/tempBox")));
    // Restore captions and questions are built from this time, not from the backup time. Version 6
    // gives kBase plus 6 hours, which is 18:00.
    setModified(root + QStringLiteral("/PetCom.ini"), kBase.addSecs(3600 * v));
}

struct Setup
{
    // dir must stay the first member, because the paths below are initialised from it in
    // declaration order.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("data"));
    QString folder = dir.filePath(QStringLiteral("backup"));
    QString docs = dir.filePath(QStringLiteral("docs"));
    // backUp records its restore captions and last backup time in this settings object.
    PetComSettings pet;

    // Versions 1..n backed up in turn; the data root is left at version n.
    bool backUpVersions(int n)
    {
        for (int v = 1; v <= n; ++v) {
            writeRoot(root, v);
            // The backup of version v is dated kBase plus v days.
            if (!backup::backUp(root, folder, pet, kBase.addDays(v)).ok)
                return false;
        }
        return true;
    }
    // Generation 0 is the newest.
    QString gen(int g) const { return backup::generationPath(folder, g); }
    QStringList besideRoot() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void interruptedRestoreIsRolledBack()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Korvening"));
        // There is no data root, but both side folders exist; recovery puts the .restore-old copy
        // back as the root and reports that it did.
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-old/PetCom.ini"), "279\r\n"));
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-new/PetCom.ini"), "250\r\n"));
        QCOMPARE(backup::recoverInterruptedRestore(root),
                 QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。"));
        QCOMPARE(test_support::readBytes(root + QStringLiteral("/PetCom.ini")), QByteArray("279\r\n"));
        // With the data root in place there is nothing to do.
        QVERIFY(test_support::writeBytes(root + QStringLiteral(".restore-old/x"), "x"));
        // Once the root exists, a leftover .restore-old is ignored and an empty string is
        // returned.
        QCOMPARE(backup::recoverInterruptedRestore(root), QString());
        QVERIFY(QFile::exists(root + QStringLiteral("/PetCom.ini")));
    }

    // Runs after every test function, so a failure armed by a test that ended early cannot reach
    // the next test.
    void cleanup() { backup::setFailAfter(-1); }

    void sixBackupsKeepFiveGenerations()
    {
        Setup s;
        QVERIFY(s.backUpVersions(6));
        // Six backups leave five folders: Korvening is generation 0 and Korvening4 the oldest, so
        // version 1 has been dropped.
        QCOMPARE(QDir(s.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("Korvening"), QStringLiteral("Korvening1"), QStringLiteral("Korvening2"),
                              QStringLiteral("Korvening3"), QStringLiteral("Korvening4")}));
        for (int g = 0; g < 5; ++g) {
            // Each generation is a whole copy of the version it was made from, the newest first.
            const int v = 6 - g;
            QTemporaryDir expected;
            writeRoot(expected.path(), v);
            QCOMPARE(treeOf(s.gen(g)), treeOf(expected.path()));
            QCOMPARE(s.pet.restoreCaptions[size_t(g)], backup::restoreCaption(kBase.addSecs(3600 * v), g));
        }
        QCOMPARE(s.pet.restoreCaptions[0], QStringLiteral("24.05.01 18:00:00を復元(&A)"));
        // The last backup time is the day number of the latest backUp call, kBase plus 6 days.
        QCOMPARE(s.pet.lastBackupTime, backup::toDayNumber(kBase.addDays(6)));
        // No working folders are left beside the data root or the backup folder.
        QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
    }

    void restoreGeneration_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("fast: the generation as it is") << true;
        QTest::newRow("normal: the data root keeps its other top-level files") << false;
    }
    void restoreGeneration()
    {
        QFETCH(bool, fast);
        Setup s;
        QVERIFY(s.backUpVersions(5));
        // Files made after the backups show what a restore keeps and what it drops.
        QVERIFY(writeBytes(s.root + QStringLiteral("/鳥類/新しい/x.csv"), "made after the backups"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/Korvena.txt"), "a text made later"));
        QVERIFY(writeBytes(s.root + QStringLiteral("/KorvenaOld.exe"), "old program"));
        const Tree rootBefore = treeOf(s.root);
        Tree generations[5];
        for (int g = 0; g < 5; ++g)
            generations[g] = treeOf(s.gen(g));

        const backup::Outcome r = backup::restore(s.root, s.folder, 2, fast);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.warnings.isEmpty());

        // Generation 2 holds version 3, and in the fast mode the root becomes exactly that tree.
        Tree expected = generations[2];
        if (!fast) {
            // In the normal mode the root's own prog.bin and Korvena.txt survive, while
            // KorvenaOld.exe and the new csv are dropped.
            expected[QStringLiteral("prog.bin")] = rootBefore[QStringLiteral("prog.bin")];
            expected[QStringLiteral("Korvena.txt")] = rootBefore[QStringLiteral("Korvena.txt")];
        }
        QCOMPARE(treeOf(s.root), expected);
        // Restoring changes no generation.
        for (int g = 0; g < 5; ++g)
            QCOMPARE(treeOf(s.gen(g)), generations[g]);
        QCOMPARE(QDir(s.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);
        QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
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
        // These rows fit one rule: a backup is due when now is at or past today's daily time and
        // the last backup is earlier than that, or when the last backup lies after now. For
        // example, 04:00 is before 05:00, so nothing is due even a week after the last backup.
        QTest::newRow("04:00, last yesterday 06:00") << five << at(yesterday, 6, 0) << at(today, 4, 0) << false;
        QTest::newRow("05:30, last yesterday 06:00") << five << at(yesterday, 6, 0) << at(today, 5, 30) << true;
        QTest::newRow("07:00, last today 05:30") << five << at(today, 5, 30) << at(today, 7, 0) << false;
        QTest::newRow("04:00, last a week ago") << five << at(today.addDays(-7), 9, 0) << at(today, 4, 0) << false;
        QTest::newRow("23:00, last yesterday 23:30") << five << at(yesterday, 23, 30) << at(today, 23, 0) << true;
        // Day number 0 stands for "never backed up".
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
        // Day numbers count days from 1899-12-30, with the time of day as the fraction: 45412.25
        // is 2024-04-30 at 06:00.
        QCOMPARE(backup::fromDayNumber(45412.25), QDateTime(QDate(2024, 4, 30), QTime(6, 0)));
        QCOMPARE(backup::toDayNumber(QDateTime(QDate(2024, 4, 30), QTime(6, 0))), 45412.25);
        QCOMPARE(backup::fromDayNumber(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        const QDateTime t(QDate(2031, 12, 31), QTime(23, 59, 59, 999));
        // The round trip keeps milliseconds.
        QCOMPARE(backup::fromDayNumber(backup::toDayNumber(t)), t);
    }

    // Whichever copy or rename fails, the generations stay as they were and can still be restored.
    void failedBackupKeepsEveryGeneration()
    {
        Setup s;
        QVERIFY(s.backUpVersions(3));
        writeRoot(s.root, 4);
        const Tree before = treeOf(s.folder);
        const auto captions = s.pet.restoreCaptions;
        const double last = s.pet.lastBackupTime;
        // Six files are copied, then the generations 2, 1, 0 and the new copy are renamed in turn.
        const QStringList renamed = {s.gen(2), s.gen(1), s.gen(0), s.gen(0) + QStringLiteral(".new")};
        int n = 0;
        for (;; ++n) {
            backup::setFailAfter(n);
            const backup::Outcome r = backup::backUp(s.root, s.folder, s.pet, kBase.addDays(30));
            backup::setFailAfter(-1);
            if (r.ok)
                break;
            QCOMPARE(r.message, QStringLiteral("バックアップに失敗しました。"));
            // A failed copy gives no warning; a failed rename names the folder it could not
            // rename.
            QCOMPARE(r.warnings, n < 6 ? QStringList()
                                       : QStringList{renamed.value(n - 6) +
                                                     QStringLiteral("の変更に失敗しました。バックアップ異常です。")});
            // After any failure the folder tree and the settings are exactly as before.
            QCOMPARE(treeOf(s.folder), before);
            QCOMPARE(s.pet.lastBackupTime, last);
            QVERIFY(s.pet.restoreCaptions == captions);
            for (int g = 0; g < 3; ++g)
                QVERIFY(backup::planRestore(s.folder, g).refusal.isEmpty());
            QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
        }
        // Six copies and four renames fail in turn, so n = 10 is the first run that completes.
        QCOMPARE(n, 10);
        // The new generation 0 holds version 4.
        QCOMPARE(readBytes(s.gen(0) + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 4"));
    }

    void failedRestoreLeavesTheDataRoot_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("fast") << true;
        QTest::newRow("normal") << false;
    }
    void failedRestoreLeavesTheDataRoot()
    {
        QFETCH(bool, fast);
        Setup s;
        QVERIFY(s.backUpVersions(3));
        writeRoot(s.root, 9);
        const Tree rootBefore = treeOf(s.root);
        const Tree folderBefore = treeOf(s.folder);
        int n = 0;
        for (;; ++n) {
            backup::setFailAfter(n);
            const backup::Outcome r = backup::restore(s.root, s.folder, 2, fast);
            backup::setFailAfter(-1);
            if (r.ok)
                break;
            // Whatever step fails, the root and the backup folder are left unchanged.
            QCOMPARE(treeOf(s.root), rootBefore);
            QCOMPARE(treeOf(s.folder), folderBefore);
            QCOMPARE(s.besideRoot(), QStringList({QStringLiteral("backup"), QStringLiteral("data")}));
            // Steps 0 and 1 are the renames of generations 0 and 2; those messages tell the user
            // to restore by hand.
            if (n == 0)
                QCOMPARE(r.message,
                         s.gen(0) + QStringLiteral("の変更に失敗しました。エクスプローラにて復元して下さい。"));
            else if (n == 1)
                QCOMPARE(r.message,
                         s.gen(2) + QStringLiteral("の変更に失敗しました。エクスプローラにて復元して下さい。"));
            else
                QCOMPARE(r.message, QStringLiteral("システム復元に失敗しました。"));
        }
        QVERIFY(n > 6); // two renames, the files, then the swap
        QCOMPARE(treeOf(s.folder), folderBefore);
        // After three backups generation 2 holds version 1, and the completed restore brings it
        // back.
        QCOMPARE(treeOf(s.root)[QStringLiteral("PetCom.ini")], QByteArray("PetCom 1"));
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
        // Generation 1 loses its PetCom.ini, so it counts as holding no backup.
        QVERIFY(QFile::remove(s.gen(1) + QStringLiteral("/PetCom.ini")));
        const Tree rootBefore = treeOf(s.root);
        const QString folder = folderSetting.isEmpty() ? s.folder : folderSetting;
        // When a real folder is given, the refusal starts with that folder's path.
        const QString expected = folderSetting.isEmpty() ? s.folder + message : message;
        QCOMPARE(backup::planRestore(folder, generation).refusal, expected);
        // restore gives the same refusal as planRestore and leaves the root unchanged.
        const backup::Outcome r = backup::restore(s.root, folder, generation, true);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, expected);
        QCOMPARE(treeOf(s.root), rootBefore);
    }

    void restoreQuestion()
    {
        Setup s;
        QVERIFY(s.backUpVersions(1));
        // The date shown is version 1's PetCom.ini time, kBase plus 1 hour, and the lines are
        // separated by CR.
        QCOMPARE(backup::planRestore(s.folder, 0).question,
                 QStringLiteral("バックアップフォルダー(") + s.gen(0) +
                     QStringLiteral(")\rバックアップ年月日（2024/05/01 13:00:00）のシステム内容に戻します。\r"
                                    "現在の画面データは全て消失します。"));
    }

    // A backup folder inside the data root is neither copied into the backups nor lost by a restore.
    void backupFolderInsideTheDataRoot()
    {
        Setup s;
        // The backup folder now lies inside the data root.
        s.folder = s.root + QStringLiteral("/backups");
        QVERIFY(s.backUpVersions(2));
        // The nested backup folder is not copied into the generation.
        QVERIFY(!QFileInfo::exists(s.gen(0) + QStringLiteral("/backups")));
        const Tree folderBefore = treeOf(s.folder);
        const backup::Outcome r = backup::restore(s.root, s.folder, 1, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The restore leaves the nested backup folder as it was.
        QCOMPARE(treeOf(s.folder), folderBefore);
        QCOMPARE(readBytes(s.root + QStringLiteral("/PetCom.ini")), QByteArray("PetCom 1"));
        // A backup folder that is the data root itself is refused.
        QVERIFY(!backup::backUp(s.root, s.root, s.pet, kBase).ok);
    }

    void startUpCheck()
    {
        Setup s;
        const QDateTime now(QDate(2024, 5, 10), QTime(10, 0));
        // The last backup was two days ago, so with the default options a backup is due at
        // start-up.
        s.pet.lastBackupTime = backup::toDayNumber(now.addDays(-2));
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::Due);

        // Right after a restore no backup is made, even when one is due.
        QVERIFY(backup::writeRestoreMarker(s.docs));
        // The marker wins over a due backup. The check removes the marker and sets the last backup
        // time to now, so one hour later nothing is due.
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::AfterRestore);
        QVERIFY(!QFileInfo::exists(backup::restoreMarkerPath(s.docs)));
        QCOMPARE(s.pet.lastBackupTime, backup::toDayNumber(now));
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now.addSecs(3600)), backup::StartupBackup::None);

        // Backing up at start-up can be switched off.
        s.pet.lastBackupTime = 0;
        // With the last backup time at 0 a backup would otherwise be due; setting flag 3 of
        // optionFlags to '0' gives None.
        setFlag(s.pet.optionFlags, 3, u'0');
        QCOMPARE(backup::startupBackupCheck(s.docs, s.pet, now), backup::StartupBackup::None);
    }
};

// Runs without creating a GUI application, since only file and time functions are tested.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
