#include "finch_root.h"
#include "model/core/file_utils.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/master/open_class.h"
#include "test_support.h"
#include "ui/master/main_window.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

const ClassNames kFinch{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("十姉妹")};
const ClassNames kJava{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("文鳥")};

// Every file under a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(f, readBytes(dir.filePath(f)));
    for (const QString& d : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        for (auto [name, bytes] : snapshot(dir.filePath(d)).asKeyValueRange())
            files.insert(d + u'/' + name, bytes);
    return files;
}

// 文鳥 gets a master of its own and settings of an older pairing-data level, so that opening it has
// something to say.
void prepareJavaSparrows(const FinchRoot& fx)
{
    const DataRoot root(fx.paths.dataRoot);
    QByteArray master = readBytes(root.masterFile(kFinch));
    master.replace("BB1-", "BB2-");
    QVERIFY(writeBytes(root.masterFile(kJava), master));
    PetComSettings pet;
    QVERIFY(loadPetCom(root.petCom(), pet).error.isEmpty());
    pet.bigClassName = kJava.big;
    pet.midClassName = kJava.mid;
    SubComSettings sub;
    sub.smallClassName = kJava.small;
    MinComSettings min;
    QVERIFY(readMinCom(root.path(), pet, sub, min).isEmpty());
    setFlag(min.minFlags, flag_pos::pairDataLevel, u'1');
    QVERIFY(writeMinCom(root.path(), pet, sub, min).isEmpty());
}

void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The model opened by names holds what the window shows.
void compareWithWindow(const OpenClass& model, const TForm1& form)
{
    QCOMPARE(model.names(), form.openedClass().names());
    QCOMPARE(model.masterFnum, form.masterFnum);
    QCOMPARE(model.midClassCode(), form.midClassCode());
    QCOMPARE(model.columns, form.columns);
    QCOMPARE(model.positions.pos, form.positions.pos);
    QCOMPARE(model.min, form.min);
    const int last = countMaxMline(form.master, form.positions.wcod());
    QVERIFY(last > 0);
    QCOMPARE(countMaxMline(model.master, model.positions.wcod()), last);
    for (int row = 1; row <= last; ++row)
        QCOMPARE(model.master.row(row), form.master.row(row));
}

} // namespace

Q_DECLARE_METATYPE(ClassNames)

// The open class as one model: the window and korvena-cli open a class the same way.
class TestOpenClass : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyOpenSeesWhatTheWindowShows()
    {
        FinchRoot fx;
        prepareJavaSparrows(fx);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        {
            const auto before = snapshot(fx.paths.dataRoot);
            OpenClass model(DataRoot(fx.paths.dataRoot), OpenClass::Access::ReadOnly);
            const OpenClass::OpenResult r = model.open(kFinch, form.screenDpi());
            QCOMPARE(r.error, QString());
            compareWithWindow(model, form);
            QCOMPARE(snapshot(fx.paths.dataRoot), before);
        }

        // A class change in the window says what the model's notes say, in the same order.
        const qsizetype shown = messages.texts().size();
        choose(form.TitleComboBox, 1);
        QCOMPARE(form.sub.smallClassName, kJava.small);
        const QStringList windowNotes = messages.texts().mid(shown);
        QVERIFY(windowNotes.contains(QStringLiteral("データ変換のためペアリング記録を行って下さい。")));

        const auto before = snapshot(fx.paths.dataRoot);
        OpenClass model(DataRoot(fx.paths.dataRoot), OpenClass::Access::ReadOnly);
        const OpenClass::OpenResult r = model.open(kJava, form.screenDpi());
        QCOMPARE(r.error, QString());
        QCOMPARE(r.notes, windowNotes);
        compareWithWindow(model, form);
        QCOMPARE(model.codeClass().prefix(), QStringLiteral("BB2-"));
        QCOMPARE(model.smallFolder(), fx.root(QStringLiteral("鳥類/フィンチ/文鳥")));

        // Read-only: no save, and nothing written on the way.
        model.master.setCell(1, model.positions.wsex(), QStringLiteral("メス"));
        QCOMPARE(model.saveMasterAndColumns(kRunningVersion).outcome, OpenClass::SaveResult::Failed);
        QCOMPARE(snapshot(fx.paths.dataRoot), before);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // Settings that name no master file: the window opens the master of the class its boxes show, and
    // its title names that file.
    void startWithoutAStoredMasterPath()
    {
        FinchRoot fx;
        PetComSettings pet;
        readPetCom(fx.paths.dataRoot, pet, QStringLiteral("x"), 9);
        pet.masterPath.clear();
        writePetCom(fx.paths.dataRoot, pet);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.maxMline, 3);
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("個体マスター(") + fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")) + u')');
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void openRefusesClassesThatAreNotRegistered_data()
    {
        QTest::addColumn<ClassNames>("names");
        QTest::addColumn<QString>("error");
        QTest::newRow("big") << ClassNames{QStringLiteral("恐竜"), kFinch.mid, kFinch.small}
                             << QStringLiteral("大分類「恐竜」は有りません。");
        QTest::newRow("mid") << ClassNames{kFinch.big, QStringLiteral("カナリア"), kFinch.small}
                             << QStringLiteral("中分類「鳥類/カナリア」は登録されていません。");
        // No fallback to another small class: its rows would be taken for the ones asked for.
        QTest::newRow("small") << ClassNames{kFinch.big, kFinch.mid, QStringLiteral("錦華鳥")}
                               << QStringLiteral("小分類「鳥類/フィンチ/錦華鳥」は登録されていません。");
    }

    void openRefusesClassesThatAreNotRegistered()
    {
        QFETCH(ClassNames, names);
        QFETCH(QString, error);
        FinchRoot fx;
        OpenClass model(DataRoot(fx.paths.dataRoot), OpenClass::Access::ReadOnly);
        QCOMPARE(model.open(names, 96).error, error);
        QVERIFY(!model.isOpen);
    }

    // A class that cannot be opened leaves nothing to save: the rows of the class open before are not
    // written under the names of the one asked for.
    void failedOpenLeavesNothingToSave()
    {
        FinchRoot fx;
        const DataRoot root(fx.paths.dataRoot);
        OpenClass model(root);
        QCOMPARE(model.open(kFinch, 96).error, QString());
        QVERIFY(!model.open({kFinch.big, QStringLiteral("インコ"), kFinch.small}, 96).error.isEmpty());
        QVERIFY(!model.isOpen);
        const auto before = snapshot(fx.paths.dataRoot);
        QVERIFY(model.saveMasterAndColumns(kRunningVersion).outcome != OpenClass::SaveResult::Saved);
        QCOMPARE(snapshot(fx.paths.dataRoot), before); // no column file of インコ from フィンチ's columns
    }

    void savesMasterAndColumnsTogether()
    {
        FinchRoot fx;
        const DataRoot root(fx.paths.dataRoot);
        OpenClass model(root);
        QCOMPARE(model.open(kFinch, 96).error, QString());
        model.master.setCell(2, model.positions.wsex(), QStringLiteral("オス"));
        QCOMPARE(model.saveMasterAndColumns(kRunningVersion).outcome, OpenClass::SaveResult::Saved);
        QVERIFY(QFile::exists(root.smallColumnFile(kFinch)));

        OpenClass again(root, OpenClass::Access::ReadOnly);
        QCOMPARE(again.open(kFinch, 96).error, QString());
        QCOMPARE(again.master.cell(2, again.positions.wsex()), QStringLiteral("オス"));
        QCOMPARE(again.columns, model.columns);

        // A column file that cannot be read is never written over, nor the master with it.
        QVERIFY(writeBytes(root.smallColumnFile(kFinch), QByteArray("\0\0\0", 3)));
        const QByteArray master = readBytes(root.masterFile(kFinch));
        OpenClass damaged(root);
        QVERIFY(!damaged.open(kFinch, 96).error.isEmpty());
        QVERIFY(damaged.columnsUnreadable);
        QCOMPARE(damaged.saveMasterAndColumns(kRunningVersion).outcome, OpenClass::SaveResult::Failed);
        QCOMPARE(readBytes(root.smallColumnFile(kFinch)), QByteArray("\0\0\0", 3));
        QCOMPARE(readBytes(root.masterFile(kFinch)), master);
    }

    // A path the settings store is used only inside the root that is open: the same files of another root
    // (the one a copy came from) are taken in this one.
    void storedPathsStayInTheOpenRoot_data()
    {
        QTest::addColumn<QString>("stored"); // %o: another root that holds the same files
        QTest::addColumn<QString>("expected"); // %r: the open root
        QTest::newRow("in this root") << u"%r/鳥類/フィンチ/十姉妹.csv"_s << u"%r/鳥類/フィンチ/十姉妹.csv"_s;
        QTest::newRow("in another root") << u"%o/鳥類/フィンチ/十姉妹.csv"_s << u"%r/鳥類/フィンチ/十姉妹.csv"_s;
        QTest::newRow("index of another root") << u"%o/鳥類/フィンチ/フィンチ.idx"_s << u"%r/鳥類/フィンチ/フィンチ.idx"_s;
        QTest::newRow("Windows path") << u"C:\\Users\\u\\Korvening\\鳥類\\フィンチ\\フィンチ.idx"_s
                                      << u"%r/鳥類/フィンチ/フィンチ.idx"_s;
        QTest::newRow("no class folder") << u"%o/PetCom.ini"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void storedPathsStayInTheOpenRoot()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        FinchRoot fx;
        const QString copy = fx.dir.filePath(u"copy"_s);
        QCOMPARE(file_utils::copyFolderTree(fx.paths.dataRoot, copy), QString());
        const auto fill = [&](QString s) {
            return s.replace(u"%o"_s, fx.paths.dataRoot).replace(u"%r"_s, copy);
        };
        QCOMPARE(DataRoot(copy).anchoredPath(fill(stored)), fill(expected));
    }

    // A copied data root opens, saves and remembers its own files, never those of the root it came from.
    void copiedRootEditsItsOwnFiles()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        StartupPaths paths = fx.paths;
        paths.dataRoot = fx.dir.filePath(u"copy"_s);
        QCOMPARE(file_utils::copyFolderTree(fx.paths.dataRoot, paths.dataRoot), QString());
        const DataRoot original(fx.paths.dataRoot), copy(paths.dataRoot);
        const QByteArray originalMaster = readBytes(original.masterFile(kFinch));
        {
            TForm1 form(paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QCOMPARE(form.windowTitle(), u"個体マスター("_s + copy.masterFile(kFinch) + u')');
            form.master.setCell(1, 17, u"メモ"_s);
            form.markChanged();
            form.FileSaveClick();
            QVERIFY(form.close());
        }
        QCOMPARE(readBytes(original.masterFile(kFinch)), originalMaster);
        QVERIFY(readBytes(copy.masterFile(kFinch)).contains(sjis(u"メモ"_s)));
        PetComSettings pet;
        QVERIFY(loadPetCom(copy.petCom(), pet).error.isEmpty());
        QCOMPARE(pet.masterPath, copy.masterFile(kFinch));
    }
};


QTEST_MAIN(TestOpenClass)
#include "test_open_class.moc"
