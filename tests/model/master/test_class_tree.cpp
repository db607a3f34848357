/*
 * Tests the pet class-tree model: the fixed table of big classes, reading and rewriting a big
 * class's kind file under PetKind, reading and creating small-class .idx lists, choosing a small
 * class from such a list, and mapping stored Windows paths to a local data folder. Each test
 * builds its files in its own QTemporaryDir. ReadKindData may update the PetComSettings it is
 * given (midClassIndex, midClassName, bigClassIndex), and writeKindFile writes the kind data back.
 * A leading '#' on a kind line marks the open mid class, and the tests check where that mark lands
 * on write and what selected becomes. safe_write::setFault injects a write failure for a single
 * call.
 */
#include "model/master/class_tree.h"
#include "model/core/safe_write.h"
#include "test_support.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

class TestClassTree : public QObject
{
    Q_OBJECT

    QString writeKind(const QTemporaryDir& dir, const QString& file, const QStringList& lines)
    {
        // Files go under PetKind/ because ReadKindData looks for a big class's kindFile there,
        // e.g. PetKind/Bird.Text for 鳥類.
        const QString path = dir.filePath(QStringLiteral("PetKind/") + file);
        // Every line, the last included, ends in CRLF, the same form writeKindFile produces, so
        // byte comparisons after a round trip line up.
        writeBytes(path, sjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }

private slots:
    void bigClassesAreFixed()
    {
        // Nine big classes, indexed 0 to 8; bigClassIndexOf returns -1 for a name that is not in
        // the table.
        QCOMPARE(bigClasses().size(), size_t(9));
        QCOMPARE(bigClasses()[6].name, QStringLiteral("鳥類"));
        QCOMPARE(bigClasses()[6].kindFile, QStringLiteral("PetKind/Bird.Text"));
        QCOMPARE(bigClasses()[6].codeLetter, u'B');
        QCOMPARE(bigClasses()[4].name, QStringLiteral("爬虫類・両生類"));
        QCOMPARE(bigClasses()[7].liveBearing, 1);
        QCOMPARE(bigClassIndexOf(QStringLiteral("その他")), 8);
        QCOMPARE(bigClassIndexOf(QStringLiteral("x")), -1);
    }

    void missingKindFileOffersUnregistered()
    {
        QTemporaryDir dir;
        PetComSettings pet;
        pet.bigClassName = QStringLiteral("犬");
        // With no kind file, ReadKindData still offers the single name 未登録 with lineCount 0, and
        // it creates the folder 犬/未登録 under the data root.
        const KindData kind = ReadKindData(dir.path(), pet, true);
        QCOMPARE(kind.midNames, QStringList{QStringLiteral("未登録")});
        QCOMPARE(kind.lineCount, 0);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("犬/未登録"))).isDir());
    }

    void kindFileWithoutRegisteredLines()
    {
        QTemporaryDir dir;
        // Neither line has 済 in its fourth cell, so no mid class is registered.
        writeKind(dir, QStringLiteral("Bird.Text"), {QStringLiteral("1,フィンチ,BA,,"), QStringLiteral("2,インコ,BB,未,")});
        PetComSettings pet;
        const KindData kind = ReadKindData(dir.path(), pet, false);
        // midNames falls back to 未登録 while lineCount still counts both lines, and the folder is
        // created even though false is passed.
        QCOMPARE(kind.midNames, QStringList{QStringLiteral("未登録")});
        QCOMPARE(kind.lineCount, 2);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("鳥類/未登録"))).isDir());
    }

    void startUpMarksTheOpenMidClass()
    {
        QTemporaryDir dir;
        // Only lines with 済 become entries of midNames and midClassList; the 保留 line has an empty
        // fourth cell and is left out of those lists.
        const QString path = writeKind(dir, QStringLiteral("Bird.Text"),
                                       {QStringLiteral("#1,インコ,BA,済,"), QStringLiteral("2,保留,BC,,"),
                                        QStringLiteral("3,フィンチ,BB,済,")});
        PetComSettings pet; // midClassName フィンチ
        pet.midClassIndex = 1;
        KindData kind = ReadKindData(dir.path(), pet, true);
        QCOMPARE(kind.midNames, (QStringList{QStringLiteral("インコ"), QStringLiteral("フィンチ")}));
        QCOMPARE(kind.midClassList, (QStringList{QStringLiteral("BA"), QStringLiteral("BB")}));
        // kindList still holds all three lines, including the unregistered one.
        QCOMPARE(kind.kindList.size(), 3);
        QCOMPARE(kind.kindList[2], QStringLiteral("#3,フィンチ,BB,済,"));
        // selected is a position among the registered names: フィンチ is the second registered name,
        // so 1, although it sits on the third line.
        QCOMPARE(kind.selected, 1);
        QCOMPARE(writeKindFile(dir.path(), pet, kind), QString());
        // On write the '#' leaves the first line and only the selected third line carries it; the
        // 保留 line is kept unchanged.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("1,インコ,BA,済,\r\n2,保留,BC,,\r\n#3,フィンチ,BB,済,\r\n")));
    }

    void startUpSelectsTheMidClassByItsName()
    {
        QTemporaryDir dir;
        writeKind(
            dir, QStringLiteral("Bird.Text"),
            {QStringLiteral("1,インコ,BA,済,"), QStringLiteral("2,保留,BC,,"), QStringLiteral("3,フィンチ,BB,済,")});
        PetComSettings pet;    // midClassName フィンチ
        pet.midClassIndex = 0; // as a reset of the settings leaves it
        const KindData kind = ReadKindData(dir.path(), pet, true);
        // The name wins over the stored index: 0 becomes 1, the position of フィンチ among the
        // registered names.
        QCOMPARE(pet.midClassIndex, 1);
        QCOMPARE(kind.selected, 1);
    }

    void startUpOpensTheShownMidClassWhenTheNameIsGone()
    {
        QTemporaryDir dir;
        const QString path = writeKind(
            dir, QStringLiteral("Bird.Text"),
            {QStringLiteral("1,保留,BC,,"), QStringLiteral("2,インコ,BA,済,"), QStringLiteral("3,フィンチ,BB,済,")});
        PetComSettings pet;
        pet.midClassName = QStringLiteral("消えた中分類");
        pet.midClassIndex = 1;
        KindData kind = ReadKindData(dir.path(), pet, true);
        // With the name gone, selected and midClassIndex both come out 0, and midClassName is
        // taken from that entry, インコ.
        QCOMPARE(kind.selected, 0);
        QCOMPARE(pet.midClassIndex, 0);
        QCOMPARE(pet.midClassName, QStringLiteral("インコ"));
        QCOMPARE(writeKindFile(dir.path(), pet, kind), QString());
        // The mark goes to インコ, which is the second line of the file because 保留 comes before it.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("1,保留,BC,,\r\n#2,インコ,BA,済,\r\n3,フィンチ,BB,済,\r\n")));
    }

    void changedBigClassFindsTheMarkedLine()
    {
        QTemporaryDir dir;
        writeKind(dir, QStringLiteral("Fish.Text"),
                  {QStringLiteral("1,錦鯉,FA,済,"), QStringLiteral("2,保留,FB,,"), QStringLiteral("#3,メダカ,FC,済,")});
        PetComSettings pet;
        pet.bigClassName = QStringLiteral("魚類");
        pet.midClassName = QStringLiteral("錦鯉");
        // With false for the big class read, the '#' line (メダカ, registered position 1) is chosen
        // over the stored name 錦鯉, which would give 0.
        const KindData kind = ReadKindData(dir.path(), pet, false);
        QCOMPARE(kind.selected, 1);
        QCOMPARE(pet.midClassIndex, 1);
        QCOMPARE(pet.bigClassIndex, 0);
    }

    void sampleFoundWithoutMark()
    {
        QTemporaryDir dir;
        writeKind(dir, QStringLiteral("Bird.Text"), {QStringLiteral("#1,フィンチ,BB,済,"), QStringLiteral("2,サンプル,BA,済,")});
        PetComSettings pet;
        pet.midClassName = QStringLiteral("サンプル");
        // midClassIndex 0 would point at the marked フィンチ line.
        pet.midClassIndex = 0;
        const KindData kind = ReadKindData(dir.path(), pet, false);
        // The sample is found by its name even though another line carries the mark.
        QCOMPARE(pet.midClassIndex, 1);
        QCOMPARE(kind.selected, 1);
    }

    void oneLineKindFileKeepsItsMark()
    {
        QTemporaryDir dir;
        const QString path = writeKind(dir, QStringLiteral("Bird.Text"), {QStringLiteral("#1,インコ,BA,済,")});
        PetComSettings pet;
        pet.midClassName = QStringLiteral("インコ");
        KindData kind = ReadKindData(dir.path(), pet, true);
        QCOMPARE(writeKindFile(dir.path(), pet, kind), QString());
        // A file of one marked line round-trips byte for byte, so the mark survives when the only
        // line is also the selected one.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("#1,インコ,BA,済,\r\n")));
    }

    void failedKindWriteIsReported()
    {
        QTemporaryDir dir;
        const QString path = writeKind(dir, QStringLiteral("Bird.Text"), {QStringLiteral("1,フィンチ,BB,済,")});
        PetComSettings pet;
        KindData kind = ReadKindData(dir.path(), pet, true);
        // The fault covers just the writeKindFile call and is cleared before any QCOMPARE, because
        // a failing comparison returns early and would leave it set for later tests.
        safe_write::setFault(safe_write::Fault::Write);
        const QString message = writeKindFile(dir.path(), pet, kind);
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(message, QStringLiteral("中分類データ保存に失敗しました。"));
        // After the failed write the kind file keeps its old bytes, with no mark added.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("1,フィンチ,BB,済,\r\n")));
    }

    void classIndex_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("masterFnum");
        QTest::addColumn<int>("selected");
        // The header line is skipped: a file of the header alone reads as the single name 無題.
        const QString header = QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,\r\n");
        // masterFnum is the sixth cell of the selected row: row 2 is selected and its fNo is 3.
        QTest::newRow("two classes, second selected")
            << header + QStringLiteral("  1,十姉妹,BA1,2024.01.01,済,1,\r\n  2,文鳥,BA2,2024.01.02,済,3,\r\n") << 1
            << QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥")} << QStringLiteral("3") << 1;
        // The second row has only five cells; it is still named, but the list ends there and the
        // third row is never read, and masterFnum comes out as 1.
        QTest::newRow("five cells end the list")
            << header + QStringLiteral("  1,十姉妹,BA1,2024.01.01,済,1,\r\n  2,文鳥,BA2,2024.01.02,済\r\n  3,x,BA3,d,済,4,\r\n")
            << 1 << QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥")} << QStringLiteral("1") << 1;
        // The row with an empty name is left out, so position 0 maps to 文鳥 and masterFnum to its
        // fNo 7.
        QTest::newRow("empty names skipped")
            << header + QStringLiteral("  1,,BA1,,,,\r\n  2,文鳥,BA2,d,済,7,\r\n") << 0 << QStringList{QStringLiteral("文鳥")}
            << QStringLiteral("7") << 0;
        // A position past the end falls back to 0 and takes the first row's fNo.
        QTest::newRow("position beyond the list")
            << header + QStringLiteral("  1,十姉妹,BA1,d,済,5,\r\n") << 4 << QStringList{QStringLiteral("十姉妹")}
            << QStringLiteral("5") << 0;
        QTest::newRow("position beyond a longer list: the first, with its number")
            << header + QStringLiteral("  1,十姉妹,BA1,d,済,5,\r\n  2,文鳥,BA2,d,済,6,\r\n") << 4
            << QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥")} << QStringLiteral("5") << 0;
        QTest::newRow("header only") << header << 0 << QStringList{QStringLiteral("無題")} << QStringLiteral("1") << 0;
    }

    void classIndex()
    {
        QFETCH(QString, content);
        QFETCH(int, position);
        QFETCH(QStringList, names);
        QFETCH(QString, masterFnum);
        QFETCH(int, selected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("フィンチ.idx"));
        QVERIFY(writeBytes(path, sjis(content)));
        // readClassIndex takes the stored position and returns the names, the selected position
        // and the fNo of the chosen row.
        const ClassIndex index = readClassIndex(path, position);
        QCOMPARE(index.names, names);
        QCOMPARE(index.masterFnum, masterFnum);
        QCOMPARE(index.selected, selected);
        // A missing file is not an error: it gives 無題 with count 0 (its error stays empty, as the
        // later test checks).
        const ClassIndex missing = readClassIndex(dir.filePath(QStringLiteral("none.idx")), 0);
        QCOMPARE(missing.names, QStringList{QStringLiteral("無題")});
        QCOMPARE(missing.count, 0);
    }

    // A list that is there but cannot be read is told apart from a missing one, and never written over.
    void unreadableListsSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << QStringLiteral("dir") << QStringLiteral("通常のファイルではありません。");
        QTest::newRow("dangling link") << QStringLiteral("dangling") << QStringLiteral("No such file or directory");
    }

    void unreadableListsSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString kindPath = dir.filePath(QStringLiteral("PetKind/Bird.Text"));
        const QString indexPath = dir.filePath(QStringLiteral("フィンチ.idx"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PetKind"))));
        // Both the kind file and the index are made either as a folder or as a symlink whose
        // target does not exist.
        for (const QString& p : {kindPath, indexPath}) {
            if (kind == u"dir")
                QVERIFY(QDir().mkpath(p));
            else
                QVERIFY(QFile::link(p + QStringLiteral(".gone"), p));
        }
        PetComSettings pet;
        KindData data = ReadKindData(dir.path(), pet, true, false);
        QCOMPARE(data.midNames, QStringList{QStringLiteral("未登録")});
        // The error is a fixed prefix, the path, a fixed ending, a '\r' and then the reason, which
        // for a dangling link is the system's message.
        const QString kindError =
            QStringLiteral("中分類ファイル（") + kindPath + QStringLiteral("）が読み込めません。\r") + reason;
        QCOMPARE(data.error, kindError);
        // writeKindFile returns the read error instead of writing, and the next two checks confirm
        // that neither the folder nor the link was replaced by a file.
        QCOMPARE(writeKindFile(dir.path(), pet, data), kindError);
        QCOMPARE(QFileInfo(kindPath).isDir(), kind == u"dir");
        QVERIFY(!QFileInfo(kindPath).isFile());

        const ClassIndex index = readClassIndex(indexPath, 0);
        QCOMPARE(index.count, 0);
        QCOMPARE(index.error,
                 QStringLiteral("小分類ファイル（") + indexPath + QStringLiteral("）が読み込めません。\r") + reason);
        QCOMPARE(readClassIndex(dir.filePath(QStringLiteral("none.idx")), 0).error, QString());
        // 犬 has no file under PetKind, so a missing kind file yields an empty error, unlike one
        // that exists but cannot be read.
        pet.bigClassName = QStringLiteral("犬"); // no kind file: nothing wrong
        QCOMPARE(ReadKindData(dir.path(), pet, true, false).error, QString());
    }

    void choosesTheSmallClass_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("fNo");
        // chooseSmallClass looks for the name first; if the name is not found, it uses the stored
        // position when that is within 0..count-1 and otherwise 0, and returns that row's name and
        // fNo.
        QTest::newRow("by name") << QStringLiteral("文鳥") << 0 << 1 << QStringLiteral("文鳥") << QStringLiteral("3");
        QTest::newRow("name wins over a stale position")
            << QStringLiteral("十姉妹") << 1 << 0 << QStringLiteral("十姉妹") << QStringLiteral("4");
        QTest::newRow("unknown name, position within the list")
            << QStringLiteral("消えた種類") << 1 << 1 << QStringLiteral("文鳥") << QStringLiteral("3");
        // Example: 消えた種類 is not listed and 7 exceeds count 2, so position 0, 十姉妹, fNo 4.
        QTest::newRow("unknown name, position beyond the list")
            << QStringLiteral("消えた種類") << 7 << 0 << QStringLiteral("十姉妹") << QStringLiteral("4");
        QTest::newRow("no name") << QString() << 1 << 1 << QStringLiteral("文鳥") << QStringLiteral("3");
        QTest::newRow("negative position") << QString() << -1 << 0 << QStringLiteral("十姉妹") << QStringLiteral("4");
    }

    void choosesTheSmallClass()
    {
        QFETCH(QString, name);
        QFETCH(int, stored);
        QFETCH(int, position);
        QFETCH(QString, chosen);
        QFETCH(QString, fNo);
        ClassIndex index;
        index.names = {QStringLiteral("十姉妹"), QStringLiteral("文鳥")};
        index.fNos = {QStringLiteral("4"), QStringLiteral("3")};
        index.count = 2;
        const SmallClassChoice choice = chooseSmallClass(index, name, stored);
        QCOMPARE(choice.position, position);
        QCOMPARE(choice.name, chosen);
        QCOMPARE(choice.fNo, fNo);
    }

    void sameNameTwiceKeepsTheStoredLine()
    {
        ClassIndex index;
        index.names = {QStringLiteral("十姉妹"), QStringLiteral("文鳥"), QStringLiteral("文鳥")};
        index.fNos = {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("8")};
        index.count = 3;
        // 文鳥 appears at 1 and 2; the stored 2 also names 文鳥, so it is kept rather than the first
        // match, giving fNo 8.
        const SmallClassChoice choice = chooseSmallClass(index, QStringLiteral("文鳥"), 2);
        QCOMPARE(choice.position, 2);
        QCOMPARE(choice.fNo, QStringLiteral("8"));
    }

    void emptyClassIndexKeepsTheSmallClass()
    {
        ClassIndex index;
        index.names = {untitledSmallName()};
        // With count 0 and only the untitled name, the passed name is kept at position 0 with fNo
        // 1.
        const SmallClassChoice choice = chooseSmallClass(index, QStringLiteral("十姉妹"), 3);
        QCOMPARE(choice.name, QStringLiteral("十姉妹"));
        QCOMPARE(choice.position, 0);
        QCOMPARE(choice.fNo, QStringLiteral("1"));
    }

    void createsAMissingClassIndex()
    {
        QTemporaryDir dir;
        PetComSettings pet;
        const QString path = dir.filePath(QStringLiteral("フィンチ.idx"));
        // A new index gets the header and one 無題 row whose class code is the given code followed
        // by 0, whose count is 0 and whose fNo is 1; an empty return means success.
        QCOMPARE(createClassIndex(path, QStringLiteral("BB"), pet, 0, QDate(2024, 12, 31)), QString());
        QCOMPARE(readBytes(path), sjis(QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,\r\n"
                                                      "  1,無題,BB0,2025.01.01,0,1,\r\n")));
        // With 1 as the fourth argument the date cell takes another form, so only the end of the
        // file is compared.
        QCOMPARE(createClassIndex(path, QStringLiteral("BB"), pet, 1, QDate(2024, 6, 1)), QString());
        QVERIFY(readBytes(path).endsWith(sjis(QStringLiteral("  1,無題,BB0,06.06.02,0,1,\r\n"))));
        // The created file reads back as one 無題 entry with masterFnum 1.
        const ClassIndex index = readClassIndex(path, 0);
        QCOMPARE(index.names, QStringList{QStringLiteral("無題")});
        QCOMPARE(index.masterFnum, QStringLiteral("1"));
    }

    void storedWindowsPathsAreMapped()
    {
        QTemporaryDir dir;
        // A stored Windows path comes out under the local root with its trailing 魚類/その他/その他.idx
        // kept and written with forward slashes.
        QCOMPARE(localDataPath(QStringLiteral("C:\\Users\\a\\Documents\\Korvening\\魚類\\その他\\その他.idx"), dir.path()),
                 dir.path() + QStringLiteral("/魚類/その他/その他.idx"));
        QCOMPARE(localDataPath(QString(), dir.path()), QString());
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("鳥類/x.csv")), "x"));
        // A path that names an existing local file is returned unchanged, even when a different
        // root is given.
        QCOMPARE(localDataPath(dir.filePath(QStringLiteral("鳥類/x.csv")), QStringLiteral("/elsewhere")),
                 dir.filePath(QStringLiteral("鳥類/x.csv")));
    }
};

QTEST_GUILESS_MAIN(TestClassTree)
#include "test_class_tree.moc"
