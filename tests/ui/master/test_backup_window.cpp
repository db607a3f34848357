#include "model/backup/backup.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/safe_write.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"
#include "ui/pairing/open_pair_form.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>

using namespace test_support;

// Backup and restore from the main window: the menu commands, the start-up backup and the reminder.
class TestBackupWindow : public QObject
{
    Q_OBJECT

    struct Open
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        std::unique_ptr<TForm1> form;

        // adjust changes the stored settings before the window reads them.
        explicit Open(const std::function<void(PetComSettings&)>& adjust)
        {
            PetComSettings pet;
            readPetCom(fx.paths.dataRoot, pet, QString(), 0);
            adjust(pet);
            writePetCom(fx.paths.dataRoot, pet);
            start();
        }
        void start()
        {
            form = std::make_unique<TForm1>(fx.paths);
            form->show();
            QTRY_VERIFY(!form->mStart);
        }
        ~Open()
        {
            if (form && form->isVisible()) {
                form->save1On = 0;
                form->ExtGrid1->FModified = false;
                form->close();
            }
        }
        QString folder() const { return fx.paths.documentsDir + QStringLiteral("/PetKV7Backup"); }
        QString gen(int g) const { return backup::generationPath(folder(), g); }
    };

    static void noStartUpBackup(PetComSettings& pet) { setFlag(pet.optionFlags, 3, u'0'); }
    // Due all day long, whatever the time the tests run.
    static void dueSinceMidnight(PetComSettings& pet)
    {
        pet.dailyBackupTime = QStringLiteral("00:00");
        pet.lastBackupTime = 0;
    }

private slots:
    // A start whose putting back of a cut-off restore fails must leave the old data where the next start
    // finds it: it may not make an empty data root that the next start takes for the restored one.
    void startUpThatCannotUndoARestoreKeepsTheOldData()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        const QString root = fx.paths.dataRoot;
        QVERIFY(QDir().rename(root, root + QStringLiteral(".restore-old")));
        QVERIFY(writeBytes(root + QStringLiteral(".restore-new/PetCom.ini"), "restored"));
        QVERIFY(writeBytes(root + QStringLiteral(".restore-journal"), "restore\n\n\n"));
        int calls = 0;
        safe_write::setStepHook([&calls] { return ++calls == 1 ? EIO : 0; });
        std::make_unique<TForm1>(fx.paths).reset();
        safe_write::setStepHook({});
        QVERIFY(messages.texts().value(0).startsWith(root + QStringLiteral(".restore-old")));

        messages.messages.clear();
        std::make_unique<TForm1>(fx.paths).reset();
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/PetKind")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral(".restore-old")));
    }

    void menuBackupAsksAndUpdatesTheCaptions()
    {
        Open o(noStartUpBackup);
        TForm1& f = *o.form;
        QCOMPARE(f.restoreActions[0]->text(), QStringLiteral("前回分を復元"));

        o.messages.answers = {msg::ResultCancel};
        f.AllBackup->trigger();
        QCOMPARE(o.messages.texts(),
                 QStringList{QStringLiteral("全ファイルを ") + o.folder() + QStringLiteral(" へコピーします。")});
        QCOMPARE(o.messages.messages[0].kind, int(msg::Confirmation));
        QCOMPARE(o.messages.messages[0].defaultButton, int(msg::DefOk));
        QVERIFY(!QFileInfo::exists(o.gen(0)));

        o.messages.messages.clear();
        f.AllBackup->trigger();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("完了しました。"));
        QVERIFY(QFileInfo::exists(o.gen(0) + QStringLiteral("/PetCom.ini")));
        QVERIFY(f.restoreActions[0]->text().endsWith(QStringLiteral("を復元(&A)")));
        QCOMPARE(f.restoreActions[1]->text(), QStringLiteral("復元無し"));

        // The fast copy asks its own question; the previous backup becomes generation 1.
        f.HighSpeed->trigger();
        QVERIFY(f.HighSpeed->isChecked());
        QCOMPARE(flagAt(f.pet.optionFlags, 25), u'1');
        o.messages.messages.clear();
        f.AllBackup->trigger();
        QCOMPARE(o.messages.texts(),
                 QStringList({QStringLiteral("全ファイルを ") + o.folder() + QStringLiteral(" へ高速コピーします。"),
                              QStringLiteral("完了しました。")}));
        QVERIFY(QFileInfo::exists(o.gen(1) + QStringLiteral("/PetCom.ini")));
        QVERIFY(f.restoreActions[1]->text().endsWith(QStringLiteral("を復元(&B)")));
    }

    void restoreClosesWithoutSaving()
    {
        Open o(noStartUpBackup);
        TForm1& f = *o.form;
        f.AllBackup->trigger();
        const QString csv = o.fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        const QByteArray backedUp = readBytes(csv);
        QVERIFY(writeBytes(csv, "changed after the backup\r\n"));
        f.markChanged();

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        f.restoreActions[0]->trigger();
        QCOMPARE(o.messages.messages.size(), 1);
        const msg::Message question = o.messages.messages[0];
        QVERIFY(question.text.startsWith(QStringLiteral("バックアップフォルダー(") + o.gen(0) +
                                         QStringLiteral(")\rバックアップ年月日（")));
        QVERIFY(
            question.text.endsWith(QStringLiteral("）のシステム内容に戻します。\r現在の画面データは全て消失します。")));
        QCOMPARE(question.kind, int(msg::Information));
        QCOMPARE(question.defaultButton, int(msg::DefCancel));
        QVERIFY(f.isVisible());
        QCOMPARE(readBytes(csv), QByteArray("changed after the backup\r\n"));

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultOk};
        f.restoreActions[0]->trigger();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("システム復元を完了しました。一旦終了します。"));
        QVERIFY(!f.isVisible());
        QVERIFY(f.petRestore);
        QCOMPARE(readBytes(csv), backedUp);
        // Nothing of the run was saved over the restored files: no question, not even the settings.
        QCOMPARE(o.messages.messages.size(), 2);
        QCOMPARE(readBytes(o.fx.root(QStringLiteral("PetCom.ini"))),
                 readBytes(o.gen(0) + QStringLiteral("/PetCom.ini")));
        QVERIFY(QFileInfo::exists(backup::restoreMarkerPath(o.fx.paths.documentsDir)));
    }

    // After a restore or a forced exit nothing of the run reaches the files, not even through the pairing
    // window: its typed page, the index and the master stay as they are on disk.
    void pairingWindowWritesNothingAfterRestoreOrForcedExit_data()
    {
        QTest::addColumn<bool>("restoring");
        QTest::newRow("restore") << true;
        QTest::newRow("forced exit") << false;
    }
    void pairingWindowWritesNothingAfterRestoreOrForcedExit()
    {
        QFETCH(bool, restoring);
        OpenPairForm o;
        if (restoring)
            o.form->AllBackup->trigger();
        const OpenClass& c = o.form->openedClass();
        const QStringList files{o.page(1), c.root.masterFile(c.names()), c.root.pairIndex(c.names())};
        QList<QByteArray> before;
        for (const QString& f : files)
            before.append(readBytes(f));
        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Y"));
        o.form->markChanged();

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultOk};
        if (restoring)
            o.form->restoreActions[0]->trigger();
        else
            o.form->notSaveClose->trigger();
        QVERIFY(!o.form->isVisible());
        // What is left of the run ends as the program does: every window that is still open closes.
        if (TPairForm* pair = o.form->pairForm(); pair && pair->isVisible())
            pair->close();
        o.pair = nullptr;
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(readBytes(files[i]), before[i]);
    }

    void startUpBackupAndTheRestoreMarker()
    {
        Open o(dueSinceMidnight);
        QVERIFY(QFileInfo::exists(o.gen(0) + QStringLiteral("/PetCom.ini")));
        QVERIFY(o.form->restoreActions[0]->text().endsWith(QStringLiteral("を復元(&A)")));
        QVERIFY(o.form->pet.lastBackupTime > 0);
        QVERIFY(o.messages.texts().isEmpty());
        o.form->close();

        // Right after a restore the next start makes no backup, due or not.
        PetComSettings pet;
        readPetCom(o.fx.paths.dataRoot, pet, QString(), 0);
        dueSinceMidnight(pet);
        writePetCom(o.fx.paths.dataRoot, pet);
        QCOMPARE(backup::writeRestoreMarker(o.fx.paths.documentsDir), QString());
        o.start();
        QVERIFY(!QFileInfo::exists(o.gen(1)));
        QVERIFY(!QFileInfo::exists(backup::restoreMarkerPath(o.fx.paths.documentsDir)));
        QVERIFY(o.form->pet.lastBackupTime > 0);
        QVERIFY(!o.form->backupReminder());
    }

    // A generation of another data root is refused, and its caption does not offer it.
    void otherDataRootsGenerationOnlyWhenAgreed()
    {
        Open o(noStartUpBackup);
        o.form->AllBackup->trigger();
        o.form->close();
        // The same backup folder, seen from another data root.
        FinchRoot other;
        PetComSettings otherPet;
        readPetCom(other.paths.dataRoot, otherPet, QString(), 0);
        noStartUpBackup(otherPet); // its own daily backup would replace the generation looked at
        writePetCom(other.paths.dataRoot, otherPet);
        QDir(other.paths.documentsDir).removeRecursively();
        QVERIFY(QDir().rename(o.fx.paths.documentsDir, other.paths.documentsDir));
        msg::ScriptedMessageHandler messages;
        TForm1 f(other.paths);
        f.show();
        QTRY_VERIFY(!f.mStart);
        QCOMPARE(f.restoreActions[0]->text(), QStringLiteral("復元無し"));
        const QByteArray before = readBytes(other.root(QStringLiteral("PetCom.ini")));
        messages.messages.clear();
        messages.answers = {msg::ResultNo};
        f.restoreActions[0]->trigger();
        const QString gen0 = other.paths.documentsDir + QStringLiteral("/PetKV7Backup/Korvening");
        QCOMPARE(messages.texts(), QStringList{gen0 + QStringLiteral("は別のデータフォルダー（") +
                                               QFileInfo(o.fx.paths.dataRoot).canonicalFilePath() +
                                               QStringLiteral("）のバックアップです。\rこのデータフォルダー（") +
                                               QFileInfo(other.paths.dataRoot).canonicalFilePath() +
                                               QStringLiteral("）に復元しますか？")});
        QCOMPARE(messages.messages[0].defaultButton, int(msg::DefNo));
        QVERIFY(f.isVisible());
        QCOMPARE(readBytes(other.root(QStringLiteral("PetCom.ini"))), before);

        // Agreed to, and then the usual question answered: restored, and the window closes unsaved.
        messages.messages.clear();
        messages.answers = {msg::ResultYes, msg::ResultOk};
        f.restoreActions[0]->trigger();
        QCOMPARE(messages.texts().value(2), QStringLiteral("システム復元を完了しました。一旦終了します。"));
        QVERIFY(!f.isVisible());
        QCOMPARE(readBytes(other.root(QStringLiteral("PetCom.ini"))), readBytes(gen0 + QStringLiteral("/PetCom.ini")));
    }

    // Temporary files of writes cut off by a crash are removed at start-up.
    void startUpRemovesCutOffWrites()
    {
        FinchRoot fx;
        const QString stale = fx.root(QStringLiteral("鳥類/フィンチ/.十姉妹.csv.tmp-Q1w2E3"));
        QVERIFY(writeBytes(stale, "half"));
        QVERIFY(writeBytes(fx.root(QStringLiteral(".keep.tmp-x")), "not ours"));
        msg::ScriptedMessageHandler messages;
        TForm1 f(fx.paths);
        f.show();
        QTRY_VERIFY(!f.mStart);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(fx.root(QStringLiteral(".keep.tmp-x"))));
        f.save1On = 0;
        f.ExtGrid1->FModified = false;
        f.close();
    }

    // A failed backup or restore marker says why.
    void failuresGiveTheirReason()
    {
        Open o(noStartUpBackup);
        TForm1& f = *o.form;
        f.AllBackup->trigger();
        // The marker cannot be written where a folder of its name lies.
        QVERIFY(QDir().mkpath(backup::restoreMarkerPath(o.fx.paths.documentsDir) + QStringLiteral("/x")));
        o.messages.messages.clear();
        o.messages.answers = {msg::ResultOk};
        f.restoreActions[0]->trigger();
        QCOMPARE(o.messages.texts().value(1), QStringLiteral("システム復元を完了しました。一旦終了します。"));
        QVERIFY(o.messages.texts().value(2).startsWith(backup::restoreMarkerPath(o.fx.paths.documentsDir) +
                                                       QStringLiteral("の書き込みに失敗しました。")));
        QCOMPARE(o.messages.messages.value(2).kind, int(msg::Warning));

        Open p(noStartUpBackup);
        // The backup folder cannot be made: a file has its name.
        QDir(p.folder()).removeRecursively();
        QVERIFY(writeBytes(p.folder(), "a file where the folder should be"));
        p.messages.messages.clear();
        p.form->AllBackup->trigger();
        QCOMPARE(p.messages.texts().value(1).section(u'\r', 0, 0), QStringLiteral("バックアップに失敗しました。"));
        QVERIFY(!p.messages.texts().value(1).section(u'\r', 1).isEmpty());
    }

    void reminderRefusesWhileTodaysBackupIsMissing()
    {
        Open o([](PetComSettings& pet) {
            noStartUpBackup(pet);
            dueSinceMidnight(pet);
        });
        TForm1& f = *o.form;
        const auto columnsBefore = f.columns.size();
        f.GridInitClick();
        QCOMPARE(o.messages.texts(), QStringList{QStringLiteral(
                                         "本日のバックアップが済んでいません。\r先に「個体マスター．．．ファイル．．．"
                                         "全バックアップ」を行って下さい。")});
        QVERIFY(f.isVisible());
        QCOMPARE(f.columns.size(), columnsBefore);

        // After the backup the command goes on to its own question.
        f.AllBackup->trigger();
        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        f.GridInitClick();
        QVERIFY(o.messages.texts().value(0).startsWith(
            QStringLiteral("表の列数、配置、項目名、列の設定が初期値に戻されます。")));
    }
};

QTEST_MAIN(TestBackupWindow)
#include "test_backup_window.moc"
