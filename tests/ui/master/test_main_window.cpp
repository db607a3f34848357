/*
 * Drives the main window TForm1 end to end against throw-away folders: constructing it runs the
 * start-up checks (PetKind present, the instDmy.txt marker in the program folder, settings
 * upgrades) and writes settings, showing it either finishes the start, which clears mStart, or
 * closes the window by itself, and closing it writes PetCom.ini again. Every message box is
 * captured and answered by msg::ScriptedMessageHandler, and the setup dialog is answered by the
 * hook that initTestCase installs. Two static functions, rowHeightFor and placeWindow, are checked
 * in data-driven tests. The global switches safe_write::setFault and
 * app_paths::setProgramFolderReadOnly are switched back off within the same test.
 */
#include "model/core/app_paths.h"
#include "ui/master/main_window.h"
#include "ui/setup/install_dlg.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "finch_root.h"
#include "test_support.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

// A data root, a program folder and a documents folder of their own for each test.
struct Fixture
{
    // Owns the temporary folder; when the Fixture is destroyed the folder and everything under
    // paths goes with it.
    QTemporaryDir dir;
    StartupPaths paths;

    // With installed false the PetKind folder is not made, so the data root itself is not created
    // either, which is what the start-up treats as a missing installation.
    explicit Fixture(bool installed = true)
    {
        // Only the program and documents folders are always created; the data root exists only
        // through the PetKind mkpath below.
        paths.systemDir = dir.filePath(QStringLiteral("program"));
        paths.dataRoot = dir.filePath(QStringLiteral("data"));
        paths.documentsDir = dir.filePath(QStringLiteral("docs"));
        QDir().mkpath(paths.systemDir);
        QDir().mkpath(paths.documentsDir);
        if (installed)
            QDir().mkpath(paths.dataRoot + QStringLiteral("/PetKind"));
    }
    // rel may hold subfolders, for example "鳥類/フィンチ/subCom.ini", joined with '/'.
    QString root(const QString& rel) const { return paths.dataRoot + u'/' + rel; }
    QString sys(const QString& rel) const { return paths.systemDir + u'/' + rel; }
};

// Keeps only the lines of the read result and drops its other fields.
QStringList fileLines(const QString& path)
{
    return text_file::readLines(path).lines;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; the hook applies to every TInstallDlg the window opens, so a
    // test that installs its own hook calls this again to put it back.
    void initTestCase()
    {
        // A data root that holds PetKind is set up already: the setup dialog closes without "OK".
        TInstallDlg::setExecHook([](TInstallDlg& dlg) {
            // Rejected is returned for a root that is already set up and Accepted otherwise.
            return dlg.choice().alreadySetUp ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
    }

    // Without PetKind the constructor gives one warning naming the data root, sets instError and
    // writes no PetCom.ini; showing the window then closes it by itself.
    void missingPetKindStopsTheStart()
    {
        Fixture fx(false);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        // The warning text begins with the data root path, so the expected text is built from
        // fx.paths.
        QCOMPARE(messages.texts(),
                 QStringList{fx.paths.dataRoot + QStringLiteral("/petKind が見つかりません。インストールが間違っています。")});
        QCOMPARE(messages.messages[0].kind, int(msg::Warning));
        QVERIFY(form.instError);
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("PetCom.ini"))));
        form.show();
        // The close comes after show, not in the constructor, so the test polls the event loop for
        // up to two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("PetCom.ini"))));
    }

    // A normal start writes PetCom.ini during construction and creates tempBox and the backup
    // folder; the close rewrites PetCom.ini and empties tempBox.
    void normalStartAndCloseWriteTheSettings()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            QVERIFY(!form.instError);
            // The file the constructor writes has 246 lines and still carries "273" on its first
            // line; only the close writes "279".
            QCOMPARE(fileLines(fx.root(QStringLiteral("PetCom.ini"))).size(), 246);
            QCOMPARE(fileLines(fx.root(QStringLiteral("PetCom.ini"))).at(0), QStringLiteral("273"));
            QVERIFY(QFileInfo(fx.root(QStringLiteral("tempBox"))).isDir());
            // With no stored backup folder the default is PetKV7Backup under the documents folder,
            // and it is created.
            QCOMPARE(form.pet.backupFolder, fx.paths.documentsDir + QStringLiteral("/PetKV7Backup"));
            QVERIFY(QFileInfo(form.pet.backupFolder).isDir());
            QVERIFY(QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/subCom.ini"))));
            // No small class is open in a new mid class yet, so it has no minCom.ini.
            QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/minCom.ini"))));
            // Five restore entries, from the previous state down to "no restore".
            QCOMPARE(form.restoreActions.size(), 5);
            QCOMPARE(form.restoreActions[0]->text(), QStringLiteral("前回分を復元"));
            QCOMPARE(form.restoreActions[4]->text(), QStringLiteral("復元無し"));
            // The stored row height must be the one the static function gives for the stored font
            // name and size.
            QCOMPARE(form.pet.rowHeight, TForm1::rowHeightFor(form.pet.fontName, form.pet.fontSize));

            form.show();
            // mStart stays set until the start that follows show has finished; every test waits
            // for it before touching the window.
            QTRY_VERIFY(!form.mStart);
            QCOMPARE(form.statusPanel()->text(), QStringLiteral("手入力後はEnterキーで決定して下さい。"));
            QCOMPARE(form.maxPanel()->text(), QStringLiteral("Max 0"));
            QCOMPARE(form.windowTitle(), QStringLiteral("個体マスター"));
            // A leftover file in tempBox; the close must delete it, which the final isEmpty check
            // proves.
            QVERIFY(writeBytes(fx.root(QStringLiteral("tempBox/scratch.bmp")), "x"));
            QVERIFY(form.close());
        }
        QCOMPARE(messages.texts(), QStringList());
        const QStringList pet = fileLines(fx.root(QStringLiteral("PetCom.ini")));
        // The version goes from 273 to 279 only when the close writes the file.
        QCOMPARE(pet.at(0), QStringLiteral("279"));
        // The backup folder is stored as the 25th line (index 24).
        QCOMPARE(pet.at(24), fx.paths.documentsDir + QStringLiteral("/PetKV7Backup"));
        QVERIFY(QDir(fx.root(QStringLiteral("tempBox"))).isEmpty());
    }

    // Each row gives a font name, a point size and the expected row height; 8 pt and 9 pt in the
    // same font both give 20, so a smaller size does not always give a smaller row, and 20 pt
    // gives only 30.
    void rowHeightFollowsTheFont_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        QTest::newRow("9 pt") << QStringLiteral("ＭＳ ゴシック") << 9 << 20;
        QTest::newRow("8 pt") << QStringLiteral("ＭＳ ゴシック") << 8 << 20;
        QTest::newRow("10 pt") << QStringLiteral("ＭＳ ゴシック") << 10 << 22;
        QTest::newRow("12 pt meiryo") << QStringLiteral("メイリオ") << 12 << 27;
        QTest::newRow("13 pt") << QStringLiteral("x") << 13 << 28;
        QTest::newRow("20 pt") << QStringLiteral("x") << 20 << 30;
    }

    void rowHeightFollowsTheFont()
    {
        QFETCH(QString, font);
        QFETCH(int, size);
        QFETCH(int, height);
        QCOMPARE(TForm1::rowHeightFor(font, size), height);
    }

    // No PetKind but a marker in the program folder: the start counts as an update (instKind 2),
    // offers setup once, moves the program folder's files into the data root, keeps its folders,
    // and ends the run after show.
    void updateOfANewInstallation()
    {
        Fixture fx(false);
        // The update marker; its contents are not checked.
        QVERIFY(writeBytes(fx.sys(QStringLiteral("instDmy.txt")), ""));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("Readme.txt")), "readme\r\n"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("P1.Txt")), "page"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("bird.jpg")), "jpg"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("Pair.idx")), "idx"));
        QVERIFY(QDir().mkpath(fx.sys(QStringLiteral("help"))));
        msg::ScriptedMessageHandler messages;
        // The setup is offered; left without "OK" the run ends as after any update.
        int setups = 0;
        TInstallDlg::setExecHook([&setups](TInstallDlg&) {
            ++setups;
            return int(QDialog::Rejected);
        });
        TForm1 form(fx.paths);
        // Puts the default hook back at once; the form is already built, so only later dialogs see
        // it.
        initTestCase();
        QCOMPARE(setups, 1);
        QVERIFY(!form.instError);
        QCOMPARE(form.instKind, 2);
        // The marker is deleted once the update has been handled.
        QVERIFY(!QFile::exists(fx.sys(QStringLiteral("instDmy.txt"))));
        QCOMPARE(readBytes(fx.root(QStringLiteral("Readme.txt"))), QByteArray("readme\r\n"));
        // Every file has left the program folder; only the help folder stays, as the next check
        // shows.
        QCOMPARE(QDir(fx.paths.systemDir).entryList(QDir::Files), QStringList());
        QVERIFY(QFileInfo(fx.sys(QStringLiteral("help"))).isDir());

        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        // The one message of the whole run announces the end of the install; the window closes
        // itself after it.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("インストールは終わりました。\rコルベナを一旦終了します。")});
        // What the update switched on is kept.
        PetComSettings pet;
        // readPetCom returns the list of read problems, so an empty list means the file was read
        // without error.
        QVERIFY(readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9).isEmpty());
        // Option flags 7 and 8 and the first two row colours set by the update survive the close
        // of the update run.
        QCOMPARE(flagAt(pet.optionFlags, 7), u'1');
        QCOMPARE(flagAt(pet.optionFlags, 8), u'1');
        QCOMPARE(pet.rowColors[0], 16768956);
        QCOMPARE(pet.rowColors[1], 13092807);
    }

    // An installed root at data version 250 with an old sample: the update clears the old sample
    // folder and lays out the program folder's sample files, splitting them between the mid class
    // folder and the sample's own folder, with one message.
    void updateReplacesAnOldSample()
    {
        Fixture fx;
        PetComSettings old;
        // 250 is older than the version this build writes, so the update's upgrade steps apply.
        old.dataVersion = 250;
        old.masterPath = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        QVERIFY(writePetCom(fx.paths.dataRoot, old).isEmpty());
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/サンプル/十姉妹サンプル/old.Txt")), "old"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("instDmy.txt")), ""));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("十姉妹サンプル.csv")), "csv"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("columList.ini")), "col"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("サンプル.idx")), "idx"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("BAP1-1.txt")), "page"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("Readme.txt")), "readme"));
        QVERIFY(writeBytes(fx.sys(QStringLiteral("bird.jpg")), "jpg"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("サンプルが新しくなりました。")});
        const QString mid = fx.root(QStringLiteral("鳥類/サンプル/"));
        // The old sample folder's contents are gone.
        QVERIFY(!QFile::exists(mid + QStringLiteral("十姉妹サンプル/old.Txt")));
        // The sample table, the class index and the picture go into the mid class folder; the
        // column file and the page text go into the sample's own folder.
        QCOMPARE(readBytes(mid + QStringLiteral("十姉妹サンプル.csv")), QByteArray("csv"));
        QCOMPARE(readBytes(mid + QStringLiteral("十姉妹サンプル/columList.ini")), QByteArray("col"));
        QCOMPARE(readBytes(mid + QStringLiteral("サンプル.idx")), QByteArray("idx"));
        QCOMPARE(readBytes(mid + QStringLiteral("十姉妹サンプル/BAP1-1.txt")), QByteArray("page"));
        // Readme.txt is not put into the sample folder.
        QVERIFY(!QFile::exists(mid + QStringLiteral("十姉妹サンプル/Readme.txt")));
        QCOMPARE(readBytes(mid + QStringLiteral("bird.jpg")), QByteArray("jpg"));
        // As in any update, no file is left in the program folder.
        QCOMPARE(QDir(fx.paths.systemDir).entryList(QDir::Files), QStringList());
    }

    // Cage colours written under version 2.50 settings read as none (-1); an update run must leave
    // the version on disk at 250 so that the next normal start still applies that rule, and only
    // that start's close writes 279.
    void updateKeepsTheUpgradeRulesOfOldSettings()
    {
        FinchRoot fx;
        // Settings of version 2.50: cage colours written then are read as none.
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        MinComSettings min;
        readMinCom(fx.paths.dataRoot, pet, sub, min);
        // Any value other than -1 shows whether the upgrade rule ran.
        min.cageColors.fill(5);
        QVERIFY(writeMinCom(fx.paths.dataRoot, pet, sub, min).isEmpty());
        pet.dataVersion = 250;
        QVERIFY(writePetCom(fx.paths.dataRoot, pet).isEmpty());
        QVERIFY(writeBytes(fx.paths.systemDir + QStringLiteral("/instDmy.txt"), ""));
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            QCOMPARE(form.instKind, 2);
            QCOMPARE(form.min.cageColors[0], -1);
            // The update run's constructor does not raise the version on disk.
            QCOMPARE(fileLines(fx.root(QStringLiteral("PetCom.ini"))).at(0), QStringLiteral("250"));
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        }
        // The update run kept the old version, so the next start still upgrades what it reads.
        QCOMPARE(fileLines(fx.root(QStringLiteral("PetCom.ini"))).at(0), QStringLiteral("250"));
        {
            TForm1 form(fx.paths);
            // The marker was removed by the update run, so this start is a normal one (instKind
            // 0).
            QCOMPARE(form.instKind, 0);
            QCOMPARE(form.min.cageColors[0], -1);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QVERIFY(form.close());
        }
        // The close of a normal start writes the current version.
        QCOMPARE(fileLines(fx.root(QStringLiteral("PetCom.ini"))).at(0), QStringLiteral("279"));
        // Reread with the local pet still at version 250, so the cage colours again come back as
        // -1.
        readMinCom(fx.paths.dataRoot, pet, sub, min);
        QCOMPARE(min.cageColors[0], -1);
    }

    // A version 1.00 PetCom.ini has no row colour lines; after an update run the file must read
    // back with the update's row colours and every later value still on its own line, and the
    // stored version must stay old enough for earlier upgrades to run.
    void updateOfTheFirstVersionKeepsItsSettingsReadable()
    {
        FinchRoot fx;
        // A PetCom.ini of version 1.00: it has no row colours.
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        pet.dataVersion = 100;
        // A value that appears nowhere else in the file, so its lines can be found and removed.
        pet.rowColors.fill(777777);
        pet.restoreCaptions[0] = QStringLiteral("前々回分");
        pet.dailyBackupTime = QStringLiteral("06:30");
        QVERIFY(writePetCom(fx.paths.dataRoot, pet).isEmpty());
        QStringList lines = fileLines(fx.root(QStringLiteral("PetCom.ini")));
        // removeAll returns the number of lines dropped; 17 proves the marker value sat only on
        // the row colour lines.
        QCOMPARE(lines.removeAll(QStringLiteral("777777")), 17);
        QVERIFY(text_file::writeLines(fx.root(QStringLiteral("PetCom.ini")), lines));
        QVERIFY(writeBytes(fx.paths.systemDir + QStringLiteral("/instDmy.txt"), ""));
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            // The marker makes this an update run.
            QCOMPARE(form.instKind, 2);
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        }
        // The update's row colours are read back, and every later line stays in its place.
        PetComSettings after;
        // The file read back has no read problems.
        QCOMPARE(readPetCom(fx.paths.dataRoot, after, QStringLiteral("x"), 9), QStringList());
        QCOMPARE(after.rowColors[0], 16768956);
        QCOMPARE(after.restoreCaptions[0], QStringLiteral("前々回分"));
        QCOMPARE(after.dailyBackupTime, QStringLiteral("06:30"));
        QVERIFY(after.dataVersion < 114); // the older files' upgrades still run
    }

    // A marker that cannot be deleted (here a folder holding a file) is reported once with the
    // failed path, the run still counts as an update, and the next start is a normal one with no
    // message, though the folder is still there.
    void markerThatCannotBeDeletedIsHandledOnce()
    {
        Fixture fx;
        // A marker that cannot be deleted (a folder of that name stands for any failed deletion).
        QVERIFY(writeBytes(fx.sys(QStringLiteral("instDmy.txt/x")), "x"));
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            QCOMPARE(form.instKind, 2);
            // Exactly one message, which starts with the marker path and the failed-deletion text;
            // the system's reason may follow.
            QCOMPARE(messages.texts().size(), 1);
            QVERIFY(messages.texts().at(0).startsWith(fx.sys(QStringLiteral("instDmy.txt")) +
                                                      QStringLiteral("の削除に失敗しました。")));
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        }
        // Clears the first run's messages so the second start is judged on its own.
        messages.messages.clear();
        TForm1 form(fx.paths);
        QCOMPARE(form.instKind, 0);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QVERIFY(form.isVisible());
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(form.close());
    }

    // With the program folder reported read-only the marker cannot be removed, yet the update runs
    // only once; a marker with a later modification time counts as an update again.
    void markerInAReadOnlyProgramFolder()
    {
        Fixture fx;
        QVERIFY(writeBytes(fx.sys(QStringLiteral("instDmy.txt")), ""));
        // Global switch; it is turned off at the end of this test.
        app_paths::setProgramFolderReadOnly(true);
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            QCOMPARE(form.instKind, 2);
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
        }
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("インストールは終わりました。\rコルベナを一旦終了します。")});
        // The marker is still in place, because the folder is read-only.
        QVERIFY(QFile::exists(fx.sys(QStringLiteral("instDmy.txt"))));
        {
            TForm1 form(fx.paths);
            // The same marker does not start a second update.
            QCOMPARE(form.instKind, 0);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QVERIFY(form.isVisible());
            QVERIFY(form.close());
        }
        // A later update drops a new marker: it is an update again.
        QVERIFY(writeBytes(fx.sys(QStringLiteral("instDmy.txt")), "new"));
        QFile marker(fx.sys(QStringLiteral("instDmy.txt")));
        QVERIFY(marker.open(QIODevice::ReadWrite));
        // Pushes the modification time 60 seconds ahead so the new marker differs from the handled
        // one even when both are written within the same second.
        QVERIFY(marker.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        marker.close();
        {
            TForm1 form(fx.paths);
            QCOMPARE(form.instKind, 2);
        }
        app_paths::setProgramFolderReadOnly(false);
    }

    // A first start with default settings puts the whole frame inside the screen's available area
    // and leaves room for the title bar above the window.
    void firstStartPlacesTheWindowOnScreen()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const QRect available = form.screen()->availableGeometry();
        QVERIFY(available.contains(form.frameGeometry()));
        QVERIFY(form.geometry().top() > available.top()); // room for the title bar
        QVERIFY(form.close());
    }

    // placeWindow takes the stored rectangle, the available area, the frame margins and the tool
    // bar's minimum width, and returns the window rectangle without frame.
    void placesTheWindow_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<QRect>("placed");
        const QRect full(0, 0, 1920, 1040);
        const QMargins titleBar(0, 30, 0, 0);
        // Worked cases: a rectangle at the top edge moves down by the frame top (0 to 30) and
        // widens to minWidth 1000; a height of 800 on a 720 screen becomes 720 - 30 = 690; a
        // minWidth of 1500 on a 1280 screen is cut to 1280; x 3000 becomes 1920 - 800 = 1120; side
        // panels at 64,27 shift the window to x 64, y 27 + 30 = 57.
        QTest::newRow("new file: below the title bar, tool bar shown")
            << QRect(0, 0, 900, 800) << full << titleBar << 1000 << QRect(0, 30, 1000, 800);
        QTest::newRow("kept where it was")
            << QRect(100, 120, 800, 600) << full << titleBar << 0 << QRect(100, 120, 800, 600);
        QTest::newRow("taller than the screen")
            << QRect(0, 0, 900, 800) << QRect(0, 0, 1280, 720) << titleBar << 0 << QRect(0, 30, 900, 690);
        QTest::newRow("tool bar wider than the screen")
            << QRect(0, 0, 900, 800) << QRect(0, 0, 1280, 1024) << titleBar << 1500 << QRect(0, 30, 1280, 800);
        QTest::newRow("off the right edge")
            << QRect(3000, 100, 800, 600) << full << titleBar << 0 << QRect(1120, 100, 800, 600);
        QTest::newRow("panels at the left and top")
            << QRect(0, 0, 900, 800) << QRect(64, 27, 1856, 1053) << titleBar << 0 << QRect(64, 57, 900, 800);
        // Width 0 takes the whole screen: width 1920, height 1040 - 30 = 1000, with the stored
        // height ignored.
        QTest::newRow("width 0: the whole screen")
            << QRect(0, 0, 0, 800) << full << titleBar << 0 << QRect(0, 30, 1920, 1000);
        // Margins on every side: x 4, y 28, width 800 - 4 - 4 = 792, height 800 - 28 - 4 = 768,
        // and minWidth 1000 gives way to the screen width.
        QTest::newRow("frame on every side") << QRect(0, 0, 900, 800) << QRect(0, 0, 800, 800) << QMargins(4, 28, 4, 4)
                                             << 1000 << QRect(4, 28, 792, 768);
    }

    void placesTheWindow()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(int, minWidth);
        QFETCH(QRect, placed);
        // Converts the QRect into the program's Rect of left, top, width and height, which
        // placeWindow takes.
        const Rect r{stored.left(), stored.top(), stored.width(), stored.height()};
        QCOMPARE(TForm1::placeWindow(r, available, frame, minWidth), placed);
    }

    // The close-without-saving action asks first with OK and Cancel, Cancel being the default:
    // Cancel keeps the window and the change flag, and OK closes the window, clears save1On and
    // asks no save question.
    void forcedExitAsksFirst()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.save1On = 1;
        // Answers are taken in order, one for each question.
        messages.answers = {msg::ResultCancel};
        form.notSaveClose->trigger();
        QVERIFY(form.isVisible());
        QCOMPARE(form.save1On, 1);
        QCOMPARE(messages.messages.last().text, QStringLiteral("保存無しで終了します。"));
        QCOMPARE(messages.messages.last().buttons, msg::Ok | msg::Cancel);
        QCOMPARE(messages.messages.last().defaultButton, int(msg::DefCancel));
        messages.answers = {msg::ResultOk};
        form.notSaveClose->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.save1On, 0);
        // The first and second asks only: OK closes without the usual question about saving the
        // changes.
        QCOMPARE(messages.messages.size(), 2); // no save question after a forced exit
    }

    // A close with unsaved changes asks Yes, No or Cancel with Yes as the default; Cancel refuses
    // the close (close() returns false) and No closes without saving.
    void closeAsksWhenChanged()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.save1On = 1;
        messages.answers = {msg::ResultCancel};
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(messages.messages.last().text, QStringLiteral("個体マスターが変更されています。\r保存しますか？"));
        QCOMPARE(messages.messages.last().buttons, msg::Yes | msg::No | msg::Cancel);
        QCOMPARE(messages.messages.last().defaultButton, int(msg::DefYes));
        messages.answers = {msg::ResultNo};
        QVERIFY(form.close());
    }

    // After a restore (petRestore) the close asks nothing and leaves PetCom.ini and subCom.ini
    // byte for byte as they were, even with save1On set.
    void closeAfterRestoreSavesNothing()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const QByteArray before = readBytes(fx.root(QStringLiteral("PetCom.ini")));
        const QByteArray subBefore = readBytes(fx.root(QStringLiteral("鳥類/フィンチ/subCom.ini")));
        form.petRestore = true;
        form.save1On = 1;
        QVERIFY(form.close());
        QCOMPARE(messages.messages.size(), 0);
        QCOMPARE(readBytes(fx.root(QStringLiteral("PetCom.ini"))), before);
        QCOMPARE(readBytes(fx.root(QStringLiteral("鳥類/フィンチ/subCom.ini"))), subBefore);
    }

    // A settings save whose rename step fails reports the severe write error and keeps the old
    // PetCom.ini; the failure is switched off again before the close, so the close writes
    // normally.
    void failedSettingsWriteIsReported()
    {
        Fixture fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const QByteArray before = readBytes(fx.root(QStringLiteral("PetCom.ini")));
        // Every rename done through safe_write fails until this is reset.
        safe_write::setFault(safe_write::Fault::Rename);
        form.FileSave->trigger();
        safe_write::setFault(safe_write::Fault::None);
        QVERIFY(messages.texts().contains(
            QStringLiteral("重大エラー！　コマンドファイルが書き込みできません。\r〔ファイル．．．初期設定に戻す〕を行って下さい。")));
        QCOMPARE(readBytes(fx.root(QStringLiteral("PetCom.ini"))), before);
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
