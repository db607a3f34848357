/*
 * Tests how the main window switches the open class with its big, mid and small class boxes on the
 * finch data root that FinchRoot sets up. Each slot builds a fresh root, opens TForm1 and waits
 * with QTRY_VERIFY until mStart is false before touching it. It then picks entries through choose
 * and checks the settings in pet and sub, the grid's master table and the files left on disk.
 * Several slots first write stale settings or their own class index files, to check that the
 * window resolves the class by its name and takes box, name and file number from one line. Slots
 * that set save1On or change cells clear save1On before closing.
 */
#include "ui/master/main_window.h"
#include "model/master/master_file.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace test_support;

namespace {

// setCurrentIndex alone never emits activated, which Qt sends only for a user's pick, so choose
// emits it by hand to run the same handlers a pick in the box would.
void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

// Changing the open class with the three class boxes.
class TestClassWindow : public QObject
{
    Q_OBJECT

private slots:
    // Index 1 of the big class box has no kind file, so the mid box can offer only 未登録 and the
    // small box only 無題. The master is an empty seven-row, 26-column table with no stored path,
    // and a 犬/未登録 folder is made on disk.
    void bigClassWithoutMidClasses()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        choose(form.ClassComboBox, 1); // 犬: no kind file
        QCOMPARE(form.pet.bigClassName, QStringLiteral("犬"));
        QCOMPARE(form.pet.liveBearing, 1);
        QCOMPARE(boxItems(form.midClassComboBox), QStringList{QStringLiteral("未登録")});
        QCOMPARE(boxItems(form.TitleComboBox), QStringList{QStringLiteral("無題")});
        QCOMPARE(form.master.rows(), 7);
        QCOMPARE(form.master.columns(), 26);
        QCOMPARE(form.master.cell(1, 2), QString());
        QCOMPARE(form.maxPanel()->text(), QStringLiteral("Max 0"));
        QVERIFY(form.pet.masterPath.isEmpty());
        QVERIFY(QFileInfo(fx.root(QStringLiteral("犬/未登録"))).isDir());
        // Back to the birds: the finch master again.
        choose(form.ClassComboBox, 6);
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QVERIFY(form.close());
    }

    // BB1-012 has a zero at the head of its number part, which fails validation. The window
    // validates before it switches, so with save1On set and Ok answered to correct the error, the
    // small class, the box and the cell all stay as they were.
    void failedValidationKeepsTheOldClass()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(2, 2, QStringLiteral("BB1-012"));
        form.save1On = 1;
        messages.answers = {msg::ResultOk}; // correct the error
        choose(form.TitleComboBox, 1);
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.sub.smallClassName, QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(2, 2), QStringLiteral("BB1-012"));
        QVERIFY(messages.texts().last().startsWith(QStringLiteral("2行目の「個体コード」数字部先頭がゼロとなっております。")));
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // 文鳥 has no master yet, so it opens empty with file number 2 and the cursor on row 1. Each
    // small class gets its own minCom.ini, and going back to 十姉妹 puts the cursor on row 3 again,
    // where it stood before the change.
    void smallClassKeepsItsRowAndItsSettings()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.ExtGrid1->setCurrentCell(3, 3);
        choose(form.TitleComboBox, 1); // 文鳥: no master yet
        QCOMPARE(form.sub.smallClassName, QStringLiteral("文鳥"));
        QCOMPARE(form.masterFnum, QStringLiteral("2"));
        QCOMPARE(form.master.cell(1, 2), QString());
        QCOMPARE(form.ExtGrid1->row(), 1);
        QVERIFY(QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/minCom.ini"))));
        QVERIFY(QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/文鳥/minCom.ini"))));
        QVERIFY(QFileInfo(fx.root(QStringLiteral("鳥類/フィンチ/MemoryBox"))).isDir());
        choose(form.TitleComboBox, 0);
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QCOMPARE(form.ExtGrid1->row(), 3);
        QCOMPARE(form.windowTitle(), QStringLiteral("個体マスター(") + fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")) + u')');
        // The class change can be undone: back to 文鳥 and forward again.
        QVERIFY(form.Undo1->isEnabled());
        QVERIFY(form.close());
    }

    // The edited cell and save1On make the window save 十姉妹.csv before it leaves the class. インコ
    // then has no class index, so the change stops with a message and the small box shows only 無題.
    // The kind file is compared byte for byte in Shift_JIS, with インコ and フィンチ both marked 済.
    void changedMasterIsSavedBeforeTheChange()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.master.setCell(2, 4, QStringLiteral("購入"));
        form.save1On = 1;
        choose(form.midClassComboBox, 0); // インコ: no class index
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("小分類ファイルが有りません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。"));
        QCOMPARE(boxItems(form.TitleComboBox), QStringList{QStringLiteral("無題")});
        QCOMPARE(form.master.rows(), 7);
        const QStringList saved = text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"))).lines;
        QVERIFY(saved[2].startsWith(QStringLiteral("2,十姉妹,BB1-2,メス,購入,")));
        QCOMPARE(test_support::readBytes(fx.root(QStringLiteral("PetKind/Bird.Text"))),
                 sjis(QStringLiteral("#1,インコ,BA,済,\r\n2,フィンチ,BB,済,\r\n3,保留中,BC,,\r\n")));
        QVERIFY(QFile::exists(fx.root(QStringLiteral("鳥類/インコ/subCom.ini"))));
        QVERIFY(form.close());
    }

    // After a column is inserted and undone, the switch away and back must read the master with 26
    // columns. The cells must still fall under their own captions, so sex and origin are read at
    // the positions the window computed.
    void columnUndoThenClassChangeKeepsFileAndColumnsTogether()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.ExtGrid1->setCurrentCell(3, 1);
        form.InsertColClick();
        QCOMPARE(form.columns.size(), 27);
        form.Undo1Click();
        QCOMPARE(form.columns.size(), 26);
        choose(form.TitleComboBox, 1);
        choose(form.TitleComboBox, 0);
        QCOMPARE(form.columns.size(), 26);
        QCOMPARE(form.master.cell(1, form.positions.wsex()), QStringLiteral("オス"));
        QCOMPARE(form.master.cell(1, form.positions.wgek()), QStringLiteral("自家生"));
        QVERIFY(form.close());
    }

    // The class change is an undo step of its own, so one undo brings back both the box text and
    // the finch master.
    void undoOfAClassChangeGoesBack()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        choose(form.TitleComboBox, 1);
        QCOMPARE(form.sub.smallClassName, QStringLiteral("文鳥"));
        form.Undo1Click(); // to the step taken before the change
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // The stored position points at 文鳥 while the stored name says 十姉妹; the name wins, giving file
    // number 1.
    void smallClassIsFoundByItsName()
    {
        FinchRoot fx;
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        sub.smallClassIndex = 1; // stale: the name says 十姉妹
        writeSubCom(fx.paths.dataRoot, pet, sub);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.masterFnum, QStringLiteral("1"));
        form.master.setCell(2, 4, QStringLiteral("購入"));
        // validateMaster(false) is expected to return false once 購入 is typed into row 2, column 4.
        QCOMPARE(form.validateMaster(false), false);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // The inner block ends the window's lifetime before the files are read, so whatever its close
    // and destructor write is on disk for the checks below.
    void midClassIsFoundByItsName()
    {
        FinchRoot fx;
        // A reset of the settings keeps the mid class's name but puts its position back to 0 (インコ).
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        pet.midClassIndex = 0;
        writePetCom(fx.paths.dataRoot, pet);
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
            QCOMPARE(form.pet.midClassIndex, 1);
            // maxMline is 3 here, as in the other slots that open the finch master.
            QCOMPARE(form.maxMline, 3);
            QVERIFY(form.close());
        }
        // The close wrote フィンチ's settings into its own folder only.
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/インコ/subCom.ini"))));
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        QCOMPARE(pet.midClassName, QStringLiteral("フィンチ"));
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        QCOMPARE(sub.smallClassName, QStringLiteral("十姉妹"));
    }

    // The index is replaced by two lines whose file numbers are 5 and 2. The stored small class
    // has neither a listed position nor a listed name, so the first line is taken whole: box index
    // 0, name 十姉妹 and fNo 5.
    void staleSmallClassTakesTheFirstItemWithItsFileNumber()
    {
        FinchRoot fx;
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/フィンチ/フィンチ.idx")),
                           sjis(QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,\r\n"
                                               "  1,十姉妹,BB1,2024.01.01,済,5,\r\n"
                                               "  2,文鳥,BB2,2024.01.02,済,2,\r\n"))));
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        sub.smallClassIndex = 7;
        sub.smallClassName = QStringLiteral("消えた種類");
        writeSubCom(fx.paths.dataRoot, pet, sub);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.TitleComboBox->currentIndex(), 0);
        QCOMPARE(form.masterFnum, QStringLiteral("5"));
        // The box, the file number and the open files name the same small class.
        QCOMPARE(form.sub.smallClassName, QStringLiteral("十姉妹"));
        QCOMPARE(form.sub.smallClassIndex, 0);
        QCOMPARE(form.openedClass().storedMasterPath(), fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        QCOMPARE(form.maxMline, 3);
        QVERIFY(form.close());
        // A small class read only from stale settings leaves no folder of its name behind.
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/消えた種類"))));
    }

    // A class change to a mid class whose stored small class is gone: box, name and file number all
    // come from one line of the class index.
    void smallClassAtAClassChangeComesFromOneLine_data()
    {
        // Each row gives the stored position and name, then the box index and the fNo text
        // expected once インコ is chosen.
        QTest::addColumn<int>("storedPosition");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("fNo");
        // Position 5 is past the two lines and the name is unlisted, so the first line is used:
        // セキセイ with fNo 4.
        QTest::newRow("stale position and name") << 5 << QStringLiteral("消えた種類") << 0 << QStringLiteral("4");
        // Position 0 would mean セキセイ, but the listed name オカメ wins, so box index 1 and fNo 6 both
        // come from its line.
        QTest::newRow("stale position, name listed") << 0 << QStringLiteral("オカメ") << 1 << QStringLiteral("6");
    }

    void smallClassAtAClassChangeComesFromOneLine()
    {
        QFETCH(int, storedPosition);
        QFETCH(QString, storedName);
        QFETCH(int, position);
        QFETCH(QString, fNo);
        FinchRoot fx;
        QVERIFY(QDir().mkpath(fx.root(QStringLiteral("鳥類/インコ"))));
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/インコ/インコ.idx")),
                           sjis(QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,\r\n"
                                               "  1,セキセイ,BA1,2024.01.01,済,4,\r\n"
                                               "  2,オカメ,BA2,2024.01.02,済,6,\r\n"))));
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        // pet is never written back, so the window still starts on フィンチ. The changed mid class
        // name only steers readSubCom and writeSubCom to インコ's settings.
        pet.midClassName = QStringLiteral("インコ");
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        sub.smallClassIndex = storedPosition;
        sub.smallClassName = storedName;
        writeSubCom(fx.paths.dataRoot, pet, sub);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        choose(form.midClassComboBox, 0);
        // The expected name follows from the position: 0 is the index's first line and 1 its
        // second.
        const QString name = position == 0 ? QStringLiteral("セキセイ") : QStringLiteral("オカメ");
        QCOMPARE(form.TitleComboBox->currentIndex(), position);
        QCOMPARE(form.masterFnum, fNo);
        QCOMPARE(form.sub.smallClassIndex, position);
        QCOMPARE(form.sub.smallClassName, name);
        QCOMPARE(form.pet.smallClassName, name);
        // The stored master path joins the mid class folder and the small class name, for example
        // 鳥類/インコ/オカメ.csv for the second row.
        QCOMPARE(form.openedClass().storedMasterPath(), fx.root(QStringLiteral("鳥類/インコ/") + name + QStringLiteral(".csv")));
        QVERIFY(form.close());
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/インコ/消えた種類"))));
    }

    // A mid class name the kind file no longer lists: the class that opens is the one the box shows.
    void midClassNotInTheKindFileOpensTheShownOne()
    {
        // The index written for インコ has one line, セキセイ with fNo 4, so any fallback to the first
        // small class lands there.
        FinchRoot fx;
        QVERIFY(QDir().mkpath(fx.root(QStringLiteral("鳥類/インコ"))));
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/インコ/インコ.idx")),
                           sjis(QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,\r\n"
                                               "  1,セキセイ,BA1,2024.01.01,済,4,\r\n"))));
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        // The stored mid class name, index 1, master path and class index path all point at a mid
        // class the kind file does not list.
        pet.midClassName = QStringLiteral("消えた中分類");
        pet.midClassIndex = 1;
        pet.masterPath = fx.root(QStringLiteral("鳥類/消えた中分類/十姉妹.csv"));
        pet.classIndexPath = fx.root(QStringLiteral("鳥類/消えた中分類/消えた中分類.idx"));
        writePetCom(fx.paths.dataRoot, pet);
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            // The window falls back to box index 0, and pet's mid class name and index are set to
            // match the box rather than the stored values.
            QCOMPARE(form.midClassComboBox->currentIndex(), 0);
            QCOMPARE(form.pet.midClassName, form.midClassComboBox->currentText());
            QCOMPARE(form.pet.midClassIndex, 0);
            QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("セキセイ"));
            QCOMPARE(form.masterFnum, QStringLiteral("4"));
            QCOMPARE(form.openedClass().storedMasterPath(), fx.root(QStringLiteral("鳥類/インコ/セキセイ.csv")));
            QVERIFY(form.close());
        }
        // No folder is made for the unlisted mid class. インコ gets its subCom.ini, the kind file
        // still starts with インコ, and the stored settings now name インコ.
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/消えた中分類"))));
        QVERIFY(QFile::exists(fx.root(QStringLiteral("鳥類/インコ/subCom.ini"))));
        QVERIFY(readBytes(fx.root(QStringLiteral("PetKind/Bird.Text"))).startsWith(sjis(QStringLiteral("#1,インコ,"))));
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        QCOMPARE(pet.midClassName, QStringLiteral("インコ"));
    }

    void smallClassColumnFileWithoutSubCom_data()
    {
        // An empty byte array means the file is removed and not written again; any other value is
        // written as the damaged content.
        QTest::addColumn<QByteArray>("subCom"); // empty: no subCom.ini
        QTest::newRow("no subCom.ini") << QByteArray();
        QTest::newRow("damaged subCom.ini") << QByteArray("\r\n\r\n");
    }

    // The user's column file is written into 十姉妹's folder with a changed caption and width on
    // column 2. Without usable subCom.ini content the window must still find 十姉妹 and read those
    // columns. After FileSaveClick no message may appear, the saved captions must match, and no
    // column file may appear in the mid class folder.
    void smallClassColumnFileWithoutSubCom()
    {
        QFETCH(QByteArray, subCom);
        FinchRoot fx;
        const QString subPath = fx.root(QStringLiteral("鳥類/フィンチ/subCom.ini"));
        QVERIFY(QFile::remove(subPath));
        if (!subCom.isEmpty())
            QVERIFY(writeBytes(subPath, subCom));
        ColumnDefs own = buildDefaultColumns(96);
        own[2].caption = QStringLiteral("自分の列");
        own[2].width = 123;
        const QString columnFile = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹/columList.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(columnFile).absolutePath()));
        QCOMPARE(writeColumnFile(columnFile, own, kRunningVersion), QString());
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QCOMPARE(form.sub.smallClassName, QStringLiteral("十姉妹"));
            QCOMPARE(form.columns[2].caption, QStringLiteral("自分の列"));
            QCOMPARE(form.maxMline, 3);
            form.FileSaveClick();
        }
        QCOMPARE(messages.texts(), QStringList());
        // Saved as it was read: the user's columns, never the defaults, and no file in the mid class.
        const ColumnDefs saved = readColumnFile(columnFile, QString(), 96).columns;
        QCOMPARE(saved.size(), own.size());
        for (int c = 0; c < own.size(); ++c)
            QCOMPARE(saved[c].caption, own[c].caption);
        QVERIFY(!QFile::exists(fx.root(QStringLiteral("鳥類/フィンチ/columList.ini"))));
    }

    // The reserve command only shows where the feature moved; Pairing being enabled shows that
    // window is reachable.
    void pairReserveHasMoved()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.PairReserve->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("ペアリング予約は「ペアリング記録．．．登録」に移転しました。"));
        QVERIFY(form.Pairing->isEnabled()); // the pairing window it points to is there
        QVERIFY(form.close());
    }

    // ReturnInit refuses while save1On is set. With save1On clear it asks with Cancel as the
    // default; Cancel leaves the window open, and Ok resets the settings and closes it. undoLimit
    // and dueSearchDays come back as 21 and figureSubItems[0] as 個体コード. The mid class and master
    // path are kept.
    void returnInitResetsTheSettings()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.pet.undoLimit = 5;
        // Today's backup exists: made a second ago, after the day's backup time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // The backup time is set to midnight so that today's backup, stamped a second ago, is
        // never the one missing.
        form.pet.dailyBackupTime = QStringLiteral("00:00");
        // The stamp is days since 1899-12-30 plus the fraction of the day. One second before noon
        // on day d gives d plus 43199000/86400000, about d + 0.49999.
        form.pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        form.sub.dueSearchDays = 40;
        form.sub.figureSubItems[0] = QStringLiteral("性別");
        form.save1On = 1;
        form.ReturnInit->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("保存後に行って下さい。"));
        form.save1On = 0;
        messages.answers = {msg::ResultCancel};
        form.ReturnInit->trigger();
        QCOMPARE(messages.messages.last().defaultButton, int(msg::DefCancel));
        QVERIFY(form.isVisible());
        messages.answers = {msg::ResultOk};
        form.ReturnInit->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("初期化完了しました。一旦終了します。"));
        QVERIFY(!form.isVisible());
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        // 21 is the value the reset stores in place of the 5 set above.
        QCOMPARE(pet.undoLimit, 21);
        QCOMPARE(pet.midClassName, QStringLiteral("フィンチ"));
        QCOMPARE(pet.masterPath, fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        SubComSettings sub;
        readSubCom(fx.paths.dataRoot, pet, sub);
        QCOMPARE(sub.dueSearchDays, 21);
        QCOMPARE(sub.figureSubItems[0], QStringLiteral("個体コード")); // as a new mid class has them
    }
};

QTEST_MAIN(TestClassWindow)
#include "test_class_window.moc"
