/*
 * Checks the first-run setup end to end: the preset lists a Choice offers for each big class, the
 * names a user may add, and what setup::apply writes into a fresh data root from a program folder
 * holding the sample files. The Fresh fixture builds the temporary root and program folder and
 * drives open, chooseBig, chooseMid and apply in that order, so every test starts alike. The
 * interruption test stops the setup at its k-th file-changing call through runCutOffAt and checks
 * that undoInterruptedSetup empties the root, and that a second setup then gives the tree of an
 * uncut one. Later tests read the sample back through the pairing, master and lineage code to show
 * it opens and links up.
 */
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/lineage/inbreeding.h"
#include "model/lineage/page_source.h"
#include "model/master/codes.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/pairing/pair_page.h"
#include "model/setup/first_run_setup.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace test_support;
namespace setup = first_run_setup;

namespace {

// Fixed setup date, so every index line written carries 2026.03.04 and the trees of separate runs
// can be compared byte for byte.
const QDate kToday(2026, 3, 4);

// The folder of delivered sample files; its path is fixed by the build through the
// KORVENA_SAMPLE_DIR macro.
QString sampleDir()
{
    return QStringLiteral(KORVENA_SAMPLE_DIR);
}

// Only the decoded lines of text_file::readLines; the rest of its result is dropped.
QStringList lines(const QString& path)
{
    return text_file::readLines(path).lines;
}

// A fresh data root and a program folder holding the delivered sample files.
struct Fresh
{
    // Declared first on purpose: root and sys are built from dir, and members are initialised in
    // declaration order, so dir must exist before them.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("data"));
    QString sys = dir.filePath(QStringLiteral("program"));
    // The class record that apply fills in, built on the still-empty data root.
    OpenClass cls{DataRoot(root)};

    // With withSample false the program folder holds only the two program text files, which lets a
    // test check a setup without any delivered sample.
    explicit Fresh(bool withSample = true)
    {
        QDir().mkpath(sys);
        if (withSample)
            for (const QFileInfo& f : QDir(sampleDir()).entryInfoList(QDir::Files))
                QFile::copy(f.absoluteFilePath(), DataRoot::join(sys, f.fileName()));
        // Readme.txt and instDmy.txt are program files and are never to be copied as pages;
        // finchesAndTheSample checks that they stay out of the sample folder.
        writeBytes(DataRoot::join(sys, QStringLiteral("Readme.txt")), "readme\r\n");
        writeBytes(DataRoot::join(sys, QStringLiteral("instDmy.txt")), "");
    }
    QString at(const QString& rel) const { return DataRoot::join(root, rel); }
    // One whole setup: open the choice on the root, pick the big class by index and the mid class
    // by name, and pick a small class by name only when one is given.
    setup::Result apply(int big, const QString& mid, const QString& small)
    {
        setup::Choice c = setup::open(DataRoot(root));
        c.chooseBig(big);
        // indexOf gives -1 for a name that is not listed, and that -1 is passed to chooseMid
        // unchanged.
        c.chooseMid(int(c.midClasses.indexOf(mid)));
        // An empty small leaves smallSelected as chooseMid set it, which
        // choosingAMidClassSelectsNoSmallClass shows is -1.
        if (!small.isEmpty())
            c.smallSelected = int(c.smallClasses.indexOf(small));
        return setup::apply(c, cls, sys, kToday);
    }
};

} // namespace

class TestFirstRunSetup : public QObject
{
    Q_OBJECT

private slots:
    // A setup cut off at any call that changes a file (killed, or failing with EIO) is taken back whole by
    // the next start, which then offers the setup again; done again, it gives what an uncut setup gives.
    void interruptedSetupIsTakenBack()
    {
        // Snapshot of every file below root, hidden ones included, keyed by path relative to root,
        // so two roots can be compared as a whole.
        auto treeOf = [](const QString& root) {
            QMap<QString, QByteArray> t;
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Settings name the data root by its path: compared without it.
                t.insert(QDir(root).relativeFilePath(path), readBytes(path).replace(root.toLatin1(), "<root>"));
            }
            return t;
        };
        // The tree of one uncut setup with the same choice; every cut run must end either empty or
        // equal to it.
        QMap<QString, QByteArray> done;
        {
            Fresh fx;
            QVERIFY(fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs).ok());
            done = treeOf(fx.root);
            // A finished setup leaves no marker behind; a marker that is still present is what
            // tells a later start that a setup was cut off.
            QVERIFY(!QFileInfo::exists(setup::setupMarkerPath(DataRoot(fx.root))));
        }
        // Counts the cut points actually reached; the final check that it is above 20 keeps a hook
        // that never fires from passing.
        int cut = 0;
        // First kill (a forked child dies, its changes stay on disk), then EIO (in this process
        // the k-th call fails and the setup goes on to report it).
        for (const bool kill : {true, false}) {
            // Every call of the first steps (the lists and settings), then a sample of the file copies.
            for (int k = 1;; k += k < 40 ? 1 : 11) {
                Fresh fx;
                setup::Result result;
                // Fault 0 forks and kills the child at call k; EIO makes call k fail inside this
                // process.
                const CutOff run = runCutOffAt(k, kill ? 0 : EIO, [&] {
                    result = fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs);
                    return result.ok();
                });
                // crashed means the child ended without an exit status, which neither kind of cut
                // may cause.
                QVERIFY(!run.crashed);
                const bool reached = run.reached;
                // A failure stops the setup and is reported.
                if (!kill)
                    QVERIFY(!reached || !run.ok || treeOf(fx.root) == done);
                // k lies past the last file-changing call, so every larger k would be unreached
                // too.
                if (!reached)
                    break;
                ++cut;
                const QString where = u"%1 at call %2"_qs.arg(kill ? u"kill"_qs : u"EIO"_qs).arg(k);
                const DataRoot root(fx.root);
                // Marker present: the cut fell inside the setup, so the next start must take it
                // back.
                if (QFileInfo::exists(setup::setupMarkerPath(root))) {
                    // undoInterruptedSetup returns the message shown to the user at that start.
                    QCOMPARE(setup::undoInterruptedSetup(root),
                             u"前回の初期設定は途中で中断されました。初期設定をもう一度行います。"_qs);
                    QVERIFY2(!setup::holdsClasses(root) && !QFileInfo::exists(root.petKindFolder()), qPrintable(where));
                    // After the undo, safe_write finds no leftover files to clear.
                    QCOMPARE(safe_write::removeLeftovers(fx.root), QStringList());
                    QVERIFY2(!setup::open(root).alreadySetUp, qPrintable(where));
                    // What the next start does: a new class record, and the setup again.
                    OpenClass again(root);
                    setup::Choice c = setup::open(root);
                    c.chooseBig(6);
                    c.chooseMid(int(c.midClasses.indexOf(u"フィンチ"_qs)));
                    c.smallSelected = int(c.smallClasses.indexOf(u"十姉妹"_qs));
                    QVERIFY2(setup::apply(c, again, fx.sys, kToday).ok(), qPrintable(where));
                    QVERIFY2(treeOf(fx.root) == done, qPrintable(where));
                } else {
                    // Cut off before it began, or after it ended.
                    QCOMPARE(safe_write::removeLeftovers(fx.root), QStringList());
                    // Before the start the root is still empty, after the end it holds the full
                    // tree; any partial tree left without a marker fails here.
                    QVERIFY2(treeOf(fx.root).isEmpty() || treeOf(fx.root) == done, qPrintable(where));
                }
            }
        }
        QVERIFY(cut > 20);
    }

    void presetLists_data()
    {
        // Columns: the big-class index, its mid-class presets in order, the number of small
        // presets of the first mid class, and that first small name (empty when there is none).
        QTest::addColumn<int>("big");
        QTest::addColumn<QStringList>("mids");
        QTest::addColumn<int>("smallsOfFirst");
        QTest::addColumn<QString>("firstSmall");
        QTest::newRow("魚類") << 0 << QStringList{u"錦鯉"_qs, u"メダカ"_qs, u"熱帯魚"_qs, u"金魚"_qs, u"海水魚"_qs, u"川魚"_qs, u"その他"_qs} << 3 << u"紅白"_qs;
        QTest::newRow("猫") << 2 << QStringList{u"未登録"_qs} << 9 << u"スコティッシュホールド"_qs;
        QTest::newRow("爬虫類・両生類") << 4 << QStringList{u"未登録"_qs} << 11 << u"トカゲ"_qs;
        QTest::newRow("小動物") << 5 << QStringList{u"未登録"_qs} << 7 << u"うさぎ"_qs;
        QTest::newRow("鳥類") << 6 << QStringList{u"インコ・オウム"_qs, u"フィンチ"_qs, u"きじ・にわとり"_qs, u"その他"_qs} << 17 << u"セキセイインコ"_qs;
        QTest::newRow("大型哺乳類") << 7 << QStringList{u"未登録"_qs} << 0 << QString();
        QTest::newRow("その他") << 8 << QStringList{u"未登録"_qs} << 0 << QString();
    }

    void presetLists()
    {
        QFETCH(int, big);
        QFETCH(QStringList, mids);
        QFETCH(int, smallsOfFirst);
        QFETCH(QString, firstSmall);
        setup::Choice c;
        // A default Choice not opened on a root: the presets come without any file.
        c.chooseBig(big);
        QCOMPARE(c.midClasses, mids);
        // chooseBig selects the first mid class.
        QCOMPARE(c.midSelected, 0);
        QCOMPARE(c.smallClasses.size(), smallsOfFirst);
        QCOMPARE(c.smallName(), firstSmall); // the first small class is selected, when there is one
    }

    void choosingAMidClassSelectsNoSmallClass()
    {
        setup::Choice c;
        c.chooseBig(6);
        c.chooseMid(1);
        QCOMPARE(c.midName(), u"フィンチ"_qs);
        QCOMPARE(c.smallClasses.size(), 10);
        QCOMPARE(c.smallClasses.at(1), u"十姉妹"_qs);
        // chooseMid, unlike chooseBig, leaves no small class selected.
        QCOMPARE(c.smallSelected, -1);
        c.chooseMid(3); // "その他" of the birds has no presets
        QVERIFY(c.smallClasses.isEmpty());
    }

    void createdNames()
    {
        setup::Choice c;
        c.chooseBig(0);
        // Each rejected name below leaves the seven presets of big class 0 as they were.
        c.addMid(QString()); // an empty name changes nothing
        QCOMPARE(c.midClasses.size(), 7);
        c.addMid(u".."_qs); // nor one that is not a folder name
        c.addMid(u"a/b"_qs);
        QCOMPARE(c.midClasses.size(), 7);
        // The rejected names also leave the small selection where chooseBig put it.
        QCOMPARE(c.smallName(), u"紅白"_qs);
        c.addMid(u"ベタ"_qs);
        QCOMPARE(c.midName(), u"ベタ"_qs);
        QVERIFY(c.smallClasses.isEmpty()); // a typed mid class has no presets
        c.addSmall(QString());
        c.addSmall(u"."_qs);
        // Rejected small names select nothing, so smallSelected keeps the -1 that the typed mid
        // class gave.
        QCOMPARE(c.smallSelected, -1);
        QVERIFY(c.smallClasses.isEmpty());
        c.addSmall(u"トラディショナル"_qs);
        QCOMPARE(c.smallName(), u"トラディショナル"_qs);
    }

    void finchesAndTheSample()
    {
        Fresh fx;
        // A fresh root does not count as set up.
        QVERIFY(!setup::open(DataRoot(fx.root)).alreadySetUp);
        const setup::Result r = fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The only message names the folder the sample was copied to.
        QCOMPARE(r.messages, QStringList{u"サンプル画像は "_qs + fx.at(u"鳥類/サンプル/"_qs) + u" へコピーしました"_qs});

        // Both mid classes: the user's with "BB", the sample with "BA".
        QCOMPARE(lines(fx.at(u"PetKind/Bird.Text"_qs)), (QStringList{u"1,フィンチ,BB,済,"_qs, u"2,サンプル,BA,済,"_qs}));
        // The user's mid class gets the chosen small class as its only row, code BB1, dated
        // kToday.
        QCOMPARE(lines(fx.at(u"鳥類/フィンチ/フィンチ.idx"_qs)),
                 (QStringList{u" No,        品種名, 品種ｺｰﾄﾞ, 年月日, 登録, fNo,"_qs, u"  1,十姉妹,BB1,2026.03.04,済,1,"_qs}));
        // Each registered small class has its own master csv.
        QVERIFY(QFileInfo::exists(fx.at(u"鳥類/フィンチ/十姉妹.csv"_qs)));

        // The sample as its table of files says.
        const QString mid = fx.at(u"鳥類/サンプル/"_qs);
        // Paths below the sample mid folder, some directly in it and some in the small class's
        // folder 十姉妹サンプル.
        for (const char* rel : {"十姉妹サンプル.csv", "十姉妹サンプル/columList.ini", "pColumList.ini",
                                "十姉妹サンプル/Pair.idx", "サンプル.idx", "十姉妹サンプル/xColumList.ini",
                                "十姉妹サンプル/pEditList.ini", "十姉妹サンプル/BAP1-1.Txt", "BA1-1.jpg", "subCom.ini"})
            QVERIFY2(QFileInfo::exists(mid + QString::fromUtf8(rel)), rel);
        // The sample master is copied byte for byte.
        QCOMPARE(readBytes(mid + u"十姉妹サンプル.csv"_qs), readBytes(sampleDir() + u"/十姉妹サンプル.csv"_qs));
        // Every delivered *.Txt page lands in the small folder, none lost and none added.
        QCOMPARE(QDir(mid + u"十姉妹サンプル"_qs).entryList({u"*.Txt"_qs}).size(),
                 QDir(sampleDir()).entryList({u"*.Txt"_qs}).size());
        // The program's own text files are not pages.
        QVERIFY(!QFileInfo::exists(mid + u"十姉妹サンプル/Readme.txt"_qs));
        QVERIFY(!QFileInfo::exists(mid + u"十姉妹サンプル/instDmy.txt"_qs));

        // The settings: PetCom.ini names the sample, its subCom.ini uses pictures.
        PetComSettings pet;
        // The fields checked below show that the sample is the class that opens first.
        QVERIFY(loadPetCom(fx.at(u"PetCom.ini"_qs), pet).error.isEmpty());
        QCOMPARE(pet.bigClassName, u"鳥類"_qs);
        QCOMPARE(pet.bigClassIndex, 6);
        QCOMPARE(pet.midClassName, u"サンプル"_qs);
        QCOMPARE(pet.midClassIndex, 1);
        QCOMPARE(pet.smallClassName, u"十姉妹サンプル"_qs);
        QCOMPARE(pet.masterPath, mid + u"十姉妹サンプル.csv"_qs);
        QCOMPARE(pet.classIndexPath, mid + u"サンプル.idx"_qs);
        QCOMPARE(pet.rowColors[0], 16768956);
        QCOMPARE(pet.rowColors[1], 13092807);
        QCOMPARE(flagAt(pet.optionFlags, 7), u'1');
        SubComSettings sub;
        // subCom.ini is read with the data version taken from PetCom.ini, so PetCom must be loaded
        // first.
        QVERIFY(loadSubCom(mid + u"subCom.ini"_qs, pet.dataVersion, sub).error.isEmpty());
        QCOMPARE(sub.smallClassName, u"十姉妹サンプル"_qs);
        QCOMPARE(sub.pairUseImages, 1);
        QCOMPARE(sub.columnFilePath, mid + u"十姉妹サンプル/columList.ini"_qs);
        QCOMPARE(sub.pairColumnFilePath, mid + u"pColumList.ini"_qs);
        // Lineage figures of both classes tell the animals apart by their codes from the start.
        QCOMPARE(sub.figureSubItems[0], u"個体コード"_qs);
        // Selecting フィンチ on the setup's class record returns no error and loads that class's own
        // sub settings.
        QVERIFY(fx.cls.selectMid(0, u"フィンチ"_qs).isEmpty());
        QCOMPARE(fx.cls.sub.figureSubItems[0], u"個体コード"_qs);
    }

    void otherBigClasses_data()
    {
        QTest::addColumn<int>("big");
        QTest::addColumn<QString>("mid");
        QTest::addColumn<QString>("small");
        QTest::addColumn<QString>("kindFile");
        QTest::addColumn<QString>("kindLine");
        QTest::addColumn<QString>("indexLine");
        // Columns: the big-class index, mid and small names, the PetKind list file, its expected
        // line, and the second line of the mid class's index.
        QTest::newRow("fish") << 0 << u"錦鯉"_qs << u"紅白"_qs << u"Fish"_qs << u"1,錦鯉,FA,済,"_qs
                              << u"  1,紅白,FA1,2026.03.04,済,1,"_qs;
        // Large mammals have no small preset, so an empty small name makes apply register 無題 with
        // code LA1.
        QTest::newRow("large mammals: 未登録 and no small class")
            << 7 << u"未登録"_qs << QString() << u"lAnimal"_qs << u"1,未登録,LA,済,"_qs << u"  1,無題,LA1,2026.03.04,済,1,"_qs;
    }

    void otherBigClasses()
    {
        QFETCH(int, big);
        QFETCH(QString, mid);
        QFETCH(QString, small);
        QFETCH(QString, kindFile);
        QFETCH(QString, kindLine);
        QFETCH(QString, indexLine);
        Fresh fx;
        const setup::Result r = fx.apply(big, mid, small);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(lines(fx.at(u"PetKind/"_qs + kindFile + u".Text"_qs)), QStringList{kindLine});
        // bigClasses() gives the folder name of the big class for its index.
        const QString bigName = bigClasses()[size_t(big)].name;
        QCOMPARE(lines(fx.at(bigName + u'/' + mid + u'/' + mid + u".idx"_qs)).value(1), indexLine);
        // Without birds chosen the sample is the first bird class.
        QCOMPARE(lines(fx.at(u"PetKind/Bird.Text"_qs)), QStringList{u"1,サンプル,BA,済,"_qs});
    }

    void typedMidClassGetsAnUntitledSmallClass()
    {
        Fresh fx;
        setup::Choice c = setup::open(DataRoot(fx.root));
        // Big class 3 is written to 昆虫類 and PetKind/Insect.Text, as the checks below show.
        c.chooseBig(3);
        c.addMid(u"ゾウムシ"_qs);
        // No small class chosen or typed: apply registers 無題 with code IA1 and gives it a master.
        QVERIFY(setup::apply(c, fx.cls, fx.sys, kToday).ok());
        QCOMPARE(lines(fx.at(u"PetKind/Insect.Text"_qs)), QStringList{u"1,ゾウムシ,IA,済,"_qs});
        QCOMPARE(lines(fx.at(u"昆虫類/ゾウムシ/ゾウムシ.idx"_qs)).value(1), u"  1,無題,IA1,2026.03.04,済,1,"_qs);
        QVERIFY(QFileInfo::exists(fx.at(u"昆虫類/ゾウムシ/無題.csv"_qs)));
    }

    void aDataRootSetUpBeforeIsLeftAlone()
    {
        Fresh fx;
        // A class list already present in PetKind is enough for open to report alreadySetUp.
        QVERIFY(writeBytes(fx.at(u"PetKind/Bird.Text"_qs), sjis(u"1,文鳥,BA,済,\r\n"_qs)));
        const setup::Choice c = setup::open(DataRoot(fx.root));
        QVERIFY(c.alreadySetUp);
        // apply on such a choice succeeds without messages and writes nothing: the root keeps only
        // the file written here.
        const setup::Result r = setup::apply(c, fx.cls, fx.sys, kToday);
        QVERIFY(r.ok());
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(QDir(fx.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"PetKind"_qs});
        QCOMPARE(readBytes(fx.at(u"PetKind/Bird.Text"_qs)), sjis(u"1,文鳥,BA,済,\r\n"_qs));
    }

    void aFailedCopyStopsWithItsReason()
    {
        Fresh fx;
        // A folder where the sample's master goes: the copy fails, the classes made before stay.
        QVERIFY(QDir().mkpath(fx.at(u"鳥類/サンプル/十姉妹サンプル.csv/x"_qs)));
        const setup::Result r = fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs);
        QVERIFY(!r.ok());
        // The error begins with the source path in the program folder and a colon.
        QVERIFY2(r.error.startsWith(fx.sys + u"/十姉妹サンプル.csv: "_qs), qPrintable(r.error));
        QCOMPARE(lines(fx.at(u"PetKind/Bird.Text"_qs)).size(), 2);
        // The sample's index exists, so the classes are registered before the sample files are
        // copied.
        QVERIFY(QFileInfo::exists(fx.at(u"鳥類/サンプル/サンプル.idx"_qs)));
    }

    void withoutDeliveredFilesOnlyTheClassesAreMade()
    {
        Fresh fx(false);
        // The setup succeeds with no sample files in the program folder.
        QVERIFY(fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs).ok());
        // The sample class is registered with an empty master of its own.
        QCOMPARE(lines(fx.at(u"鳥類/サンプル/サンプル.idx"_qs)).value(1), u"  1,十姉妹サンプル,BA1,2026.03.04,済,1,"_qs);
        // An empty file, not a missing one.
        QCOMPARE(readBytes(fx.at(u"鳥類/サンプル/十姉妹サンプル.csv"_qs)), QByteArray());
    }

    void theSamplePagesReadBackUnchanged()
    {
        // Every delivered page and the index go through the program's readers and writers unchanged.
        const QDir dir(sampleDir());
        const QStringList pages = dir.entryList({u"*.Txt"_qs}, QDir::Files);
        // At least ten pages, so an empty or wrong sample folder cannot pass.
        QVERIFY(pages.size() >= 10);
        for (const QString& name : pages) {
            pairing::PairPage page;
            const pairing::PageRead read = pairing::readPage(dir.filePath(name), page);
            QVERIFY2(read.ok && !read.modified, qPrintable(name));
            // Writing the read page back out must give the file's own lines: a round trip with no
            // change.
            QCOMPARE(pairing::pageLines(page), text_file::readLines(dir.filePath(name)).lines);
        }
        pairing::PairIndex index;
        const pairing::IndexLoad load =
            pairing::loadPairIndex(dir.filePath(u"xColumList.ini"_qs), dir.filePath(u"Pair.idx"_qs), index);
        QVERIFY2(load.found && load.error.isEmpty(), qPrintable(load.error));
        QCOMPARE(index.lines(), text_file::readLines(dir.filePath(u"Pair.idx"_qs)).lines);
        // The highest index entry equals the number of page files.
        QCOMPARE(index.getIndexMax(), int(pages.size()));
    }

    void theSampleOpensCleanAndPassesTheCodeCheck()
    {
        Fresh fx;
        QVERIFY(fx.apply(6, u"フィンチ"_qs, u"十姉妹"_qs).ok());
        // Opened read-only, so checking the sample cannot change its files.
        OpenClass cls(DataRoot(fx.root), OpenClass::Access::ReadOnly);
        const OpenClass::OpenResult opened = cls.open(setup::sampleClass(), 96);
        QVERIFY2(opened.error.isEmpty(), qPrintable(opened.error));
        QCOMPARE(opened.notes, QStringList());
        QCOMPARE(cls.midClassCode(), u"BA"_qs);
        QCOMPARE(cls.masterFnum, u"1"_qs);
        QVERIFY(cls.columnReadError.isEmpty());
        // Rows are counted through the wcod column; the loops below go over rows 1 to birds.
        const int birds = countMaxMline(cls.master, cls.positions.wcod());
        QVERIFY(birds >= 80);
        // An empty result from validate means the master raised nothing.
        QVERIFY(!cls.validate(true).has_value());
        const pair_index::PairCodes pairs = pair_index::readPairCodes(cls.smallFolder());
        QVERIFY(pairs.error.isEmpty());
        // An empty result: every pair code used in the master passes the code check against
        // Pair.idx.
        QVERIFY(!codes::checkPairCodes(cls.master, cls.columns, cls.positions, pairs.codes).has_value());

        // Sold and dead birds, six generations, a page for every pair that produced young.
        int sold = 0, dead = 0;
        QSet<QString> parentPairs;
        for (int r = 1; r <= birds; ++r) {
            // Counts rows with a value in the whsk column, rows whose whis cell contains 死, and
            // collects the distinct wpco codes.
            sold += !cls.master.cell(r, cls.positions.whsk()).isEmpty();
            dead += cls.master.cell(r, cls.positions.whis()).contains(u'死');
            if (!cls.master.cell(r, cls.positions.wpco()).isEmpty())
                parentPairs.insert(cls.master.cell(r, cls.positions.wpco()));
        }
        QVERIFY(sold >= 3);
        QVERIFY(dead >= 2);
        // Each of those pair codes must be listed in Pair.idx and have its own page file.
        for (const QString& p : std::as_const(parentPairs)) {
            QVERIFY2(pairs.codes.contains(p), qPrintable(p));
            QVERIFY(QFileInfo::exists(DataRoot(fx.root).pageFile(setup::sampleClass(), p)));
        }
        QVERIFY(parentPairs.size() >= 10);
        // The pairs as the lineage reads them through their pages: a crossing, and long lines of descent.
        QHash<QString, QStringList> pairOf; // own pair code -> male, female
        // Rows are grouped by their wmco code, gathering their wcod codes; each group must come
        // out with exactly two.
        for (int r = 1; r <= birds; ++r) {
            const QString own = cls.master.cell(r, cls.positions.wmco());
            if (!own.isEmpty())
                pairOf[own].append(cls.master.cell(r, cls.positions.wcod()));
        }
        // ParentLinks takes the parents from the pages through filePageSource, and any read
        // failure shows in links.error().
        lineage::ParentLinks links(cls.master, cls.positions, lineage::filePageSource(cls));
        int crossings = 0, deepest = 0;
        for (const QStringList& pair : std::as_const(pairOf)) {
            QCOMPARE(pair.size(), 2);
            // found adds one for each pair in which a crossing is found; the depths keep the
            // deepest line reached on either side.
            const inbreeding::Crossing c = inbreeding::findCrossing(links, pair[0], pair[1], false);
            crossings += c.found;
            deepest = qMax(deepest, qMax(c.maleDepth, c.femaleDepth));
        }
        QVERIFY(links.error().isEmpty());
        QVERIFY(crossings >= 1);
        QVERIFY2(deepest >= 5, qPrintable(QString::number(deepest)));
        // Every row carries its display order, empty rows too: the birds stay on top when sorted by it.
        for (int r = 1; r < cls.master.rows(); ++r)
            QCOMPARE(cls.master.cell(r, cls.positions.wnrb()), QString::number(r));
    }
};

// Runs without a GUI application, since only model code is exercised.
QTEST_GUILESS_MAIN(TestFirstRunSetup)
#include "test_first_run_setup.moc"
