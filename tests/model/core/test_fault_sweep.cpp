#include "model/core/file_utils.h"
#include "model/core/journal.h"
#include "model/core/safe_write.h"
#include "model/master/class_registration.h"
#include "model/master/data_check.h"
#include "model/master/open_class.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_registration.h"
#include "model/pairing/pair_session.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "test_support.h"

#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

using Tree = QMap<QString, QByteArray>;

// Every file below root by its relative path.
Tree treeOf(const QString& root)
{
    Tree t;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            t.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return t;
}

// The finch pedigree, written fresh into dir/data and opened.
struct Root
{
    QString path;
    OpenClass c;
    pairing::PairIndex index;

    // written: the fixture is written anew; else the root as it stands is opened.
    Root(const QString& dir, bool written) : path(DataRoot::join(dir, u"data"_s))
    {
        if (written) {
            QDir(path).removeRecursively();
            file_utils::copyFolderTree(fixturePath(u"root_finch"_s), path);
            PetComSettings pet;
            pet.dataVersion = kRunningVersion;
            pet.midClassIndex = 1;
            writePetCom(path, pet);
            if (!pedigree::write(path))
                qFatal("fixture");
        }
        c.root = DataRoot(path);
        if (const QString e = c.open(pedigree::finches(), 96).error; !e.isEmpty())
            qFatal("%s", qPrintable(e));
        pairing::loadPairIndex(c, index);
        // The pairing window's first opening writes its default slot links: that is not what is swept.
        pairing::PairSession s(c, index);
        s.open();
    }
};

// An operation on a freshly opened root; true when it reports success.
using Operation = std::function<bool(Root&)>;

bool saveMaster(Root& r)
{
    r.c.master.setCell(3, r.c.positions.wbik(), u"変更"_s);
    r.c.save1On = 1;
    return r.c.saveMasterAndColumns(kRunningVersion).outcome == OpenClass::SaveResult::Saved;
}

// A page saved while the master holds the parents' own pair codes it changed.
bool savePageWithParents(Root& r)
{
    pairing::PairSession s(r.c, r.index);
    if (!s.open().ok())
        return false;
    s.page.setText(pairing::SlotFree, u"棚3"_s);
    s.chooseParent(true, 15); // BB1-15 becomes the male of page 1
    return s.save(false).ok();
}

// A brood registered and the page saved with the young.
bool registerYoung(Root& r)
{
    pairing::PairSession s(r.c, r.index);
    if (!s.open().ok())
        return false;
    offspring::PageRef ref = s.pageRef();
    s.page.results[1][offspring::resultColumn(s.layout.columns, u"whmd"_s)] = u"2025.04.01"_s;
    s.page.results[1][offspring::resultColumn(s.layout.columns, u"wfuk"_s)] = u"2025.04.15"_s;
    s.page.results[1][offspring::resultColumn(s.layout.columns, u"wbra"_s)] = u"2"_s;
    s.pageModified = true;
    if (offspring::registerBrood(ref, offspring::planBroodRegistration(ref, 1, {})).written != 2)
        return false;
    return s.save(false).ok();
}

// A brood row inserted above registered young (registerYoung first): their sibling codes move with the page.
bool insertBroodRow(Root& r)
{
    pairing::PairSession s(r.c, r.index);
    if (!s.open().ok())
        return false;
    const pairing::Outcome o = s.insertResultRow(1);
    return o.ok() && o.messages.isEmpty();
}

bool newPair(Root& r, pairing::RegistrationMode mode)
{
    pairing::PairRegistration f(r.c, r.index, mode, {}, {});
    if (!f.choose(pairing::Side::Male, 15).accepted || !f.choose(pairing::Side::Female, 12).accepted)
        return false;
    return f.create(QDate(2025, 6, 1)).created;
}

bool insertColumn(Root& r)
{
    pairing::PairSession s(r.c, r.index);
    if (!s.open().ok())
        return false;
    return s.insertColumn(3).ok();
}

// フィンチ renamed with its folder, class index and kind file (and image cells of its masters).
bool renameMidClass(Root& r)
{
    class_registration::MidClassRegistration reg(r.c.root, u"鳥類"_s);
    reg.load();
    const int row = int(reg.registeredNames.indexOf(u"フィンチ"_s)) + 1;
    reg.table.setCell(row, 1, u"小鳥"_s);
    PetComSettings pet = r.c.pet;
    return reg.rename(row, u"フィンチ"_s, pet).isEmpty();
}

class_registration::SmallClassRegistration finchSmallClasses(Root& r)
{
    class_registration::SmallClassRegistration::Context ctx;
    ctx.root = r.c.root;
    ctx.bigName = u"鳥類"_s;
    ctx.midName = u"フィンチ"_s;
    ctx.midCode = u"BB"_s;
    ctx.oldNames = {u"十姉妹"_s, u"文鳥"_s};
    ctx.oldIndex = 0;
    return class_registration::SmallClassRegistration(ctx);
}

// 十姉妹 renamed with its master, folder of pages and the class index.
bool renameSmallClass(Root& r)
{
    auto reg = finchSmallClasses(r);
    reg.load();
    reg.table.setCell(1, 1, u"ジュウシマツ"_s);
    PetComSettings pet = r.c.pet;
    SubComSettings sub = r.c.sub;
    return reg.rename(1, u"十姉妹"_s, pet, sub).isEmpty();
}

bool addSmallClass(Root& r)
{
    auto reg = finchSmallClasses(r);
    reg.load();
    reg.table.setCell(3, 1, u"キンカ"_s);
    return reg.assignCode(3).isEmpty() && reg.save().ok;
}

// 十姉妹 deleted after the question: its master and its folder of pages go with its row.
bool deleteSmallClass(Root& r)
{
    auto reg = finchSmallClasses(r);
    reg.load();
    const auto saved = reg.deleteRow(1);
    return saved.ok && saved.message.isEmpty();
}

// 文鳥 deleted first (prepare): 十姉妹 is then the last small class, and the list goes with it.
bool deleteSecondSmallClass(Root& r)
{
    auto reg = finchSmallClasses(r);
    reg.load();
    return reg.deleteRow(2).ok;
}

bool addMidClass(Root& r)
{
    class_registration::MidClassRegistration reg(r.c.root, u"鳥類"_s);
    reg.load();
    int row = 1;
    while (!reg.name(row).isEmpty())
        ++row;
    reg.table.setCell(row, 1, u"カナリア"_s);
    return reg.assignCode(row) && reg.registerTable(false, false, u"フィンチ"_s).ok;
}

// A mid class with data of its own (prepare), deleted after the question with its folder.
bool giveInkoData(Root& r)
{
    return writeBytes(r.path + u"/鳥類/インコ/インコ.idx"_s, sjis(u" No,        品種名, 品種ｺｰﾄﾞ, 年月日, 登録, fNo,\r\n"_s)) &&
           writeBytes(r.path + u"/鳥類/インコ/セキセイ.csv"_s, "BA1-1,\r\n");
}
bool deleteMidClass(Root& r)
{
    class_registration::MidClassRegistration reg(r.c.root, u"鳥類"_s);
    reg.load();
    const int row = int(reg.registeredNames.indexOf(u"インコ"_s)) + 1;
    const auto result = reg.deleteRow(row, u"フィンチ"_s);
    return result.ok && result.message.isEmpty();
}

} // namespace

// Changes of several files cut off at every call that changes a file (killed, or failing with EIO or
// ENOSPC): after the next opening's recovery the files are all as before or all as after, and no
// temporary file or journal is left.
class TestFaultSweep : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        safe_write::setStepHook({});
        journal::setDataRoot({});
    }

    // A journal left behind: the clean-up keeps what it names, the next opening finishes it and says so;
    // a journal naming a file outside its data root, or that is no journal, is left alone and named.
    void journalLeftBehind()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(root + u"/鳥類"_s));
        const QString target = root + u"/鳥類/a.csv"_s;
        const QString temp = root + u"/鳥類/.a.csv.tmp-Ab12Cd"_s;
        writeBytes(target, "old");
        writeBytes(temp, "new");
        writeBytes(journal::path(root), journal::encode(root, {{temp, target}}));
        QCOMPARE(safe_write::removeLeftovers(root), QStringList());
        QVERIFY(QFileInfo::exists(temp));
        const journal::Recovery done = journal::recover(root);
        QCOMPARE(done.finished, QStringList{target});
        QCOMPARE(readBytes(target), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(journal::path(root)));
        QCOMPARE(journal::recoveryMessage(done), u"前回中断された保存を完了しました。\r"_s + target);
        QVERIFY(!journal::recover(root).found);

        for (const QByteArray& bad :
             {QByteArray("korvena-journal 1\n../.x.tmp-Ab12Cd\t../x\n"),
              QByteArray("korvena-journal 1\n鳥類/a.csv\t鳥類/b.csv\n"), QByteArray("garbage")}) {
            writeBytes(journal::path(root), bad);
            const journal::Recovery refused = journal::recover(root);
            QVERIFY(refused.found);
            QVERIFY(refused.finished.isEmpty());
            QVERIFY(!refused.error.isEmpty());
            QVERIFY(QFileInfo::exists(journal::path(root)));
            QCOMPARE(readBytes(target), QByteArray("new"));
        }
    }

    // Renames of a journal are made in its order and never over anything: a name taken by then keeps the
    // journal for the user to see.
    void journalRenamesFolders()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(root + u"/鳥類/旧"_s));
        writeBytes(root + u"/鳥類/旧/旧.idx"_s, "index");
        const journal::Step folder{root + u"/鳥類/旧"_s, root + u"/鳥類/新"_s, true};
        const journal::Step index{root + u"/鳥類/新/旧.idx"_s, root + u"/鳥類/新/新.idx"_s, true};
        const QByteArray bytes = journal::encode(root, {folder, index});
        QCOMPARE(bytes, QByteArray("korvena-journal 1\nmv\t") +
                            u"鳥類/旧\t鳥類/新\nmv\t鳥類/新/旧.idx\t鳥類/新/新.idx\n"_s.toUtf8());
        // Renames that leave their folder are no journal of ours.
        QList<journal::Step> steps;
        QVERIFY(!journal::decode(root, "korvena-journal 1\nmv\ta/b\tc/b\n", steps));
        QVERIFY(journal::decode(root, bytes, steps));
        QCOMPARE(steps.size(), 2);
        QVERIFY(steps[0].rename);

        writeBytes(journal::path(root), bytes);
        QCOMPARE(journal::recover(root).finished, (QStringList{folder.to, index.to}));
        QCOMPARE(readBytes(index.to), QByteArray("index"));
        // Done already: nothing is made twice.
        writeBytes(journal::path(root), bytes);
        QCOMPARE(journal::recover(root).error, QString());
        QCOMPARE(readBytes(index.to), QByteArray("index"));

        QVERIFY(QDir().mkpath(root + u"/鳥類/旧"_s));
        writeBytes(root + u"/鳥類/旧/x"_s, "other");
        writeBytes(journal::path(root), bytes);
        const journal::Recovery taken = journal::recover(root);
        QVERIFY(taken.error.startsWith(folder.to));
        QVERIFY(QFileInfo::exists(journal::path(root)));
        QCOMPARE(readBytes(root + u"/鳥類/旧/x"_s), QByteArray("other"));
        QCOMPARE(readBytes(index.to), QByteArray("index"));

        // The next change never writes its journal over one not finished: refused while it cannot be
        // finished, and finished first once it can.
        journal::setDataRoot(root);
        const QList<std::pair<QString, QByteArray>> files{{root + u"/鳥類/p.csv"_s, "p"}, {root + u"/鳥類/q.csv"_s, "q"}};
        const safe_write::Result refused = safe_write::writeFiles(files);
        QVERIFY(!refused.ok && !refused.committed);
        QVERIFY(refused.error.startsWith(u"前回の保存が完了していません。"_s));
        QCOMPARE(readBytes(journal::path(root)), bytes);
        QVERIFY(!QFileInfo::exists(files[0].first));
        QCOMPARE(QDir(root + u"/鳥類"_s).entryList(QDir::Files | QDir::Hidden), QStringList()); // no temporary file
        QVERIFY(QDir(root + u"/鳥類/旧"_s).removeRecursively());
        QVERIFY(QDir(root + u"/鳥類/新"_s).rename(u"新.idx"_s, u"旧.idx"_s));
        QVERIFY(QDir(root + u"/鳥類"_s).rename(u"新"_s, u"旧"_s));
        QVERIFY(safe_write::writeFiles(files));
        QVERIFY(!QFileInfo::exists(journal::path(root)));
        QCOMPARE(readBytes(index.to), QByteArray("index"));
        QCOMPARE(readBytes(files[1].first), QByteArray("q"));
        journal::setDataRoot({});
    }

    void sweep_data()
    {
        QTest::addColumn<Operation>("prepare"); // run before the sweep, never cut off
        QTest::addColumn<Operation>("operation");
        const Operation none;
        QTest::newRow("master and column file") << none << Operation(saveMaster);
        QTest::newRow("page with the parents' own pair codes") << none << Operation(savePageWithParents);
        QTest::newRow("brood registered with its page") << none << Operation(registerYoung);
        QTest::newRow("brood row moving sibling codes") << Operation(registerYoung) << Operation(insertBroodRow);
        QTest::newRow("new pair") << none << Operation([](Root& r) {
            return newPair(r, pairing::RegistrationMode::NewPairing);
        });
        QTest::newRow("simulated pair") << none << Operation([](Root& r) {
            return newPair(r, pairing::RegistrationMode::Simulation);
        });
        QTest::newRow("results column over every page") << none << Operation(insertColumn);
        QTest::newRow("mid class renamed") << none << Operation(renameMidClass);
        QTest::newRow("small class renamed") << none << Operation(renameSmallClass);
        QTest::newRow("small class added") << none << Operation(addSmallClass);
        QTest::newRow("small class deleted") << none << Operation(deleteSmallClass);
        QTest::newRow("last small class deleted") << Operation(deleteSecondSmallClass) << Operation(deleteSmallClass);
        QTest::newRow("mid class added") << none << Operation(addMidClass);
        QTest::newRow("mid class deleted") << Operation(giveInkoData) << Operation(deleteMidClass);
    }
    void sweep()
    {
        QFETCH(Operation, prepare);
        QFETCH(Operation, operation);
        QTemporaryDir dir;
        // The fixture with what prepare did, opened again as the operation finds it.
        auto fresh = [&] {
            auto r = std::make_unique<Root>(dir.path(), true);
            if (prepare) {
                journal::setDataRoot(r->path);
                if (!prepare(*r))
                    qFatal("prepare");
                r = std::make_unique<Root>(dir.path(), false);
            }
            journal::setDataRoot(r->path);
            return r;
        };
        Tree before;
        Tree done;
        {
            const auto r = fresh();
            // What verify finds (the fixture's short caption rows, whatever the page): the operation adds nothing,
            // so that every state verify calls healthy is one of the two compared below.
            auto findings = [&] {
                QSet<QString> found;
                for (const data_check::Finding& f : data_check::checkDataRoot(r->path).findings)
                    found.insert(f.what);
                return found;
            };
            before = treeOf(r->path);
            const QSet<QString> foundBefore = findings();
            QVERIFY(operation(*r));
            done = treeOf(r->path);
            QVERIFY(done != before);
            const QSet<QString> added = findings() - foundBefore;
            QVERIFY2(added.isEmpty(), qPrintable(QStringList(added.cbegin(), added.cend()).join(u'\n')));
        }
        int kills = 0;
        for (const int fault : {0, EIO, ENOSPC}) {
            for (int k = 1;; ++k) {
                const auto root = fresh();
                Root& r = *root;
                const CutOff cut = runCutOffAt(k, fault, [&] { return operation(r); });
                QVERIFY(!cut.crashed);
                const bool reached = cut.reached;
                const bool ok = cut.ok;
                const QString where = u"fault %1 at call %2"_s.arg(fault).arg(k);
                if (!reached) {
                    QVERIFY2(ok, qPrintable(where));
                    qInfo("%d calls cut off by fault %d, each consistent after recovery", k - 1, fault);
                    break;
                }
                if (fault == 0)
                    ++kills;
                // What the next opening does.
                const journal::Recovery recovered = journal::recover(r.path);
                QVERIFY2(recovered.error.isEmpty(), qPrintable(where + u' ' + recovered.error));
                QCOMPARE(safe_write::removeLeftovers(r.path), QStringList());
                const Tree now = treeOf(r.path);
                QVERIFY2(now == before || now == done, qPrintable(where));
                // A failure that left the old files is reported as one.
                if (fault != 0 && now == before)
                    QVERIFY2(!ok, qPrintable(where));
            }
        }
        QVERIFY(kills > 3);
    }
};

QTEST_GUILESS_MAIN(TestFaultSweep)
#include "test_fault_sweep.moc"
