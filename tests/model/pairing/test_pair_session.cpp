#include "finch_class.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/open_class.h"
#include "model/pairing/index_editing.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_session.h"
#include "model/pairing/pair_store.h"
#include "test_support.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

const QString kSecondLine = u"このままでは系統図の動作が異常となります。直ちに修正して下さい。"_s;

struct FixturePage
{
    FixturePage(int n, const QString& m = {}, const QString& f = {}, const QString& d = {})
        : number(n), male(m), female(f), dissolved(d)
    {
    }
    int number = 0;
    QString male;
    QString female;
    QString dissolved;
};

// A data root with the bird class フィンチ / 十姉妹 (mid code BA, file number 1) and a master of the
// default columns; pages are written with their index rows.
struct Root
{
    QTemporaryDir dir;
    OpenClass c;
    PairIndex index;

    Root() : c(DataRoot(QString()))
    {
        openFinchClass(c, dir.filePath(u"data"_s));
        // The messages name these columns by their titles.
        c.columns[c.positions.wcod()].caption = u"個体コード"_s;
        c.columns[c.positions.wmco()].caption = u"自ペアコード"_s;
        c.columns[c.positions.wpco()].caption = u"親ペアコード"_s;
        QStringList captions;
        for (const ColumnDef& d : c.columns)
            captions.append(d.caption);
        c.master.reset({captions}, int(c.columns.size()));
        writeBytes(c.root.subCom(c.pet.bigClassName, c.pet.midClassName), {});
        writeBytes(c.root.minCom(c.names()), {});
        ::writeSubCom(c.root.path(), c.pet, c.sub);
        ::writeMinCom(c.root.path(), c.pet, c.sub, c.min);
        index.clear();
    }

    const ColumnPositions& pos() const { return c.positions; }
    QString small(const QString& name) const { return DataRoot::join(c.root.smallFolder(c.names()), name); }
    QString code(int n) const { return pair_code::make(u"BA"_s, u"1"_s, n); }

    // A master row; own is the own pair code, parents the parent pair code.
    int individual(const QString& code, const QString& own = {}, const QString& parents = {})
    {
        const int r = c.master.rows();
        c.master.setRowCount(r + 1);
        c.master.setCell(r, 0, QString::number(r));
        c.master.setCell(r, pos().wcod(), code);
        c.master.setCell(r, pos().wmco(), own);
        c.master.setCell(r, pos().wpco(), parents);
        return r;
    }

    void pages(const QList<FixturePage>& wanted)
    {
        const QList<ResultColumn> columns = defaultResultColumns(6, false);
        QStringList titles;
        for (const ResultColumn& col : columns)
            titles.append(col.title);
        int row = 0;
        for (const FixturePage& s : wanted) {
            PairPage p;
            p.captions = {};
            for (int slot = 1; slot <= kSlotCount; ++slot)
                p.captions.append(slot <= 12 ? defaultSlotCaption(slot, 6) : captionName(slot));
            p.setText(SlotPairName, u"ペア%1"_s.arg(s.number));
            p.setText(SlotPairCode, code(s.number));
            p.setText(SlotMaleCode, s.male);
            p.setText(SlotFemaleCode, s.female);
            p.setText(SlotDissolved, s.dissolved);
            p.results = {titles, QStringList(columns.size(), QString())};
            p.results[1][0] = u"1"_s;
            QVERIFY(writePage(pageFilePath(c, s.number), p));
            index.writePageRow(p, ++row, false, titles);
        }
        index.keepOneFreeRow();
        QVERIFY(savePairIndex(pairIndexPath(c), index).isEmpty());
    }
    void setMode(QChar mode) { setFlag(c.min.minFlags, flag_pos::pageSelectMode, mode); }
};

QStringList pairCodes(const QList<int>& numbers)
{
    QStringList codes;
    for (int n : numbers)
        codes.append(pair_code::make(u"BA"_s, u"1"_s, n));
    return codes;
}

} // namespace

// The pairing window's state and commands without the window: opening, moving between pages, the parents
// check, saving with its faults, rows and columns of the results table and the closing settings.
class TestPairSession : public QObject
{
    Q_OBJECT

private slots:
    void openingAnEmptyClass()
    {
        Root r;
        PairSession s(r.c, r.index);
        const Outcome o = s.open();
        QVERIFY(o.ok());
        QCOMPARE(o.messages, QStringList());
        QCOMPARE(s.position, 1);
        QCOMPARE(s.pageNumber, u"1"_s);
        QCOMPARE(s.pageCount(), 0);
        QVERIFY(!s.canStepBack());
        QVERIFY(!s.canStepForward());
        QVERIFY(QFileInfo(r.c.smallFolder()).isDir());
        // The titles come from the columns, and the built-in links are written.
        QCOMPARE(s.page.results.value(0).value(1), u"抱卵開始日"_s);
        QCOMPARE(s.page.results.value(1).value(0), u"1"_s); // the one empty brood row is numbered
        QCOMPARE(s.editLinks, (QStringList{u"eblEdit4&pLabel3&eblEdit3"_s, u"eblEdit6&pLabel5&eblEdit5"_s}));
        QVERIFY(QFileInfo::exists(r.small(u"pEditList.ini"_s)));
        // The captions are those of a bird class, never the names of the controls.
        QCOMPARE(s.page.captions.mid(0, 12),
                 (QStringList{u"ペア名称"_s, u"ペアコード"_s, u"オス品種"_s, u"オスコード"_s, u"メス品種"_s,
                              u"メスコード"_s, u"ペア結成日"_s, u"ペア解散日"_s, u"ケージ種類"_s, u"ケージサイズ"_s,
                              u"自由使用"_s, u"メモ"_s}));
        QCOMPARE(s.page.caption(13), u"pLabel13"_s);
        // Without a pair code nothing can be saved.
        QCOMPARE(s.save(false).messages, QStringList{u"ファイル番号が確保されておりません。保存を中止します。"_s});
        // Typed into, the page says how to keep what was typed: a new pair takes it, without a save first.
        s.page.setText(SlotMemo, u"メモ"_s);
        s.pageModified = true;
        QVERIFY(s.typedIntoBlankPage());
        QCOMPARE(s.save(false).messages,
                 (QStringList{u"ファイル番号が確保されておりません。保存を中止します。"_s,
                              u"「ペアの新規登録」を行うと、入力内容は新しいペアのページになります。"_s}));
        const Outcome before = s.beforeNewPair();
        QVERIFY(before.ok());
        QCOMPARE(before.messages, QStringList());
        QVERIFY(s.typedIntoBlankPage());
        // It does not hold the window open either: closing says so and lets it close, writing nothing.
        const Outcome closing = s.closeSave();
        QVERIFY(closing.ok());
        QCOMPARE(closing.messages, QStringList{u"ファイル番号が確保されておりません。保存を中止します。"_s});
        QVERIFY(!QFileInfo::exists(r.small(u"Pair.idx"_s)));
    }

    // A new small class takes the captions of page 1 of the small class with the largest master, not its pair.
    // A class whose index could not be read is not known to be new: nothing is written into it.
    void newClassInheritsCaptions_data()
    {
        QTest::addColumn<bool>("indexUnreadable");
        QTest::addColumn<int>("lastPage");
        QTest::newRow("new class") << false << 1;
        QTest::newRow("index unreadable") << true << 1;
        QTest::newRow("index unreadable, later page") << true << 4;
    }
    void newClassInheritsCaptions()
    {
        QFETCH(bool, indexUnreadable);
        QFETCH(int, lastPage);
        Root r;
        r.c.min.lastPairPage = lastPage;
        if (indexUnreadable)
            r.index.readError = u"ペアリング記録の「Pair.idx」読込に失敗しました。"_s;
        writeBytes(r.c.classIndexPath(),
                   sjis(u"No,名称,コード,,,fNo,\r\n1,十姉妹,BA1,,,1,\r\n2,錦華鳥,BA2,,,2,\r\n3,文鳥,BA3,,,3,\r\n"_s));
        const ClassNames big{r.c.pet.bigClassName, r.c.pet.midClassName, u"錦華鳥"_s};
        const ClassNames little{r.c.pet.bigClassName, r.c.pet.midClassName, u"文鳥"_s};
        writeBytes(r.c.root.masterFile(big), QByteArray(500, 'x'));
        writeBytes(r.c.root.masterFile(little), QByteArray(50, 'x'));
        for (const auto& [names, caption] : {std::pair{big, u"大きい"_s}, std::pair{little, u"小さい"_s}}) {
            PairPage p;
            p.captions[0] = caption;
            p.setText(SlotPairName, u"よそのペア"_s);
            p.setText(SlotPairCode, u"BAP9-1"_s);
            p.memo = {u"よそのメモ"_s};
            p.results = {{u" No"_s, u"日"_s}, {u"1"_s, u"2024.01.01"_s}};
            QVERIFY(QDir().mkpath(r.c.root.smallFolder(names)));
            QVERIFY(writePage(r.c.root.pageFile(names, u"BAP%1-1"_s.arg(names.small == big.small ? 2 : 3)), p));
        }
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        if (indexUnreadable) {
            QCOMPARE(QDir(r.c.smallFolder()).entryList({u"*.Txt"_s}, QDir::Files), QStringList());
            return;
        }
        QVERIFY(QFileInfo::exists(r.small(u"BAP1-1.Txt"_s)));
        QCOMPARE(s.page.caption(1), u"大きい"_s);
        QCOMPARE(s.page.text(SlotPairName), QString());
        QCOMPARE(s.page.pairCode(), QString());
        QCOMPARE(s.page.memo, QStringList());
        QCOMPARE(s.page.results.size(), 2);
        QCOMPARE(s.page.results[1].value(1), QString());
    }

    void modeOnePageNotInIndex()
    {
        Root r;
        r.pages({{1}, {2}});
        r.setMode(u'1');
        r.c.min.lastPairPage = 2;
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QCOMPARE(s.page.pairCode(), r.code(2));
        QCOMPARE(s.history, pairCodes({2}));
        // A number past the highest page number is bounded to it.
        QCOMPARE(s.goToPage(3).messages, QStringList());
        QCOMPARE(s.page.pairCode(), r.code(2));
        // A page number that no index row holds: empty, with the captions of the class's pages (a new pair
        // made from it takes them).
        s.page.captions[12] = u"オス体重"_s;
        r.index.table.setCell(1, r.index.column(u"wcod"_s), QString());
        const Outcome missing = s.goToPage(1);
        QCOMPARE(missing.messages, QStringList{u"BAP1-1 はペアリング記録には登録されておりません。"_s});
        QCOMPARE(s.page.pairCode(), QString());
        QCOMPARE(s.page.text(SlotPairName), QString());
        QCOMPARE(s.page.caption(1), u"ペア名称"_s);
        QCOMPARE(s.page.caption(13), u"オス体重"_s);
    }

    void steppingInIndexOrder_data()
    {
        QTest::addColumn<bool>("hideDissolved");
        QTest::addColumn<QList<int>>("forward"); // pages shown by stepping forward from page 1
        QTest::addColumn<QList<int>>("back");    // then back from the last one
        QTest::newRow("all") << false << QList<int>{2, 3, 4, 4} << QList<int>{3, 2, 1, 1};
        QTest::newRow("dissolved hidden") << true << QList<int>{3, 3} << QList<int>{1, 1};
    }
    void steppingInIndexOrder()
    {
        QFETCH(bool, hideDissolved);
        QFETCH(QList<int>, forward);
        QFETCH(QList<int>, back);
        Root r;
        r.pages({{1}, {2, {}, {}, u"2024.01.01"_s}, {3}, {4, {}, {}, u"2024.02.01"_s}});
        setFlag(r.c.pet.optionFlags, flag_pos::hideDissolvedPairs, hideDissolved ? u'1' : u'0');
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QList<int> shown;
        for (qsizetype i = 0; i < forward.size(); ++i) {
            s.step(+1);
            shown.append(pair_code::pageNumber(s.page.pairCode()));
        }
        QCOMPARE(shown, forward);
        QCOMPARE(s.canStepForward(), hideDissolved); // the bound is the page count, not the last active pair
        shown.clear();
        for (qsizetype i = 0; i < back.size(); ++i) {
            s.step(-1);
            shown.append(pair_code::pageNumber(s.page.pairCode()));
        }
        QCOMPARE(shown, back);
        QVERIFY(!s.canStepBack());
        // The history holds the pages in the order visited; the arrows walk it.
        QCOMPARE(s.history.first(), r.code(1));
        QVERIFY(s.canGoBack());
        s.moveInHistory(-1);
        QCOMPARE(s.page.pairCode(), s.history[s.history.size() - 2]);
        s.moveInHistory(+1);
        QCOMPARE(s.page.pairCode(), r.code(1));
        QVERIFY(!s.canGoForward());
    }

    // The index window changed rows and closed without choosing one: the page shown keeps its own row, and
    // saving it never writes over the row of another pair.
    void indexRowsChangedBehindThePage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("shown");             // page shown afterwards
        QTest::addColumn<QList<int>>("indexPages"); // pages of the index rows after the save
        QTest::newRow("row above deleted") << u"delete 1"_s << 2 << QList<int>{2, 3};
        QTest::newRow("row moved above") << u"move 3 1"_s << 2 << QList<int>{3, 1, 2};
        QTest::newRow("row inserted above") << u"insert 1"_s << 2 << QList<int>{0, 1, 2, 3};
        QTest::newRow("its own row deleted") << u"delete 2"_s << 3 << QList<int>{1, 3};
    }
    void indexRowsChangedBehindThePage()
    {
        QFETCH(QString, change);
        QFETCH(int, shown);
        QFETCH(QList<int>, indexPages);
        Root r;
        r.pages({{1}, {2}, {3}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        s.step(+1);
        QCOMPARE(s.page.pairCode(), r.code(2));

        IndexEditing editing(r.c, r.index);
        const QStringList words = change.split(u' ');
        if (words[0] == u"delete"_s)
            QCOMPARE(editing.deleteRow(words[1].toInt()), QString());
        else if (words[0] == u"insert"_s)
            QCOMPARE(editing.insertRow(words[1].toInt()), QString());
        else
            QCOMPARE(editing.moveRow(words[1].toInt(), words[2].toInt()), QString());

        s.followIndex();
        QCOMPARE(s.page.pairCode(), r.code(shown));
        s.page.setText(SlotPairName, u"桜"_s);
        s.pageModified = true;
        QVERIFY(s.save(false).ok());

        PairIndex saved;
        QVERIFY(loadPairIndex(r.c, saved).error.isEmpty());
        QList<int> pages;
        for (int row = 1; row < saved.table.rows(); ++row)
            if (const int n = pair_code::pageNumber(saved.pairCode(row)); n > 0 || row < saved.getIndexMax())
                pages.append(qMax(0, n));
        QCOMPARE(pages, indexPages);
        QCOMPARE(saved.table.cell(saved.rowOfPairCode(r.code(shown)), saved.column(u"whin"_s)), u"桜"_s);
    }

    // A pair code changed in box 2: onto the code of another page it is refused, that page untouched; onto a
    // free code the page keeps its own index row in either page order.
    void changedPairCode_data()
    {
        QTest::addColumn<QChar>("mode");
        QTest::newRow("index order") << QChar(u'0');
        QTest::newRow("pair-code order") << QChar(u'1');
    }
    void changedPairCode()
    {
        QFETCH(QChar, mode);
        Root r;
        r.pages({{3}, {1}});
        r.setMode(mode);
        r.c.min.lastPairPage = mode == u'1' ? 3 : 1;
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QCOMPARE(s.page.pairCode(), r.code(3));
        const QByteArray other = readBytes(pageFilePath(r.c, 1));

        s.page.setText(SlotPairCode, r.code(1));
        s.pageModified = true;
        const Outcome refused = s.save(true);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.messages, QStringList{u"BAP1-1は過去に登録されています。保存を中止します。"_s});
        QVERIFY(s.pageModified);
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), other);

        s.page.setText(SlotPairCode, r.code(5));
        QVERIFY(s.save(false).ok());
        PairIndex saved;
        QVERIFY(loadPairIndex(r.c, saved).error.isEmpty());
        QCOMPARE(saved.pairCode(1), r.code(5));
        QCOMPARE(saved.pairCode(2), r.code(1));
        QCOMPARE(saved.getIndexMax(), 2);
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), other);
    }

    // The same codes for male and female: stepping shows the fault and saves anyway; closing refuses.
    void faultsOnLeavingAPage_data()
    {
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("maleBreed");
        QTest::addColumn<QString>("female");
        QTest::addColumn<QString>("femaleBreed");
        QTest::addColumn<QString>("fault");
        QTest::newRow("same codes") << u"BA1-5"_s << QString() << u"BA1-5"_s << QString()
                                    << u"雄雌のコードが同じです。"_s;
        QTest::newRow("male code missing")
            << QString() << u"並"_s << u"BA1-6"_s << QString() << u"オスコードが空白です。"_s;
        QTest::newRow("female code missing")
            << u"BA1-5"_s << QString() << QString() << u"白"_s << u"メスコードが空白です。"_s;
    }
    void faultsOnLeavingAPage()
    {
        QFETCH(QString, male);
        QFETCH(QString, maleBreed);
        QFETCH(QString, female);
        QFETCH(QString, femaleBreed);
        QFETCH(QString, fault);
        Root r;
        r.pages({{1}, {2}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        s.page.setText(SlotMaleCode, male);
        s.page.setText(SlotMaleBreed, maleBreed);
        s.page.setText(SlotFemaleCode, female);
        s.page.setText(SlotFemaleBreed, femaleBreed);
        s.pageModified = true;
        const QByteArray before = readBytes(pageFilePath(r.c, 1));
        const Outcome closing = s.closeSave();
        QVERIFY(!closing.ok());
        QCOMPARE(closing.messages, QStringList{fault + u"保存を中止します。"_s});
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), before);

        const Outcome stepped = s.step(+1);
        QCOMPARE(stepped.messages.value(0), fault);
        QCOMPARE(s.page.pairCode(), r.code(2));
        PairPage saved;
        QVERIFY(readPage(pageFilePath(r.c, 1), saved).ok);
        QCOMPARE(saved.text(SlotMaleCode), male);
    }

    void parentsAgainstTheMaster_data()
    {
        QTest::addColumn<QString>("maleOwn");   // "-": no master row
        QTest::addColumn<QString>("femaleOwn"); // "-": no master row
        QTest::addColumn<QString>("dissolved");
        QTest::addColumn<QStringList>("messages");
        const QString code = u"BAP1-1"_s;
        QTest::newRow("in step") << code << code << QString() << QStringList();
        QTest::newRow("male missing")
            << u"-"_s << code << QString()
            << QStringList{u"ペアリング記録オスの「個体コードBA1-1」は個体マスターに登録されておりません。\r"_s +
                           kSecondLine};
        QTest::newRow("female missing")
            << code << u"-"_s << QString()
            << QStringList{u"個体マスターにはメスの「個体コードBA1-2」が登録されておりません。\r"_s + kSecondLine};
        QTest::newRow("own code empty")
            << QString() << code << QString()
            << QStringList{u"オスの個体マスター「自ペアコード」が未登録です。\rペアリング記録を保存して下さい。"_s};
        QTest::newRow("own code wrong") << code << u"BAP1-9"_s << QString()
                                        << QStringList{u"メスの個体マスター「自ペアコード」が間違っています。\r"_s +
                                                       kSecondLine};
        QTest::newRow("dissolved pair") << QString() << u"BAP1-9"_s << u"2024.01.01"_s << QStringList();
    }
    void parentsAgainstTheMaster()
    {
        QFETCH(QString, maleOwn);
        QFETCH(QString, femaleOwn);
        QFETCH(QString, dissolved);
        QFETCH(QStringList, messages);
        Root r;
        if (maleOwn != u"-"_s)
            r.individual(u"BA1-1"_s, maleOwn);
        if (femaleOwn != u"-"_s)
            r.individual(u"BA1-2"_s, femaleOwn);
        r.pages({{1, u"BA1-1"_s, u"BA1-2"_s, dissolved}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const Outcome o = s.checkParents();
        QCOMPARE(o.messages, messages);
        QCOMPARE(o.focus.row > 0, !messages.isEmpty() && messages.first().contains(u"個体マスター「"_s));
    }

    // A parent chosen for the page: its breed and code go into the boxes, the old parent loses this pair's
    // own pair code (not another pairing's), the new one gets it; page and master are modified.
    void choosingAParent()
    {
        Root r;
        const int oldMale = r.individual(u"BA1-1"_s, r.code(1));
        const int oldFemale = r.individual(u"BA1-2"_s, u"BAP1-7"_s);
        const int newMale = r.individual(u"BA1-3"_s, u"BAP1-4"_s);
        const int newFemale = r.individual(u"BA1-4"_s);
        const int noCode = r.individual(QString());
        r.c.master.setCell(newMale, r.pos().whin(), u"十姉妹"_s);
        r.pages({{1, u"BA1-1"_s, u"BA1-2"_s}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QCOMPARE(s.parentChoiceRefusal(), QString());
        r.c.save1On = 0;

        s.chooseParent(true, newMale);
        QCOMPARE(s.page.text(SlotMaleBreed), u"十姉妹"_s);
        QCOMPARE(s.page.text(SlotMaleCode), u"BA1-3"_s);
        QCOMPARE(r.c.master.cell(oldMale, r.pos().wmco()), QString());
        QCOMPARE(r.c.master.cell(newMale, r.pos().wmco()), r.code(1));
        QVERIFY(s.pageModified);
        QCOMPARE(r.c.save1On, 1);

        s.chooseParent(false, newFemale);
        QCOMPARE(s.page.text(SlotFemaleCode), u"BA1-4"_s);
        QCOMPARE(s.page.text(SlotFemaleBreed), QString());
        QCOMPARE(r.c.master.cell(oldFemale, r.pos().wmco()), u"BAP1-7"_s);
        QCOMPARE(r.c.master.cell(newFemale, r.pos().wmco()), r.code(1));

        s.chooseParent(true, noCode);
        QCOMPARE(s.page.text(SlotMaleCode), u"BA1-3"_s);

        // Another small class opened in the main window meanwhile: its master is not this page's.
        const QString small = r.c.sub.smallClassName;
        r.c.sub.smallClassName = u"別の小分類"_s;
        QCOMPARE(s.parentChoiceRefusal(), PairSession::classChangedMessage());
        s.chooseParent(true, oldMale);
        QCOMPARE(s.page.text(SlotMaleCode), u"BA1-3"_s);
        QCOMPARE(r.c.master.cell(oldMale, r.pos().wmco()), QString());
        r.c.sub.smallClassName = small;

        s.page.setText(SlotPairCode, QString());
        QCOMPARE(s.parentChoiceRefusal(), u"先にペア名称を決定して下さい。"_s);
    }

    // Saving keeps the parents' own pair codes and writes the index row; the parents' page is reachable.
    void saveAndParentsPage()
    {
        Root r;
        const int male = r.individual(u"BA1-1"_s, {}, r.code(2));
        const int female = r.individual(u"BA1-2"_s, u"BAP1-7"_s);
        r.individual(u"BA1-3"_s);
        r.pages({{1, u"BA1-1"_s, u"BA1-2"_s}, {2, u"BA1-8"_s, u"BA1-9"_s}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        s.page.setText(SlotPairName, u"桜"_s);
        s.pageModified = true;
        QVERIFY(s.closeSave().ok());
        QVERIFY(!s.pageModified);
        QCOMPARE(r.c.master.cell(male, r.pos().wmco()), r.code(1));
        QCOMPARE(r.c.master.cell(female, r.pos().wmco()), r.code(1));
        PairIndex saved;
        QVERIFY(loadPairIndex(r.c, saved).error.isEmpty());
        QCOMPARE(saved.table.cell(1, saved.column(u"whin"_s)), u"桜"_s);

        QCOMPARE(s.showParentsPage(false).messages, QStringList{u"両親は登録されていません。中止します。"_s});
        QVERIFY(s.showParentsPage(true).ok());
        QCOMPARE(s.page.pairCode(), r.code(2));
        QCOMPARE(s.history, pairCodes({1, 2}));
        r.c.master.setCell(male, r.pos().wpco(), u"BAP1-5"_s);
        s.moveInHistory(-1);
        QCOMPARE(s.showParentsPage(true).messages,
                 QStringList{u"見つかりませんでした。\r「親ペアコード」が正しいかどうか確認下さい。"_s});

        // Another small class opened in the main window: the page is not written into its folder.
        r.c.sub.smallClassName = u"錦華鳥"_s;
        s.pageModified = true;
        QCOMPARE(s.save(false).messages, QStringList{u"繁殖種類（小分類）が変更されています。登録できません。"_s});
        QVERIFY(!QFileInfo::exists(r.small(s.page.pairCode() + u".Txt"_s)));
        // Nor does a new pair start from this window: its page would take this class's captions and columns.
        s.pageModified = false;
        const Outcome newPair = s.beforeNewPair();
        QVERIFY(newPair.stopped);
        QCOMPARE(newPair.messages, QStringList{u"繁殖種類（小分類）が変更されています。登録できません。"_s});
    }

    void typingIntoThePage()
    {
        Root r;
        r.pages({{1}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const dates::DateCompletion done = s.completeBoxDate(SlotFormed, u"2024.5.1"_s);
        QCOMPARE(done.text, u"2024.05.01"_s);
        QCOMPARE(s.page.text(SlotFormed), u"2024.05.01"_s);
        QVERIFY(s.pageModified);
        s.pageModified = false;
        // A day alone is a day of this month (of the year box's year).
        const QString day = s.completeBoxDate(SlotDissolved, u"7"_s).text;
        QCOMPARE(day.section(u'.', 1, 1).toInt(), QDate::currentDate().month());
        QCOMPARE(day.section(u'.', 2, 2), u"07"_s);
        s.pageModified = false;
        s.completeBoxDate(SlotFree, u"2024.5.1"_s); // not a date box
        QVERIFY(!s.pageModified);

        QCOMPARE(s.resultEnterRefusal(), QString());
        s.page.setText(SlotPairName, QString());
        QCOMPARE(s.resultEnterRefusal(), u"ペア名称が空白です。最初に登録して下さい。"_s);

        QVERIFY(s.appendResultRow());
        QCOMPARE(s.page.results.last().value(0), u"2"_s);
        while (s.page.results.size() <= kMaxResultRows)
            QVERIFY(s.appendResultRow());
        QVERIFY(!s.appendResultRow());
    }

    void resultRowLimits()
    {
        Root r;
        r.pages({{1}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        // The only brood row cannot go.
        QVERIFY(!s.deleteResultRow(1).ok());
        QCOMPARE(s.page.results.size(), 2);
        QVERIFY(s.insertResultRow(1).ok());
        QCOMPARE(s.page.results.size(), 3);
        QVERIFY(s.pageModified);
        while (s.page.results.size() <= kMaxResultRows)
            s.page.results.append(QStringList(s.layout.columns.size(), QString()));
        QCOMPARE(s.insertResultRow(1).messages, QStringList{u"最大行に達しました。これ以上行を増やせません。"_s});
        QCOMPARE(s.page.results.size(), kMaxResultRows + 1);
    }

    // A column inserted at 3 reaches every page of every small class of the mid class at the current
    // level, with its title; a class at an older level is left for its own conversion.
    void columnForAllPages()
    {
        Root r;
        writeBytes(r.c.classIndexPath(), sjis(u"No,名称,コード,,,fNo,\r\n1,十姉妹,BA1,,,1,\r\n2,錦華鳥,BA2,,,2,\r\n"
                                              u"3,文鳥,BA3,,,3,\r\n"_s));
        r.pages({{1}, {2}});
        PairPage mine;
        QVERIFY(readPage(pageFilePath(r.c, 2), mine).ok);
        mine.results[1][2] = u"5"_s;
        mine.results[1][3] = u"2024.06.01"_s;
        QVERIFY(writePage(pageFilePath(r.c, 2), mine));
        // Another small class with one page, and one at an older level.
        const ClassNames other{r.c.pet.bigClassName, r.c.pet.midClassName, u"錦華鳥"_s};
        const ClassNames old{r.c.pet.bigClassName, r.c.pet.midClassName, u"文鳥"_s};
        for (const ClassNames& n : {other, old}) {
            MinComSettings min;
            if (n.small == old.small)
                setFlag(min.minFlags, flag_pos::pairDataLevel, u'2');
            writeBytes(r.c.root.minCom(n), {});
            SubComSettings sub = r.c.sub;
            sub.smallClassName = n.small;
            ::writeMinCom(r.c.root.path(), r.c.pet, sub, min);
            const QString code = n.small == other.small ? u"BAP2-1"_s : u"BAP3-1"_s;
            writeBytes(r.c.root.pairIndex(n),
                       sjis(u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n1,,%1,,,,\r\n"_s.arg(code)));
            PairPage p = mine;
            p.setText(SlotPairCode, code);
            QVERIFY(writePage(r.c.root.pageFile(n, code), p));
        }

        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QCOMPARE(s.askInsertColumn().refusal, QString());
        QVERIFY(s.insertColumn(3).ok());
        QCOMPARE(s.layout.columns.size(), 12);
        QCOMPARE(s.layout.columns[3].kind, u"tempK0"_s);
        QCOMPARE(s.layout.columns[3].width, 60);
        // The count columns moved right keep their numeric flag on their new index.
        QCOMPARE(s.layout.columns[5].numeric, 5);
        for (const QString& path :
             {pageFilePath(r.c, 1), pageFilePath(r.c, 2), r.c.root.pageFile(other, u"BAP2-1"_s)}) {
            PairPage p;
            QVERIFY(readPage(path, p).ok);
            QCOMPARE(p.results[0].value(3), u"項目0"_s);
            QCOMPARE(p.results[0].size(), 12);
        }
        PairPage moved;
        QVERIFY(readPage(r.c.root.pageFile(other, u"BAP2-1"_s), moved).ok);
        QCOMPARE(moved.results[1].mid(2, 3), (QStringList{u"5"_s, QString(), u"2024.06.01"_s}));
        // The class at an older level takes the change too (its page here already has the current shape).
        PairPage oldPage;
        QVERIFY(readPage(r.c.root.pageFile(old, u"BAP3-1"_s), oldPage).ok);
        QCOMPARE(oldPage.results[0].value(3), u"項目0"_s);
        QCOMPARE(oldPage.results[1].mid(2, 3), (QStringList{u"5"_s, QString(), u"2024.06.01"_s}));

        // And out again; the fixed kinds and the row-number column stay.
        const Ask ask = s.askDeleteColumn(3, true);
        QCOMPARE(ask.question, u"【項目0】 を削除します。よろしいですか？"_s);
        QVERIFY(s.deleteColumn(3).ok());
        QVERIFY(readPage(r.c.root.pageFile(other, u"BAP2-1"_s), moved).ok);
        QCOMPARE(moved.results[1].mid(2, 2), (QStringList{u"5"_s, u"2024.06.01"_s}));
        for (const int fixed : {0, 1, 3, 8, 10, 11})
            QCOMPARE(s.askDeleteColumn(fixed, true).refusal, u"この列は削除できません。"_s);
        while (s.layout.columns.size() < kMaxResultColumns)
            s.layout.columns.append(newResultColumn(s.layout.columns));
        QCOMPARE(s.askInsertColumn().refusal, u"これ以上挿入できません。"_s);
        QVERIFY(!s.insertColumn(1).ok());
        QCOMPARE(s.layout.columns.size(), kMaxResultColumns);
    }

    // A small class whose pages are still at an older level takes a column change in their tables, at
    // their level: its own conversion later finds every cell under its column.
    void columnChangeReachesOlderClasses()
    {
        Root r;
        writeBytes(r.c.classIndexPath(), sjis(u"No,名称,コード,,,fNo,\r\n1,十姉妹,BA1,,,1,\r\n2,文鳥,BA3,,,3,\r\n"_s));
        r.pages({{1}});
        OpenClass old(r.c.root);
        openFinchClass(old, r.c.root.path());
        old.sub.smallClassName = u"文鳥"_s;
        old.masterFnum = u"3"_s;
        setFlag(old.min.minFlags, flag_pos::pairDataLevel, u'2');
        writeBytes(old.root.minCom(old.names()), {});
        ::writeMinCom(old.root.path(), old.pet, old.sub, old.min);
        writeBytes(pairIndexPath(old),
                   sjis(u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n1,文,BAP3-1,,,,\r\n2,,,,,,\r\n"_s));
        // A level '2' page: the table as at every level, then 19 captions, 19 texts and the memo.
        QStringList titles;
        for (const ResultColumn& col : defaultResultColumns(6, false))
            titles.append(col.title);
        QStringList brood{u"1"_s, u"2024.05.01"_s, u"5"_s, u"2024.05.20"_s, u"4"_s};
        while (brood.size() < titles.size())
            brood.append(QString());
        QStringList lines{u"2"_s, u"1"_s, titles.join(u',') + u',', brood.join(u',') + u','};
        for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20})
            lines.append(u"Label%1"_s.arg(slot));
        lines << u"文"_s << u"BAP3-1"_s;
        for (int i = 0; i < 17; ++i)
            lines.append(QString());
        lines << u"文鳥のメモ"_s << QString();
        const QString oldPath = pageFilePath(old, 1);
        writeBytes(oldPath, sjis(lines.join(u"\r\n"_s) + u"\r\n"_s));

        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QVERIFY(s.insertColumn(2).ok());
        // Still a page of its level: only the table changed.
        const QStringList after = text_file::splitLines(readBytes(oldPath));
        QCOMPARE(after.size(), lines.size());
        QCOMPARE(after.mid(4), lines.mid(4));
        brood.insert(2, QString());
        for (QChar level : {u'2', u'3'}) {
            if (level == u'3') {
                old.sub = r.c.sub; // the mid class's settings, as the change left them
                old.sub.smallClassName = u"文鳥"_s;
                PairIndex oldIndex;
                QVERIFY(loadPairIndex(old, oldIndex).error.isEmpty());
                QVERIFY(!convertOldData(old, oldIndex, r.dir.filePath(u"backup"_s)).failed);
            }
            PageReadOptions options;
            options.level = level;
            PairPage p;
            QVERIFY(readPage(oldPath, p, options).ok);
            QCOMPARE(p.results[0].value(2), u"項目0"_s);
            QCOMPARE(p.results[1], brood);
            QCOMPARE(p.text(SlotPairName), u"文"_s);
            QCOMPARE(p.memo, QStringList{u"文鳥のメモ"_s});
        }
    }

    // Pages of an older level are rewritten at the current level when the window is first shown; the
    // window then closes.
    // A column change that cannot reach every page changes nothing: the layout file, the pages and what
    // was typed into the page shown stay as they were, and the reason is given.
    void columnChangeRefusedWholly_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("page unwritable") << u"read-only"_s << u"読み取り専用で開いています。保存できません。"_s;
        QTest::newRow("other index unreadable") << u"other index"_s << u"ペアリング記録の「"_s;
        QTest::newRow("layout unreadable")
            << u"layout"_s << u"カラムデータ読込に失敗しました。画面の配置を初期値に戻します。"_s;
    }
    void columnChangeRefusedWholly()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Root r;
        writeBytes(r.c.classIndexPath(),
                   sjis(u"No,名称,コード,,,fNo,\r\n1,十姉妹,BA1,,,1,\r\n2,錦華鳥,BA2,,,2,\r\n"_s));
        r.pages({{1}});
        const ClassNames other{r.c.pet.bigClassName, r.c.pet.midClassName, u"錦華鳥"_s};
        writeBytes(r.c.root.minCom(other), {});
        SubComSettings sub = r.c.sub;
        sub.smallClassName = other.small;
        ::writeMinCom(r.c.root.path(), r.c.pet, sub, MinComSettings());
        const QString layoutPath = pairColumnFilePath(r.c);
        if (fault == u"layout"_s) {
            const QStringList lines = pairColumnLines(defaultPairColumnFile(6, false));
            writeBytes(layoutPath, sjis(lines.mid(0, lines.size() - 5).join(u"\r\n"_s)));
        } else if (fault == u"other index"_s) {
            QVERIFY(QDir().mkpath(r.c.root.pairIndex(other))); // in the way of the file: cannot be read
        }
        const QByteArray layoutBefore = readBytes(layoutPath);
        const QByteArray pageBefore = readBytes(pageFilePath(r.c, 1));

        PairSession s(r.c, r.index);
        s.open();
        if (fault == u"read-only"_s)
            r.c.access = OpenClass::Access::ReadOnly;
        s.page.setText(SlotPairName, u"桜"_s);
        s.pageModified = true;
        const qsizetype columns = s.layout.columns.size();
        const Outcome o = s.insertColumn(3);
        QVERIFY(!o.ok());
        QVERIFY2(o.messages.value(0).startsWith(message), qPrintable(o.messages.join(u'|')));
        QCOMPARE(s.layout.columns.size(), columns);
        QCOMPARE(s.page.results[0].size(), columns);
        QCOMPARE(s.page.text(SlotPairName), u"桜"_s);
        QVERIFY(s.pageModified);
        QCOMPARE(readBytes(layoutPath), layoutBefore);
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), pageBefore);

        if (fault != u"layout"_s)
            return;
        // The explicit save writes the page but not over the damaged layout file, and says so; resetting the
        // table is the way to write it anew.
        QCOMPARE(s.save(true).messages, QStringList{message});
        QVERIFY(!s.pageModified);
        QCOMPARE(readBytes(layoutPath), layoutBefore);
        QVERIFY(s.resetTable().ok());
        QVERIFY(readBytes(layoutPath) != layoutBefore);
        QVERIFY(s.insertColumn(3).ok());
    }

    void olderDataIsBroughtUp()
    {
        Root r;
        QStringList lines{u"2"_s, u"0"_s, u" No,産卵年月日,"_s, u"1,2001.05.01,"_s};
        for (int slot = 1; slot <= 11; ++slot)
            lines.append(u"Label%1"_s.arg(slot));
        lines << u"桜"_s << r.code(1) << u"並"_s << u"BA1-1"_s << u"白"_s << u"BA1-2"_s << u"2001.04.01"_s << QString()
              << u"籠"_s << u"中"_s << u"自由"_s << QString();
        writeBytes(pageFilePath(r.c, 1), sjis(lines.join(u"\r\n"_s) + u"\r\n"_s));
        writeBytes(pairIndexPath(r.c),
                   sjis(u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n1,桜,BAP1-1,,,,\r\n"_s));
        QVERIFY(loadPairIndex(r.c, r.index).error.isEmpty());
        setFlag(r.c.min.minFlags, flag_pos::pairDataLevel, u'0');
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QVERIFY(s.activate().closeWindow);
        QCOMPARE(flagAt(r.c.min.minFlags, flag_pos::pairDataLevel), u'3');
        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, 1), page).ok);
        QCOMPARE(page.text(SlotPairName), u"桜"_s);
        QCOMPARE(page.cageKind, u"籠"_s);
        QCOMPARE(s.page.text(SlotMaleCode), u"BA1-1"_s);
        // Current data: nothing to do.
        const Outcome again = s.activate();
        QVERIFY(!again.closeWindow);
        QCOMPARE(again.messages, QStringList());
    }

    // A slot linked to a master cell on two lines (a remark typed on two lines) keeps the cell whole
    // through the page file; every later line of the page stays in its place.
    void linkedSlotOnTwoLines()
    {
        Root r;
        const QString remark = u"よく鳴く\r\n足環なし"_s;
        r.c.master.setCell(r.individual(u"BA1-17"_s), r.pos().wbik(), remark);
        r.pages({{1, u"BA1-17"_s}});
        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, 1), page).ok);
        page.captions[12] = u"オス備考"_s;
        page.cageKind = u"籠"_s;
        page.memo = {u"メモ"_s};
        const QStringList links{u"eblEdit4&pLabel13&eblEdit13"_s};
        QVERIFY(applyEditLinks(page, links, r.c));
        QCOMPARE(page.text(13), remark);
        QVERIFY(writePage(pageFilePath(r.c, 1), page));

        PairPage again;
        QVERIFY(readPage(pageFilePath(r.c, 1), again).ok);
        QCOMPARE(again.texts, page.texts);
        QCOMPARE(again.cageKind, u"籠"_s);
        QCOMPARE(again.memo, page.memo);
        // Read back, the slot already holds the cell: nothing to change.
        QVERIFY(!applyEditLinks(again, links, r.c));
        // A cell whose line break is a lone LF (as an editor gives it) is the same text.
        r.c.master.setCell(1, r.pos().wbik(), u"よく鳴く\n足環なし"_s);
        QVERIFY(!applyEditLinks(again, links, r.c));
    }

    void resetTable()
    {
        Root r;
        r.pages({{1}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        s.layout.columns.removeAt(2);
        s.pageModified = true;
        QCOMPARE(s.askResetTable().refusal, u"保存後に行って下さい。"_s);
        QVERIFY(!s.resetTable().ok());
        s.pageModified = false;
        QVERIFY(s.askResetTable().question.startsWith(u"表の列数、配置、項目名が初期値に戻されます。\r"_s));
        const Outcome o = s.resetTable();
        QCOMPARE(o.messages, QStringList{u"初期値に戻りました。一旦個体マスターに戻ります。"_s});
        QVERIFY(o.closeWindow);
        PairColumnFile file;
        QVERIFY(loadPairColumns(r.c, file).error.isEmpty());
        QCOMPARE(file.columns, defaultResultColumns(6, false));
    }

    void eraLetter()
    {
        Root r;
        r.pages({{1}});
        r.c.min.dateMode = 1;
        setFlag(r.c.min.minFlags, flag_pos::eraLetter, u'H');
        PairPage p;
        QVERIFY(readPage(pageFilePath(r.c, 1), p).ok);
        p.setText(SlotFormed, u"30.05.01"_s);
        p.setText(SlotDissolved, u"H30.06.01"_s);
        p.results[1][1] = u"30.05.02"_s;
        p.results[1][2] = u"30.05.02"_s; // a count column is no date column
        QVERIFY(writePage(pageFilePath(r.c, 1), p));
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        QVERIFY(s.askEraLetter().question.startsWith(u"和暦の先頭に平成(H)を付けますす。\r   \r"_s));
        QVERIFY(s.addEraLetter().ok());
        QCOMPARE(s.page.text(SlotFormed), u"H30.05.01"_s);
        QCOMPARE(s.page.text(SlotDissolved), u"H30.06.01"_s);
        QCOMPARE(s.page.results[1].mid(1, 2), (QStringList{u"H30.05.02"_s, u"30.05.02"_s}));
        r.c.min.dateMode = 0;
        QCOMPARE(s.askEraLetter().question, QString());
    }

    void memoryBox()
    {
        Root r;
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const int remarks = 9;
        QCOMPARE(s.layout.columns[remarks].kind, u"wbik"_s);
        QCOMPARE(s.askMemoryBox(remarks, u"元気"_s).question, QString()); // no memory box on the column
        s.layout.columns[remarks].memoryBox = 1;
        QCOMPARE(s.askMemoryBox(remarks, u"　 "_s).refusal,
                 u"空白文字は登録できません。文字のあるセルを指定して下さい。"_s);
        QCOMPARE(s.askMemoryBox(remarks, u"元気"_s).question, u"元気を「備考」へ登録します。"_s);
        QCOMPARE(s.registerMemoryBox(remarks, u"元気"_s), QString());
        QCOMPARE(s.registerMemoryBox(remarks, u"弱い"_s), QString());
        QCOMPARE(s.memoryBoxEntries(remarks), (QStringList{u"弱い"_s, u"元気"_s}));
        QCOMPARE(s.askMemoryBox(remarks, u"元気"_s).refusal, u"元気は過去に登録されています。"_s);
    }

    void closingSettingsAndLimits()
    {
        Root r;
        r.pages({{1}, {2}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        s.step(+1);
        s.cageKinds = {u"籠"_s};
        s.useMemoryBoxes = true;
        QCOMPARE(s.closeQuestion(), QString());
        QCOMPARE(s.storeClosingSettings({1, 2, 300, 400}), QStringList());
        MinComSettings min;
        loadMinCom(r.c.root.minCom(r.c.names()), r.c.pet, r.c.sub, min);
        QCOMPARE(min.lastPairPage, 2);
        SubComSettings sub;
        loadSubCom(r.c.root.subCom(r.c.pet.bigClassName, r.c.pet.midClassName), r.c.pet.dataVersion, sub);
        QCOMPARE(sub.pairWindow, (Rect{1, 2, 300, 400}));
        QCOMPARE(sub.dueColumnIndex, 3);
        QCOMPARE(sub.dueDateLabel, u"孵化年月日"_s);
        QCOMPARE(sub.eggStartLabel, u"抱卵開始日"_s);
        QCOMPARE(flagAt(r.c.pet.optionFlags, 5), u'1');
        QCOMPARE(readMemoryBox(r.c.root.pairComboBoxFile(r.c.pet.bigClassName, r.c.pet.midClassName, 1)),
                 QStringList{u"籠"_s});
        QVERIFY(!QFileInfo::exists(r.c.root.pairComboBoxFile(r.c.pet.bigClassName, r.c.pet.midClassName, 2)));

        // The 3001st page is refused.
        QCOMPARE(s.newPageRefusal(), QString());
        r.index.table.setRowCount(kMaxPages + 1);
        r.index.table.setCell(kMaxPages, r.index.column(u"wcod"_s), r.code(kMaxPages));
        QCOMPARE(s.newPageRefusal(), u"最大登録数に達しました。これ以上は登録できません。"_s);
    }

    // The link file and a drop-down entry file that are there but cannot be read (a folder stands in their
    // way) are never written: the links serve from the defaults, the entries typed are reported unsaved.
    void unreadableSideFilesAreNotWritten()
    {
        Root r;
        r.pages({{1}});
        const QString kinds = r.c.root.pairComboBoxFile(r.c.pet.bigClassName, r.c.pet.midClassName, 1);
        QVERIFY(QDir().mkpath(editLinksPath(r.c)));
        QVERIFY(QDir().mkpath(kinds));
        int writes = 0;
        safe_write::setStepHook([&writes] {
            ++writes;
            return 0;
        });
        PairSession s(r.c, r.index);
        s.open();
        s.step(+1);
        safe_write::setStepHook({});
        QCOMPARE(writes, 0);
        QCOMPARE(s.editLinks.size(), 2);
        s.cageKinds = {u"籠"_s};
        const QStringList errors = s.storeClosingSettings({1, 2, 300, 400});
        QCOMPARE(errors, QStringList{u"「"_s + kinds + u"」を読み込めません。"_s});
        QVERIFY(QFileInfo(kinds).isDir());
    }

    // Undo after a brood row was deleted puts the rows back and the young's sibling codes with them, and
    // writes the page and the master as the deletion did; a young registered anew since keeps its code.
    void undoMovesSiblingCodesBack()
    {
        Root r;
        r.pages({{1}});
        r.c.pet.masterPath = r.small(u"十姉妹.csv"_s);
        const int sibling = r.pos().wfco();
        const int first = r.individual(u"BA1-5"_s, {}, r.code(1));
        const int second = r.individual(u"BA1-6"_s, {}, r.code(1));
        const int third = r.individual(u"BA1-7"_s, {}, r.code(1));
        r.c.master.setCell(first, sibling, u"1R-1"_s);
        r.c.master.setCell(second, sibling, u"2R-1"_s);
        r.c.master.setCell(third, sibling, u"3R-1"_s);
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const int done = offspring::resultColumn(s.layout.columns, u"wtou"_s);
        const int eggs = 2;
        for (int row = 1; row <= 3; ++row) {
            if (row > 1)
                QVERIFY(s.appendResultRow());
            s.page.results[row][done] = u"済"_s;
            s.page.results[row][eggs] = QString::number(row * 10);
        }
        const QList<QStringList> before = s.page.results;
        QVERIFY(s.deleteResultRow(1).ok());
        QCOMPARE(r.c.master.cell(first, sibling), QString());
        QCOMPARE(r.c.master.cell(second, sibling), u"1R-1"_s);
        r.c.master.setCell(third, sibling, u"2R-9"_s); // registered anew since

        const Outcome o = s.undoTable(false);
        QVERIFY2(o.ok() && o.messages.isEmpty(), qPrintable(o.messages.join(u'|')));
        QCOMPARE(s.page.results, before);
        QCOMPARE(r.c.master.cell(first, sibling), u"1R-1"_s);
        QCOMPARE(r.c.master.cell(second, sibling), u"2R-1"_s);
        QCOMPARE(r.c.master.cell(third, sibling), u"2R-9"_s);
        PairPage saved;
        QVERIFY(readPage(pageFilePath(r.c, 1), saved).ok);
        QCOMPARE(saved.results.size(), before.size());
        QCOMPARE(saved.results[1][eggs], u"10"_s);
        QVERIFY(!s.pageModified);
        // One level only.
        QVERIFY(!s.resultUndo.canUndo());
        QVERIFY(s.undoTable(false).messages.isEmpty());
        QCOMPARE(s.page.results, before);

        // Another small class opened in the main window: its master's young are not this page's to move,
        // nor its folder and index this page's to write; a deletion and its undo are refused whole.
        const QString classChanged = u"繁殖種類（小分類）が変更されています。登録できません。"_s;
        QVERIFY(s.deleteResultRow(1).ok());
        const QList<QStringList> deleted = s.page.results;
        r.c.sub.smallClassName = u"錦華鳥"_s;
        QCOMPARE(s.undoTable(false).messages, QStringList{classChanged});
        QCOMPARE(s.deleteResultRow(1).messages, QStringList{classChanged});
        QCOMPARE(s.insertResultRow(1).messages, QStringList{classChanged});
        QCOMPARE(s.page.results, deleted);
        QCOMPARE(r.c.master.cell(first, sibling), QString());
        QCOMPARE(r.c.master.cell(second, sibling), u"1R-1"_s);
        QVERIFY(!QFileInfo::exists(pageFilePath(r.c, 1)));
    }

    // The child master holds copies of the young's master rows: when a brood row insertion, deletion or
    // its undo moves their sibling codes, the copies follow, or registering the child master would write
    // the old codes back. Its kept rows are older still and are forgotten.
    void childMasterFollowsSiblingCodes()
    {
        Root r;
        r.pages({{1}});
        r.c.pet.masterPath = r.small(u"十姉妹.csv"_s);
        const int sibling = r.pos().wfco();
        const int code = r.pos().wcod();
        r.c.master.setCell(r.individual(u"BA1-5"_s, {}, r.code(1)), sibling, u"1R-1"_s);
        r.c.master.setCell(r.individual(u"BA1-6"_s, {}, r.code(1)), sibling, u"2R-1"_s);
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const int done = offspring::resultColumn(s.layout.columns, u"wtou"_s);
        QVERIFY(s.appendResultRow());
        s.page.results[1][done] = u"済"_s;
        s.page.results[2][done] = u"済"_s;
        offspring::showChildMaster(s.child, s.pageRef(), 1, offspring::View::Pair);
        auto childSibling = [&](const QString& c) {
            for (int row = 1; row < s.child.table.rows(); ++row)
                if (s.child.table.cell(row, code) == c)
                    return s.child.table.cell(row, sibling);
            return u"missing"_s;
        };
        QCOMPARE(childSibling(u"BA1-6"_s), u"2R-1"_s);
        s.cutCells(true, QRect(r.pos().whin(), 1, 1, 1));

        QVERIFY(s.deleteResultRow(1).ok());
        QCOMPARE(childSibling(u"BA1-5"_s), QString());
        QCOMPARE(childSibling(u"BA1-6"_s), u"1R-1"_s);
        QVERIFY(!s.childUndo.canUndo());
        QVERIFY(s.undoTable(false).ok());
        QCOMPARE(childSibling(u"BA1-5"_s), u"1R-1"_s);
        QCOMPARE(childSibling(u"BA1-6"_s), u"2R-1"_s);
        QVERIFY(s.insertResultRow(1).ok());
        QCOMPARE(childSibling(u"BA1-6"_s), u"3R-1"_s);
    }

    // Cut, paste and what forgets the kept rows: another page, a deleted child row (its master row is gone).
    void cutPasteAndForgetting()
    {
        Root r;
        r.pages({{1}, {2}});
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const int date = 1;
        QVERIFY(s.isDateColumn(false, date));
        QVERIFY(!s.isDateColumn(false, 2));
        QCOMPARE(s.paste(false, 1, date, u"2024.01.02\t3\r\n"_s), u"年月日のセル（桁）を指定して下さい。"_s);
        QVERIFY(!s.pageModified);
        QCOMPARE(s.paste(false, 1, date, u"2024.01.02\r\n"_s), QString());
        QCOMPARE(s.paste(false, 1, 2, u"3\t4\r\n5\t6\r\n"_s), QString());
        QVERIFY(s.pageModified);
        QCOMPARE(s.page.results.size(), 3);
        QCOMPARE(s.page.results[2].mid(0, 4), (QStringList{u"2"_s, {}, u"5"_s, u"6"_s}));
        QCOMPARE(s.paste(false, 1, 2, u"\U0001F600"_s), u"保存できない文字が含まれているため貼り付けできません。"_s);

        const QList<QStringList> before = s.page.results;
        s.cutCells(false, QRect(1, 1, 2, 2));
        QCOMPARE(s.page.results[1].mid(1, 3), (QStringList{{}, {}, u"4"_s}));
        QVERIFY(s.undoTable(false).ok());
        QCOMPARE(s.page.results, before);

        s.cutCells(false, QRect(1, 1, 1, 1));
        s.step(+1);
        QVERIFY(!s.resultUndo.canUndo());

        s.child.clear(r.c);
        s.child.table.setCell(1, r.pos().wcod(), u"BA1-9"_s);
        s.cutCells(true, QRect(r.pos().wcod(), 1, 1, 1));
        QCOMPARE(s.child.table.cell(1, r.pos().wcod()), QString());
        QVERIFY(s.child.modified);
        QVERIFY(s.undoTable(true).ok());
        QCOMPARE(s.child.table.cell(1, r.pos().wcod()), u"BA1-9"_s);
        s.cutCells(true, QRect(r.pos().wcod(), 1, 1, 1));
        s.deleteChildRow(1);
        QVERIFY(!s.childUndo.canUndo());
    }

    void fitBoxHeights()
    {
        Root r;
        PairSession s(r.c, r.index);
        QVERIFY(s.open().ok());
        const PairColumnFile before = s.layout;
        s.fitBoxHeights(17);
        for (int i = 0; i < kControlCount; ++i) {
            const Rect& g = s.layout.controls[size_t(i)].geometry;
            const Rect& old = before.controls[size_t(i)].geometry;
            QCOMPARE(g.height, i < 2 * kSlotCount ? 17 : old.height);
            QCOMPARE(g.left, old.left);
            QCOMPARE(g.width, old.width);
        }
        QVERIFY(s.pageModified);
    }
};

QTEST_GUILESS_MAIN(TestPairSession)
#include "test_pair_session.moc"
